/*
 * Narrows loosely typed stored values to optional texts and integers, and keeps secrets in a hash
 * behind an awaitable interface.
 */
#include "core/storage.h"

namespace velmora {

std::optional<QString> Preferences::string(const QString &key) const
{
    const QVariant stored = value(key);
    // The type must match exactly: a stored integer 5 reads as absent, not as "5".
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<qint64> Preferences::integer(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    bool ok = false;
    // Stores that keep texts (an INI file) give the number back as a text.
    const qint64 number = stored.typeId() == QMetaType::QString ? stored.toString().toLongLong(&ok)
                                                                : stored.toLongLong(&ok);
    // A text such as "12a" or an empty one does not parse, so it reads as absent rather than as 0.
    if (!ok)
        return std::nullopt;
    return number;
}

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> InMemorySecureStorage::write(QString key, QString value)
{
    // An existing value under the key is replaced.
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStorage::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

} // namespace velmora

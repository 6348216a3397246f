#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace velmora {

// The preferences store: small, non-secret values kept between runs (language, selected venue,
// device identifier, update policy). Values are texts or integers; a stored value of another shape
// reads as absent rather than failing.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;

    // The text stored under `key`; absent when missing or not a text.
    std::optional<QString> string(const QString &key) const;
    // The integer stored under `key`; absent when missing or not a whole number.
    std::optional<qint64> integer(const QString &key) const;
};

// Preferences held in memory, for tests and for runs that keep nothing.
class InMemoryPreferences final : public Preferences {
public:
    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }
    const QHash<QString, QVariant> &all() const { return m_values; }

private:
    QHash<QString, QVariant> m_values;
};

// Raised by secure storage when the system store cannot be used (locked, missing, refused).
class SecureStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operating system's store of small secrets (the refresh token, the offline vault key).
// Every operation may throw SecureStorageError.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// Secure storage held in memory, for tests.
class InMemorySecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    const QHash<QString, QString> &all() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

} // namespace velmora

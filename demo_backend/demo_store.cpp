#include "demo_backend/demo_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace velmora::demo {

QJsonValue readDemoData(const QString &fileName)
{
    QFile file(QStringLiteral(":/demo_backend/data/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Demo data file missing: " + fileName).toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(
            ("Demo data file " + fileName + " is not valid JSON: " + error.errorString()).toStdString());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

namespace {
QString idOf(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}
} // namespace

QList<QJsonObject> &DemoStore::collection(const QString &name)
{
    auto it = m_collections.find(name);
    if (it != m_collections.end())
        return *it;
    QList<QJsonObject> records;
    if (QFile::exists(QStringLiteral(":/demo_backend/data/") + name + QStringLiteral(".json"))) {
        const QJsonValue data = readDemoData(name + QStringLiteral(".json"));
        if (!data.isArray())
            throw std::runtime_error(("Demo data file " + name + ".json must hold a list.").toStdString());
        for (const QJsonValue &item : data.toArray()) {
            if (!item.isObject())
                throw std::runtime_error(("Demo data file " + name + ".json must hold objects.").toStdString());
            records.append(item.toObject());
        }
    }
    return *m_collections.insert(name, records);
}

std::optional<QJsonObject> DemoStore::find(const QString &name, const QString &id)
{
    for (const QJsonObject &record : collection(name)) {
        if (idOf(record) == id)
            return record;
    }
    return std::nullopt;
}

QJsonObject DemoStore::insert(const QString &name, QJsonObject record, const QString &prefix)
{
    if (idOf(record).isEmpty())
        record.insert(QStringLiteral("id"), prefix + QLatin1Char('-') + QString::number(m_nextId++));
    collection(name).append(record);
    return record;
}

bool DemoStore::replace(const QString &name, const QJsonObject &record)
{
    for (QJsonObject &existing : collection(name)) {
        if (idOf(existing) == idOf(record)) {
            existing = record;
            return true;
        }
    }
    return false;
}

bool DemoStore::remove(const QString &name, const QString &id)
{
    return collection(name).removeIf([&](const QJsonObject &record) { return idOf(record) == id; }) > 0;
}

} // namespace velmora::demo

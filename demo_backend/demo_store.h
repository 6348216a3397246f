#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace velmora::demo {

// The demo data files (demo_backend/data/, compiled in under ":/demo_backend/data/"): the parsed
// JSON of `fileName` ("members.json"). A missing or malformed file is a build fault and throws
// std::runtime_error naming it.
QJsonValue readDemoData(const QString &fileName);

// The demo backend's state: named collections of JSON records, each seeded on first use from
// the data file of the same name ("venues" from "venues.json", a list of objects; no file gives
// an empty collection), then changed in memory only. Records are found by their "id".
class DemoStore {
public:
    QList<QJsonObject> &collection(const QString &name);
    std::optional<QJsonObject> find(const QString &name, const QString &id);
    // Adds a record, giving it a new "id" ("<prefix>-<n>") when it has none; returns it.
    QJsonObject insert(const QString &name, QJsonObject record, const QString &prefix);
    // Replaces the record with the same "id"; false when there is none.
    bool replace(const QString &name, const QJsonObject &record);
    bool remove(const QString &name, const QString &id);

private:
    QHash<QString, QList<QJsonObject>> m_collections;
    int m_nextId = 1;
};

} // namespace velmora::demo

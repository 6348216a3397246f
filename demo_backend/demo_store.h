#pragma once

#include <QDate>
#include <QHash>
#include <QTimeZone>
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

// The zone of the demo organization (Riyadh): relative dates of the demo data are days there.
QTimeZone demoZone();

// A demo data value with its relative dates resolved against `today` (a day in demoZone()), at any
// depth. A text starting with "@today" or "@month" is a relative date, so the demo business always has upcoming
// events and recent history whatever day it runs:
//   "@today", "@today+3", "@today-10"  → that day, "YYYY-MM-DD";
//   "@today+3 18:30"                    → the UTC instant of 18:30 that day in the demo zone, "…Z";
//   "@month", "@month-1"                → that month, "YYYY-MM".
// Any other form of those is a fault of the data file and throws std::runtime_error; other texts
// (an "@handle") stay as they are.
QJsonValue resolveDemoDates(const QJsonValue &value, QDate today);

// The demo backend's state: named collections of JSON records, each seeded on first use from
// the data file of the same name ("venues" from "venues.json", a list of objects; no file gives
// an empty collection; relative dates resolved), then changed in memory only. Records are found by
// their "id".
class DemoStore {
public:
    // The day relative dates count from; set before the first collection is read.
    void setToday(QDate today) { m_today = today; }
    QDate today() const { return m_today; }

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
    QDate m_today = QDate::currentDate();
};

} // namespace velmora::demo

#pragma once

#include "demo_backend/demo_collections.h"

#include <QDate>
#include <QHash>
#include <QTimeZone>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>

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

class DemoStore;

// One collection as one organization sees it (every record of a shared collection): the records
// of other organizations are not listed, not found, not changed and not removed. A handle is
// cheap; make one per request.
class DemoRecords {
public:
    // The records, in the order they were stored.
    QList<QJsonObject> all() const;
    std::optional<QJsonObject> find(const QString &id) const;
    bool contains(const QString &id) const { return find(id).has_value(); }
    // The records whose text field `key` is `value`, in the order they were stored, through an
    // index of the collection by that field kept until the collection changes (the ledger's
    // entries of one booking, without reading every entry).
    QList<QJsonObject> where(const QString &key, const QString &value) const;
    // Adds a record of this organization, giving it a new "id" ("<prefix>-<n>") when it has none;
    // returns it.
    QJsonObject insert(QJsonObject record);
    // Replaces the record with the same "id"; false when this organization has none.
    bool replace(const QJsonObject &record);
    bool remove(const QString &id);
    // Removes the records `drop` picks; returns how many.
    qsizetype removeIf(const std::function<bool(const QJsonObject &)> &drop);
    // Changes every record in place.
    void update(const std::function<void(QJsonObject &)> &change);

private:
    friend class DemoStore;
    DemoRecords(DemoStore &store, const DemoCollection &collection, QString organizationId, bool everyOrganization)
        : m_store(&store), m_collection(collection), m_organization(std::move(organizationId)),
          m_everyOrganization(everyOrganization)
    {}
    bool visible(const QJsonObject &record) const;

    DemoStore *m_store;
    DemoCollection m_collection;
    QString m_organization;
    bool m_everyOrganization;
};

// The demo backend's state: named collections of JSON records, each seeded on first use from
// the data file of the same name ("venues" from "venues.json", a list of objects; no file gives
// an empty collection; relative dates resolved), then changed in memory only. Records are found by
// their "id". Routes read and change a collection through `records` (demo_collections.h); the
// lookups by name below serve tests and fixtures, and see every organization's records.
class DemoStore {
public:
    // The organization the data files describe: every seeded record is its own.
    static QString seedOrganization() { return QStringLiteral("org-demo"); }

    // The day relative dates count from; set before the first collection is read.
    void setToday(QDate today) { m_today = today; }
    QDate today() const { return m_today; }

    // `collection` as `organizationId` sees it (an empty id sees nothing of an organization
    // collection).
    DemoRecords records(const DemoCollection &collection, const QString &organizationId)
    {
        return DemoRecords(*this, collection, organizationId, false);
    }
    // Every organization's records of `collection`, for what the server hands to anyone who holds
    // its address (a photo's file); records added through it are the seed organization's.
    DemoRecords everyOrganization(const DemoCollection &collection)
    {
        return DemoRecords(*this, collection, seedOrganization(), true);
    }
    // The organization a record of `collection` belongs to.
    QString ownerOf(const DemoCollection &collection, const QJsonObject &record) const;

    // Changes the list of collection `name` in place (tests and fixtures setting up what no route
    // makes). The change is counted when `change` returns, and while it runs a lookup of the
    // collection reads the list as it stands, never an index: no index is made from a list still
    // being changed, and every one made before is made again after, so none can be stale.
    void change(const QString &name, const std::function<void(QList<QJsonObject> &)> &change);
    // The collection to read (seeded on first use); no change is counted, so the indexes and what
    // the rules keep derived from the records stay. The list stays where it is while other
    // collections are read and added.
    const QList<QJsonObject> &readCollection(const QString &name) { return read(name); }
    // How many changes the store has taken, every collection together: what rules derive from
    // records (the bookings' money, the calendar's order) is kept while this stays the same.
    quint64 changeCount() const { return m_changeCount; }
    // How many changes collection `name` has taken, of every kind: what is derived from a few
    // collections (the reports' reading of every booking) holds while theirs stay the same,
    // whatever else is written.
    quint64 changesOf(const QString &name) const { return m_changes.value(name).content; }
    // One record written on its own: added at the end of its collection, or put in the place of the
    // record with its id.
    struct RecordWrite {
        enum class Kind { added, replaced };
        Kind kind = Kind::added;
        QString id;
    };
    // The writes collection `name` took after it had taken `changes` (changesOf), in order, when
    // each of them wrote one record (an insert or a replace) and they are among the last
    // `keptWrites`; none otherwise (a removal or a change of many records came between, or the
    // count is older). What is derived from a collection can take a few writes in instead of being
    // made again from every record.
    static constexpr qsizetype keptWrites = 64;
    std::optional<QList<RecordWrite>> writesSince(const QString &name, quint64 changes) const;
    std::optional<QJsonObject> find(const QString &name, const QString &id);
    // Adds a record, giving it a new "id" ("<prefix>-<n>") when it has none; returns it.
    QJsonObject insert(const QString &name, QJsonObject record, const QString &prefix);
    // Replaces the record with the same "id"; false when there is none.
    bool replace(const QString &name, const QJsonObject &record);
    bool remove(const QString &name, const QString &id);

    // The parts of the demo business made on first use from the rest (the bookings, their
    // contracts, invoices and pay slips): `markMade` marks `part` made and says whether it was
    // still to make. Kept with the records those parts wrote, so a store that takes another's
    // (`takeSeeded`) does not make them again.
    bool isMade(const QString &part) const { return m_made.contains(part); }
    bool markMade(const QString &part);
    // The server's own numbering (booking references, receipts, the lines of an event's plan):
    // the next number of `sequence`, counting from `first`; `take` hands it out.
    int nextOf(const QString &sequence, int first) const { return m_sequences.value(sequence, first); }
    int take(const QString &sequence, int first);

    // Whether `other`, a store of the same data files, took the same changes as this one and holds
    // the same: the same day, counts, numbering and made parts, and the same records in every
    // collection either changed (the others hold their data files as read). None may be under way.
    bool sameChangesAs(const DemoStore &other) const;
    // Becomes `seeded`: what a store that was `sameChangesAs` this one made of the business since
    // (see DemoSeeds). Its records, counts, indexes, numbering and made parts; a collection list
    // read from this store stays where it is (it now holds the other's records), so a reader up the
    // stack still reads a live list.
    void takeSeeded(const DemoStore &seeded);

private:
    friend class DemoRecords;

    // A collection to read (seeded on first use); reading leaves the indexes as they are.
    const QList<QJsonObject> &read(const QString &name);
    // Where the record `id` stands in collection `name` (the first of equal ids).
    std::optional<qsizetype> positionOf(const QString &name, const QString &id);
    // The positions of the records of collection `name` whose field `key` is `value`.
    QList<qsizetype> positionsWhere(const QString &name, const QString &key, const QString &value);
    // Counts a change of every kind of collection `name`.
    void countChange(const QString &name);

    // Node-based: a list handed out (to read, or to `change`) stays where it is while another
    // collection is seeded.
    std::unordered_map<QString, QList<QJsonObject>> m_collections;
    // The collections being changed in place now (how many changes of each are open): their
    // lookups scan the list.
    QHash<QString, int> m_changing;
    // How often each collection changed: its order or ids (`shape`), and anything (`content`).
    // Every change counts, through the store, through DemoRecords and through `change()`, when the
    // change is done: an index made at another count is made again.
    struct Changes {
        quint64 shape = 0;
        quint64 content = 0;
    };
    QHash<QString, Changes> m_changes;
    // The last single-record writes of each collection: `writes` are the changes after count
    // `from`, up to its count now. Any other change empties it.
    struct WriteLog {
        quint64 from = 0;
        QList<RecordWrite> writes;
    };
    QHash<QString, WriteLog> m_writeLogs;
    void logWrite(const QString &name, RecordWrite::Kind kind, const QString &id);
    quint64 m_changeCount = 0;
    // Where each id stands in its collection (the first of equal ids), by collection name, so that
    // answering a list does not scan the collection once per record it names.
    struct Positions {
        quint64 shape = ~quint64(0);
        QHash<QString, qsizetype> at;
    };
    QHash<QString, Positions> m_positions;
    // The positions of the records by the value of a text field, by collection name and field.
    struct Grouping {
        quint64 content = ~quint64(0);
        QHash<QString, QList<qsizetype>> at;
    };
    QHash<QString, QHash<QString, Grouping>> m_groupings;
    // The owner of each record added by an organization other than the seed's, by collection and
    // id; a record without an entry is the seed organization's.
    QHash<QString, QHash<QString, QString>> m_owners;
    int m_nextId = 1;
    QHash<QString, int> m_sequences;
    QSet<QString> m_made;
    QDate m_today = QDate::currentDate();
};

} // namespace velmora::demo

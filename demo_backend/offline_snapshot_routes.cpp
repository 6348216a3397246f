// GET "/offline/snapshot": the whole organization's data that the signed-in member may read, as
// the offline copy keeps it. The server gathers it by asking its own endpoints as that member and
// in that language, so every record, list and detail is exactly what the member would read
// online, and a list the member may not see (403) or that this server does not serve (404) is
// left out.
//
// {"snapshot": {"records": {path: data}, "details": {prefix: {id: data}},
//               "lists": {path: {"key", "one", "items"}}, "by_venue": {path: {venue id: data}}}}
//
// The answer carries an entity tag made from the snapshot's content: the same data gives the same
// tag, and a request whose "If-None-Match" names it gets 304 without a body.

#include "demo_backend/calendar_rules.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace velmora::demo {

namespace offline_snapshot_detail {

// Read as they are, without a query.
const char *const recordPaths[] = {
    "/auth/me",
    "/settings/organization",
    "/me/schedule",
    "/notifications/unread-count",
    "/organization-types",
    "/countries",
    "/operations/event-types",
    "/operations/booking-sources",
    "/financial/payment-methods",
    "/operations/staff-positions",
    "/financial/expense-reasons",
    "/inventory/stock-units",
    "/inventory/stock-categories",
    "/operations/facilities",
    "/timezones",
};

// Read whole, page by page; the members of their answers are found in the answers themselves.
const char *const listPaths[] = {
    "/venues",   "/halls",    "/combined-spaces", "/catalog-items", "/customers",  "/bookings",
    "/booking-requests", "/booking-links", "/payments", "/payments/dues", "/invoices", "/contracts",
    "/expenses", "/events",   "/tasks",           "/resources",     "/inventory/items", "/staff",
    "/notifications", "/time-off", "/me/time-off", "/payslips", "/me/payslips", "/currencies",
};

// Lists whose items are also read one by one ("prefix/id"); their answers go into "details".
const char *const detailPrefixes[] = {
    "/venues",   "/halls", "/combined-spaces", "/catalog-items", "/customers", "/bookings", "/booking-requests",
    "/booking-links", "/invoices", "/contracts", "/staff", "/payslips", "/resources", "/inventory/items",
    "/me/payslips",
};

// Read once per venue, with "venue_id".
const char *const byVenuePaths[] = {"/settings/opening-hours"};

const QString idKey = QStringLiteral("id");
const QString dataKey = QStringLiteral("data");
// A list of more pages than this is not this server's.
constexpr int pageLimit = 1000;

std::optional<QJsonObject> envelopeOf(const DemoReply &reply)
{
    if (reply.status != 200)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// One list, whole.
struct GatheredList {
    QJsonValue key; // the member of the answer's data that holds the items; null: the data is the list
    QJsonArray items;
};

std::optional<GatheredList> gatherList(DemoBackend &backend, const DemoRequest &request, const QString &path)
{
    GatheredList list;
    list.key = QJsonValue();
    for (int page = 1; page <= pageLimit; ++page) {
        const QueryItems query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), "100"}};
        // Every row at once where the list pages through the server's one page builder.
        const std::optional<QJsonObject> answer =
            envelopeOf(backend.answerWithin(request, path, query, DemoBackend::Pages::whole));
        if (!answer)
            return std::nullopt;
        const QJsonValue data = answer->value(dataKey);
        if (data.isArray()) {
            list.items = data.toArray();
            return list;
        }
        if (!data.isObject())
            return std::nullopt;
        const QJsonObject members = data.toObject();
        for (auto member = members.begin(); member != members.end(); ++member) {
            if (member.value().isArray()) {
                list.key = member.key();
                for (const QJsonValue &item : member.value().toArray())
                    list.items.append(item);
                break;
            }
        }
        if (list.key.isNull())
            return std::nullopt;
        const QJsonObject meta = answer->value(QStringLiteral("meta")).toObject();
        if (meta.isEmpty() || page >= meta.value(QStringLiteral("total_pages")).toInt())
            return list;
    }
    return list;
}

// The member of a detail answer that holds the item ("one"): the member whose "id" is the item's.
QJsonValue memberHolding(const QJsonValue &data, const QString &id)
{
    const QJsonObject members = data.toObject();
    for (auto member = members.begin(); member != members.end(); ++member) {
        if (member.value().toObject().value(idKey).toString() == id)
            return member.key();
    }
    return QJsonValue();
}

bool readInDetail(const char *path)
{
    return std::find_if(std::begin(detailPrefixes), std::end(detailPrefixes),
                        [path](const char *prefix) { return qstrcmp(prefix, path) == 0; })
           != std::end(detailPrefixes);
}

// The same content gives the same tag (the JSON writer orders members by name).
QString entityTagOf(const QByteArray &compactSnapshot)
{
    const QByteArray digest = QCryptographicHash::hash(compactSnapshot, QCryptographicHash::Sha256);
    return QLatin1Char('"') + QString::fromLatin1(digest.toHex().left(32)) + QLatin1Char('"');
}

DemoReply snapshotAnswer(const QJsonObject &snapshot, const DemoRequest &request)
{
    // The snapshot's text is written once: it makes the tag, and the answer's envelope is written
    // around it (its "data" holds the snapshot alone and comes first in the compact text).
    const QByteArray text = QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
    const QString tag = entityTagOf(text);
    if (request.headers.value(QStringLiteral("If-None-Match")) == tag) {
        DemoReply unchanged;
        unchanged.status = 304;
        unchanged.headers.set(QStringLiteral("ETag"), tag);
        return unchanged;
    }
    DemoReply reply = DemoReply::ok(QJsonObject{{QStringLiteral("snapshot"), QJsonValue()}});
    const QByteArray empty = QByteArrayLiteral("{\"data\":{\"snapshot\":null}");
    if (reply.body.startsWith(empty))
        reply.body = QByteArrayLiteral("{\"data\":{\"snapshot\":") + text + '}' + reply.body.mid(empty.size());
    else
        reply = DemoReply::ok(QJsonObject{{QStringLiteral("snapshot"), snapshot}});
    reply.headers.set(QStringLiteral("ETag"), tag);
    return reply;
}

// The snapshot gathered a part at a time: the records, each list, each of its details, the
// blocked time, each venue's opening hours, then the answer. The parts come in the same order
// as they would in one go, so the answer is the same.
class SnapshotSteps final : public DemoSteps {
public:
    SnapshotSteps(DemoBackend &backend, DemoRequest request) : m_backend(backend), m_request(std::move(request)) {}

    std::optional<DemoReply> step() override
    {
        QElapsedTimer spent;
        spent.start();
        do {
            if (std::optional<DemoReply> answer = next())
                return answer;
        } while (spent.elapsed() < stepMilliseconds);
        return std::nullopt;
    }

private:
    // A step's work stops once it has run this long (after the part in hand).
    static constexpr qint64 stepMilliseconds = 8;
    enum class Stage { records, lists, details, blocked, byVenue, answer };

    // One part of the work; the answer once every part is done.
    std::optional<DemoReply> next()
    {
        switch (m_stage) {
        case Stage::records: readRecord(); break;
        case Stage::lists: readList(); break;
        case Stage::details: readDetail(); break;
        case Stage::blocked: readBlocked(); break;
        case Stage::byVenue: readByVenue(); break;
        case Stage::answer:
            return snapshotAnswer(QJsonObject{{QStringLiteral("records"), m_records},
                                              {QStringLiteral("details"), m_details},
                                              {QStringLiteral("lists"), m_lists},
                                              {QStringLiteral("by_venue"), m_byVenue}},
                                  m_request);
        }
        return std::nullopt;
    }

    void readRecord()
    {
        const QLatin1String path(recordPaths[m_index]);
        if (const std::optional<QJsonObject> answer = envelopeOf(m_backend.answerWithin(m_request, path)))
            m_records.insert(path, answer->value(dataKey));
        if (++m_index == std::size(recordPaths))
            enter(Stage::lists);
    }

    void readList()
    {
        const char *path = listPaths[m_index];
        m_list = gatherList(m_backend, m_request, QLatin1String(path));
        m_one = QJsonValue();
        m_byId.clear();
        m_detailFailed = false;
        m_item = 0;
        if (m_list && readInDetail(path))
            m_stage = Stage::details;
        else
            endList();
    }

    // One item's detail; the list is put in when its last item is read or a detail fails.
    void readDetail()
    {
        if (m_item < m_list->items.size()) {
            const QString id = m_list->items.at(m_item++).toObject().value(idKey).toString();
            if (id.isEmpty())
                return;
            const QString prefix = QLatin1String(listPaths[m_index]);
            const std::optional<QJsonObject> answer =
                envelopeOf(m_backend.answerWithin(m_request, prefix + QLatin1Char('/') + id));
            if (answer) {
                const QJsonValue data = answer->value(dataKey);
                m_byId.append({id, data});
                if (m_one.isNull())
                    m_one = memberHolding(data, id);
                return;
            }
            m_detailFailed = true;
        }
        // The details by id, in the order of their ids: an object keeps its members sorted, and
        // each put in after the last one is added without moving the others. None when the
        // first read failed (this server reads no such detail for the member).
        if (!m_detailFailed || !m_byId.isEmpty()) {
            std::stable_sort(m_byId.begin(), m_byId.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            QJsonObject byId;
            for (const auto &[id, data] : std::as_const(m_byId))
                byId.insert(id, data);
            m_details.insert(QLatin1String(listPaths[m_index]), byId);
        } else {
            m_one = QJsonValue();
        }
        endList();
    }

    void endList()
    {
        if (m_list) {
            m_lists.insert(QLatin1String(listPaths[m_index]),
                           QJsonObject{{QStringLiteral("key"), m_list->key}, {QStringLiteral("one"), m_one},
                                       {QStringLiteral("items"), m_list->items}});
        }
        m_list.reset();
        m_byId.clear();
        m_stage = Stage::lists;
        if (++m_index == std::size(listPaths))
            enter(Stage::blocked);
    }

    // Blocked time is read by the calendar and written through its own endpoints; no list
    // endpoint serves it, so it is listed from the store as the calendar answers a block.
    void readBlocked()
    {
        QJsonArray blocks;
        for (const QJsonObject &block :
             m_backend.store().records(collections::blockedTimes, m_request.organizationId).all())
            blocks.append(m_request.localized(CalendarRules::blockedTimeAnswer(block)));
        m_lists.insert(QStringLiteral("/settings/blocked-times"),
                       QJsonObject{{QStringLiteral("key"), QStringLiteral("blocked_times")},
                                   {QStringLiteral("one"), QStringLiteral("blocked_time")},
                                   {QStringLiteral("items"), blocks}});
        m_venues = m_lists.value(QStringLiteral("/venues")).toObject().value(QStringLiteral("items")).toArray();
        enter(Stage::byVenue);
    }

    // One venue's answer to one of the per-venue reads.
    void readByVenue()
    {
        if (m_index == std::size(byVenuePaths)) {
            enter(Stage::answer);
            return;
        }
        const QLatin1String path(byVenuePaths[m_index]);
        if (m_item < m_venues.size()) {
            const QString venueId = m_venues.at(m_item++).toObject().value(idKey).toString();
            const QueryItems query{{QStringLiteral("venue_id"), venueId}};
            if (const std::optional<QJsonObject> answer = envelopeOf(m_backend.answerWithin(m_request, path, query)))
                m_perVenue.insert(venueId, answer->value(dataKey));
            return;
        }
        if (!m_perVenue.isEmpty())
            m_byVenue.insert(path, m_perVenue);
        m_perVenue = QJsonObject();
        m_item = 0;
        ++m_index;
    }

    void enter(Stage stage)
    {
        m_stage = stage;
        m_index = 0;
        m_item = 0;
    }

    DemoBackend &m_backend;
    const DemoRequest m_request;
    Stage m_stage = Stage::records;
    std::size_t m_index = 0; // the record, list or per-venue path in hand
    qsizetype m_item = 0;    // the list's item, or the venue, in hand
    QJsonObject m_records;
    QJsonObject m_details;
    QJsonObject m_lists;
    QJsonObject m_byVenue;
    // The list in hand and its details so far.
    std::optional<GatheredList> m_list;
    QList<std::pair<QString, QJsonValue>> m_byId;
    QJsonValue m_one;
    bool m_detailFailed = false;
    QJsonArray m_venues;
    QJsonObject m_perVenue;
};

} // namespace offline_snapshot_detail

void registerOfflineSnapshotRoutes(DemoBackend &backend)
{
    // Made in steps: gathering every list and detail of a large organization takes seconds.
    backend.routeInSteps("GET", QStringLiteral("/offline/snapshot"), [&backend](const DemoRequest &request) {
        return std::make_unique<offline_snapshot_detail::SnapshotSteps>(backend, request);
    });
}

} // namespace velmora::demo

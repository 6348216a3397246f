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
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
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

// The details of a list's items under its prefix, and the member of a detail answer that holds the
// item ("one"); nothing when this server reads no such detail for the member.
struct GatheredDetails {
    QJsonObject byId;
    QJsonValue one;
};

std::optional<GatheredDetails> gatherDetails(DemoBackend &backend, const DemoRequest &request, const QString &prefix,
                                             const QJsonArray &items)
{
    GatheredDetails details;
    details.one = QJsonValue();
    // The answers are put in by id in the end, in the order of their ids: an object keeps its
    // members sorted, and each put in after the last one is added without moving the others.
    QList<std::pair<QString, QJsonValue>> byId;
    const auto gathered = [&byId, &details] {
        std::stable_sort(byId.begin(), byId.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[id, data] : std::as_const(byId))
            details.byId.insert(id, data);
        return details;
    };
    for (const QJsonValue &item : items) {
        const QString id = item.toObject().value(idKey).toString();
        if (id.isEmpty())
            continue;
        const std::optional<QJsonObject> answer =
            envelopeOf(backend.answerWithin(request, prefix + QLatin1Char('/') + id));
        if (!answer)
            return byId.isEmpty() ? std::nullopt : std::optional(gathered());
        const QJsonValue data = answer->value(dataKey);
        byId.append({id, data});
        if (details.one.isNull()) {
            const QJsonObject members = data.toObject();
            for (auto member = members.begin(); member != members.end(); ++member) {
                if (member.value().toObject().value(idKey).toString() == id) {
                    details.one = member.key();
                    break;
                }
            }
        }
    }
    return gathered();
}

QJsonObject snapshotFor(DemoBackend &backend, const DemoRequest &request)
{
    QJsonObject records;
    for (const char *path : recordPaths) {
        if (const std::optional<QJsonObject> answer = envelopeOf(backend.answerWithin(request, QLatin1String(path))))
            records.insert(QLatin1String(path), answer->value(dataKey));
    }

    QJsonObject lists;
    QJsonObject details;
    for (const char *path : listPaths) {
        const std::optional<GatheredList> list = gatherList(backend, request, QLatin1String(path));
        if (!list)
            continue;
        QJsonValue one;
        if (std::find_if(std::begin(detailPrefixes), std::end(detailPrefixes),
                         [path](const char *prefix) { return qstrcmp(prefix, path) == 0; })
            != std::end(detailPrefixes)) {
            if (const std::optional<GatheredDetails> read = gatherDetails(backend, request, QLatin1String(path), list->items)) {
                details.insert(QLatin1String(path), read->byId);
                one = read->one;
            }
        }
        lists.insert(QLatin1String(path),
                     QJsonObject{{QStringLiteral("key"), list->key}, {QStringLiteral("one"), one},
                                 {QStringLiteral("items"), list->items}});
    }

    // Blocked time is read by the calendar and written through its own endpoints; no list
    // endpoint serves it, so it is listed from the store as the calendar answers a block.
    QJsonArray blocks;
    for (const QJsonObject &block : backend.store().records(collections::blockedTimes, request.organizationId).all())
        blocks.append(request.localized(CalendarRules::blockedTimeAnswer(block)));
    lists.insert(QStringLiteral("/settings/blocked-times"),
                 QJsonObject{{QStringLiteral("key"), QStringLiteral("blocked_times")},
                             {QStringLiteral("one"), QStringLiteral("blocked_time")},
                             {QStringLiteral("items"), blocks}});

    QJsonObject byVenue;
    const QJsonArray venues = lists.value(QStringLiteral("/venues")).toObject().value(QStringLiteral("items")).toArray();
    for (const char *path : byVenuePaths) {
        QJsonObject perVenue;
        for (const QJsonValue &venue : venues) {
            const QString venueId = venue.toObject().value(idKey).toString();
            const QueryItems query{{QStringLiteral("venue_id"), venueId}};
            if (const std::optional<QJsonObject> answer =
                    envelopeOf(backend.answerWithin(request, QLatin1String(path), query)))
                perVenue.insert(venueId, answer->value(dataKey));
        }
        if (!perVenue.isEmpty())
            byVenue.insert(QLatin1String(path), perVenue);
    }

    return QJsonObject{{QStringLiteral("records"), records},
                       {QStringLiteral("details"), details},
                       {QStringLiteral("lists"), lists},
                       {QStringLiteral("by_venue"), byVenue}};
}

// The same content gives the same tag (the JSON writer orders members by name).
QString entityTagOf(const QByteArray &compactSnapshot)
{
    const QByteArray digest = QCryptographicHash::hash(compactSnapshot, QCryptographicHash::Sha256);
    return QLatin1Char('"') + QString::fromLatin1(digest.toHex().left(32)) + QLatin1Char('"');
}

DemoReply snapshotAnswer(DemoBackend &backend, const DemoRequest &request)
{
    // The snapshot's text is written once: it makes the tag, and the answer's envelope is written
    // around it (its "data" holds the snapshot alone and comes first in the compact text).
    const QJsonObject snapshot = snapshotFor(backend, request);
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

} // namespace offline_snapshot_detail

void registerOfflineSnapshotRoutes(DemoBackend &backend)
{
    backend.route("GET", QStringLiteral("/offline/snapshot"),
                  [&backend](const DemoRequest &request) { return offline_snapshot_detail::snapshotAnswer(backend, request); });
}

} // namespace velmora::demo

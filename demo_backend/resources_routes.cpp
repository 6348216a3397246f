// Resources: the rentable equipment of each venue. Every equipment item of the catalog
// (data/catalog_items.json, kind 4) is one, with the units it owns (the item's "quantity"); the
// resources collection links each resource id to its item (data/resources.json), and an item
// added later gets its link, with a new id, as the catalog adds it. Bookings hold units
// for their events (data/resource_reservations.json) and repairs take units out of service
// (data/resource_maintenance.json). Like a server, the routes compute what is in service, what is
// at an event now, the most booked at once from now on and the state of every hold, and refuse to
// take out units that upcoming events need.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::demo {

namespace {

constexpr int equipmentKind = 4;
constexpr int repairReasonMaxLength = 300;
// The reservations a resource's page lists start this many days before today.
constexpr int reservationsLookBackDays = 14;

const QString catalogItemIdKey = QStringLiteral("catalog_item_id");

QDateTime instantAt(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QJsonObject inBothLanguages(const QString &english, const QString &arabic)
{
    return QJsonObject{{QStringLiteral("en"), english}, {QStringLiteral("ar"), arabic}};
}

// One hold of units, with its times read.
struct Hold {
    QJsonObject record;
    QDateTime start;
    QDateTime end;
    int quantity = 0;
};

// A resource's holds as moments: their starts and their ends, each sorted with running sums of
// the units.
struct Sweep {
    std::vector<std::pair<QDateTime, qint64>> starts;
    std::vector<std::pair<QDateTime, qint64>> ends;
};

class Resources {
public:
    explicit Resources(DemoBackend &backend) : m_backend(backend) {}

    // A venue's equipment (every venue's without "venue_id") from what is kept of the
    // organization's resources while the store stays: each venue's equipment with its links, and
    // each resource's holds (read and sorted) and units out of service, so a request reads no
    // catalog, hold or repair record. Each row is kept written out for as long as the clock leaves
    // it as it is (until the next start or end of one of its holds), so a request writes out only
    // the rows the clock changed.
    DemoReply list(const DemoRequest &request)
    {
        const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
        const Figures &figures = m_figures.of(store(), request.organizationId, [&] { return figuresOf(request); });
        const QString keptAs = request.organizationId + QLatin1Char('/') + request.language();
        const QDateTime at = now();
        QList<QByteArray> rows;
        const auto add = [&](const Equipment &piece) {
            rows.append(m_rows.rowAt(store(), keptAs, piece.resourceId, at, [&] {
                static const Held noHolds;
                const auto found = figures.held.constFind(piece.resourceId);
                const Held &of = found != figures.held.cend() ? *found : noHolds;
                const auto [from, until] = spanAround(of.moments, at);
                return DemoKeptRows::Timed{
                    rowOf(piece.item, piece.resourceId, of.holds, of.sweep, of.outOfService, request), from, until};
            }));
        };
        if (!venueId) {
            rows.reserve(figures.equipment.size());
            for (const Equipment &piece : figures.equipment)
                add(piece);
        } else if (const auto ofVenue = figures.byVenue.constFind(*venueId); ofVenue != figures.byVenue.cend()) {
            rows.reserve(ofVenue->size());
            for (const qsizetype position : *ofVenue)
                add(figures.equipment.at(position));
        }
        return okWithRows(QStringLiteral("resources"), rows);
    }

    DemoReply one(const DemoRequest &request)
    {
        const std::optional<QJsonObject> item = equipmentOf(request.param(QStringLiteral("id")), request);
        if (!item)
            return resourceNotFound(request);
        return DemoReply::ok(details(*item, request));
    }

    // Takes units out of service.
    DemoReply takeOut(const DemoRequest &request)
    {
        const std::optional<QJsonObject> item = equipmentOf(request.param(QStringLiteral("id")), request);
        if (!item)
            return resourceNotFound(request);
        const QJsonObject body = request.body();
        if (std::optional<DemoReply> refusal = checkRepair(*item, body, request))
            return *refusal;
        const QJsonValue until = body.value(QStringLiteral("until_date"));
        repairs(request).insert(
            QJsonObject{{QStringLiteral("resource_id"), resourceIdOf(*item, request)},
                        {QStringLiteral("quantity"), body.value(QStringLiteral("quantity")).toInt()},
                        {QStringLiteral("reason"), body.value(QStringLiteral("reason")).toString().trimmed()},
                        {QStringLiteral("since"), wireInstant(now())},
                        {QStringLiteral("until_date"), until.isString() ? until : QJsonValue()},
                        {QStringLiteral("recorded_by_name"), memberFullName(m_backend, request.memberId)},
                        {QStringLiteral("returned_at"), QJsonValue()}});
        return DemoReply::created(details(*item, request));
    }

    // Brings the units of a repair back into service.
    DemoReply bringBack(const DemoRequest &request)
    {
        const std::optional<QJsonObject> item = equipmentOf(request.param(QStringLiteral("id")), request);
        if (!item)
            return resourceNotFound(request);
        std::optional<QJsonObject> repair = repairs(request).find(request.param(QStringLiteral("recordId")));
        if (!repair || repair->value(QStringLiteral("resource_id")).toString() != resourceIdOf(*item, request))
            return notFound(request, u"This repair doesn’t exist.", u"سجل الصيانة هذا غير موجود.");
        const QJsonValue returned = repair->value(QStringLiteral("returned_at"));
        if (!returned.isNull() && !returned.isUndefined())
            return DemoReply::error(
                409, QStringLiteral("MAINTENANCE_ALREADY_RETURNED"),
                say(request, u"These units are already back in service.", u"هذه الوحدات عادت إلى الخدمة من قبل."));
        repair->insert(QStringLiteral("returned_at"), wireInstant(now()));
        repairs(request).replace(*repair);
        return DemoReply::ok(details(*item, request));
    }

private:
    DemoStore &store() { return m_backend.store(); }
    QDateTime now() const { return m_backend.now(); }
    QDate today() const { return now().toTimeZone(demoZone()).date(); }
    DemoRecords links(const DemoRequest &request)
    {
        return store().records(collections::resources, request.organizationId);
    }
    DemoRecords catalog(const DemoRequest &request)
    {
        return store().records(collections::catalogItems, request.organizationId);
    }
    DemoRecords holdRecords(const DemoRequest &request)
    {
        return store().records(collections::resourceReservations, request.organizationId);
    }
    DemoRecords repairs(const DemoRequest &request)
    {
        return store().records(collections::resourceMaintenance, request.organizationId);
    }

    static DemoReply resourceNotFound(const DemoRequest &request)
    {
        return notFound(request, u"This resource doesn’t exist.", u"هذا المورد غير موجود.");
    }

    // The equipment item behind a resource id; none for any other id.
    std::optional<QJsonObject> equipmentOf(const QString &resourceId, const DemoRequest &request)
    {
        const std::optional<QJsonObject> link = links(request).find(resourceId);
        if (!link)
            return std::nullopt;
        const std::optional<QJsonObject> item = catalog(request).find(link->value(catalogItemIdKey).toString());
        if (!item || item->value(QStringLiteral("kind")).toInt(-1) != equipmentKind)
            return std::nullopt;
        return item;
    }

    // The resource id of an equipment item reached through a link: its first link (in stored
    // order). The catalog links every equipment item it adds, the demo data every one it holds.
    QString resourceIdOf(const QJsonObject &item, const DemoRequest &request)
    {
        const QList<QJsonObject> found =
            links(request).where(catalogItemIdKey, item.value(QStringLiteral("id")).toString());
        return found.isEmpty() ? QString() : found.first().value(QStringLiteral("id")).toString();
    }

    // What every resource of the organization has on record, independent of the clock.
    struct Held {
        QList<Hold> holds; // in the order their events start
        Sweep sweep;
        // Every start and end of the holds, sorted: between two of them the clock changes nothing
        // of the resource's row.
        std::vector<QDateTime> moments;
        int outOfService = 0;
    };
    // An equipment item and the resource it is.
    struct Equipment {
        QString resourceId;
        QJsonObject item;
    };
    struct Figures {
        QHash<QString, QString> resourceOfItem; // the first link of each catalog item
        QHash<QString, Held> held;              // by resource id
        // Every equipment item with its link, in the catalog's order, and each venue's positions in it.
        QList<Equipment> equipment;
        QHash<QString, QList<qsizetype>> byVenue;
    };

    Figures figuresOf(const DemoRequest &request)
    {
        Figures figures;
        for (const QJsonObject &link : links(request).all()) {
            const QJsonValue itemId = link.value(catalogItemIdKey);
            if (itemId.isString() && !figures.resourceOfItem.contains(itemId.toString()))
                figures.resourceOfItem.insert(itemId.toString(), link.value(QStringLiteral("id")).toString());
        }
        for (const QJsonObject &record : holdRecords(request).all()) {
            figures.held[record.value(QStringLiteral("resource_id")).toString()].holds.append(
                Hold{record, instantAt(record.value(QStringLiteral("starts_at"))),
                     instantAt(record.value(QStringLiteral("ends_at"))), record.value(QStringLiteral("quantity")).toInt()});
        }
        for (Held &of : figures.held) {
            std::stable_sort(of.holds.begin(), of.holds.end(), [](const Hold &a, const Hold &b) { return a.start < b.start; });
            of.sweep = sweepOf(of.holds);
            of.moments.reserve(2 * size_t(of.holds.size()));
            for (const Hold &hold : std::as_const(of.holds)) {
                of.moments.push_back(hold.start);
                of.moments.push_back(hold.end);
            }
            std::sort(of.moments.begin(), of.moments.end());
        }
        for (const QJsonObject &repair : repairs(request).all()) {
            if (isOpenRepair(repair))
                figures.held[repair.value(QStringLiteral("resource_id")).toString()].outOfService +=
                    repair.value(QStringLiteral("quantity")).toInt();
        }
        for (const QJsonObject &item : catalog(request).all()) {
            if (item.value(QStringLiteral("kind")).toInt(-1) != equipmentKind)
                continue;
            const QJsonValue itemId = item.value(QStringLiteral("id"));
            const auto link = itemId.isString() ? figures.resourceOfItem.constFind(itemId.toString())
                                                : figures.resourceOfItem.cend();
            if (link == figures.resourceOfItem.cend())
                continue; // no resource without its link
            const QJsonValue venueId = item.value(QStringLiteral("venue_id"));
            if (venueId.isString())
                figures.byVenue[venueId.toString()].append(figures.equipment.size());
            figures.equipment.append(Equipment{*link, item});
        }
        return figures;
    }

    // The instants around `at` between which the clock leaves a resource's row as it is at `at`:
    // the last of `moments` at or before it and the first after it (none where there is none).
    static std::pair<std::optional<QDateTime>, std::optional<QDateTime>> spanAround(
        const std::vector<QDateTime> &moments, const QDateTime &at)
    {
        const auto after = std::upper_bound(moments.cbegin(), moments.cend(), at);
        return {after == moments.cbegin() ? std::nullopt : std::optional<QDateTime>(*std::prev(after)),
                after == moments.cend() ? std::nullopt : std::optional<QDateTime>(*after)};
    }

    static bool isOpenRepair(const QJsonObject &repair)
    {
        return repair.value(QStringLiteral("returned_at")).isNull() || repair.value(QStringLiteral("returned_at")).isUndefined();
    }

    // The holds of a resource in the order their events start.
    QList<Hold> holdsOf(const QString &resourceId, const DemoRequest &request)
    {
        QList<Hold> found;
        for (const QJsonObject &record : holdRecords(request).where(QStringLiteral("resource_id"), resourceId)) {
            found.append(Hold{record, instantAt(record.value(QStringLiteral("starts_at"))),
                              instantAt(record.value(QStringLiteral("ends_at"))),
                              record.value(QStringLiteral("quantity")).toInt()});
        }
        std::stable_sort(found.begin(), found.end(), [](const Hold &a, const Hold &b) { return a.start < b.start; });
        return found;
    }

    QList<QJsonObject> repairsOf(const QString &resourceId, const DemoRequest &request)
    {
        QList<QJsonObject> found = repairs(request).where(QStringLiteral("resource_id"), resourceId);
        // Newest first.
        std::stable_sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return instantAt(a.value(QStringLiteral("since"))) > instantAt(b.value(QStringLiteral("since")));
        });
        return found;
    }

    int outOfService(const QString &resourceId, const DemoRequest &request)
    {
        int units = 0;
        for (const QJsonObject &repair : repairs(request).where(QStringLiteral("resource_id"), resourceId)) {
            if (isOpenRepair(repair))
                units += repair.value(QStringLiteral("quantity")).toInt();
        }
        return units;
    }

    // The most units held at one moment from now on, and the event day of that moment (the first
    // such day); none when nothing is held ahead.
    std::pair<int, std::optional<QString>> peakOf(const QList<Hold> &holds) const
    {
        return peakOf(holds, sweepOf(holds));
    }

    // The units held at a moment are those of holds started by then less those of holds also
    // ended by then: two sorted lists with running sums (independent of the clock), one binary
    // search each per moment.
    static Sweep sweepOf(const QList<Hold> &holds)
    {
        Sweep sweep;
        for (const Hold &hold : holds) {
            if (hold.start < hold.end) {  // a hold that ends as it starts holds nothing
                sweep.starts.emplace_back(hold.start, hold.quantity);
                sweep.ends.emplace_back(hold.end, hold.quantity);
            }
        }
        const auto runningSums = [](std::vector<std::pair<QDateTime, qint64>> &moments) {
            std::sort(moments.begin(), moments.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            qint64 sum = 0;
            for (auto &[moment, units] : moments)
                units = sum += units;
        };
        runningSums(sweep.starts);
        runningSums(sweep.ends);
        return sweep;
    }

    std::pair<int, std::optional<QString>> peakOf(const QList<Hold> &holds, const Sweep &sweep) const
    {
        const QDateTime at = now();
        const std::vector<std::pair<QDateTime, qint64>> &starts = sweep.starts;
        const std::vector<std::pair<QDateTime, qint64>> &ends = sweep.ends;
        const auto upTo = [](const std::vector<std::pair<QDateTime, qint64>> &moments, const QDateTime &moment) {
            const auto after = std::upper_bound(moments.cbegin(), moments.cend(), moment,
                                                [](const QDateTime &m, const auto &entry) { return m < entry.first; });
            return after == moments.cbegin() ? qint64(0) : std::prev(after)->second;
        };
        int peak = 0;
        std::optional<QString> day;
        for (const Hold &hold : holds) {
            if (hold.end <= at)
                continue;
            const QDateTime moment = std::max(hold.start, at);
            const int held = int(upTo(starts, moment) - upTo(ends, moment));
            if (held > peak) {
                peak = held;
                day = hold.record.value(QStringLiteral("event_date")).toString();
            }
        }
        return {peak, day};
    }

    int inUseNow(const QList<Hold> &holds) const
    {
        const QDateTime at = now();
        int units = 0;
        for (const Hold &hold : holds) {
            if (hold.start <= at && at < hold.end)
                units += hold.quantity;
        }
        return units;
    }

    QJsonObject row(const QJsonObject &item, const DemoRequest &request)
    {
        const QString id = resourceIdOf(item, request);
        const QList<Hold> holds = holdsOf(id, request);
        return rowOf(item, id, holds, sweepOf(holds), outOfService(id, request), request);
    }

    // The row of the resource `id` of `item`, given its holds (in the order they start) and its
    // units out of service.
    QJsonObject rowOf(const QJsonObject &item, const QString &id, const QList<Hold> &held, const Sweep &sweep,
                      int outOfServiceUnits, const DemoRequest &request)
    {
        const QString venueId = item.value(QStringLiteral("venue_id")).toString();
        const std::optional<QJsonObject> venue =
            store().records(collections::venues, request.organizationId).find(venueId);
        const auto [peak, peakDay] = peakOf(held, sweep);
        // Only the names are held in both languages.
        return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), request.localized(item.value(QStringLiteral("name")))},
            {QStringLiteral("venue_id"), venueId},
            {QStringLiteral("venue_name"),
             venue ? request.localized(venue->value(QStringLiteral("name"))) : QJsonValue(QString())},
            {QStringLiteral("quantity_owned"), item.value(QStringLiteral("quantity")).toInt(0)},
            {QStringLiteral("out_of_service"), outOfServiceUnits},
            {QStringLiteral("in_use_now"), inUseNow(held)},
            {QStringLiteral("peak_reserved"), peak},
            {QStringLiteral("peak_date"), peakDay ? QJsonValue(*peakDay) : QJsonValue()},
        };
    }

    QJsonObject holdAnswer(const Hold &hold, const DemoRequest &request) const
    {
        static const QJsonObject states[] = {
            inBothLanguages(QStringLiteral("Reserved"), QStringLiteral("محجوزة")),
            inBothLanguages(QStringLiteral("In use"), QStringLiteral("قيد الاستخدام")),
            inBothLanguages(QStringLiteral("Released"), QStringLiteral("متاحة مجددًا"))};
        const QDateTime at = now();
        const int state = at < hold.start ? 0 : (at < hold.end ? 1 : 2);
        return request.localized(QJsonObject{
            {QStringLiteral("booking_id"), hold.record.value(QStringLiteral("booking_id"))},
            {QStringLiteral("booking_reference"), hold.record.value(QStringLiteral("booking_reference"))},
            {QStringLiteral("title"), hold.record.value(QStringLiteral("title"))},
            {QStringLiteral("event_date"), hold.record.value(QStringLiteral("event_date"))},
            {QStringLiteral("starts_at"), hold.record.value(QStringLiteral("starts_at"))},
            {QStringLiteral("ends_at"), hold.record.value(QStringLiteral("ends_at"))},
            {QStringLiteral("quantity"), hold.quantity},
            {QStringLiteral("state"),
             QJsonObject{{QStringLiteral("id"), state}, {QStringLiteral("name"), states[state]}}},
        });
    }

    static QJsonObject repairAnswer(const QJsonObject &repair, const DemoRequest &request)
    {
        return request.localized(QJsonObject{
            {QStringLiteral("id"), repair.value(QStringLiteral("id"))},
            {QStringLiteral("quantity"), repair.value(QStringLiteral("quantity"))},
            {QStringLiteral("reason"), repair.value(QStringLiteral("reason"))},
            {QStringLiteral("since"), repair.value(QStringLiteral("since"))},
            {QStringLiteral("until_date"), repair.value(QStringLiteral("until_date"))},
            {QStringLiteral("recorded_by_name"), repair.value(QStringLiteral("recorded_by_name"))},
            {QStringLiteral("returned_at"), repair.value(QStringLiteral("returned_at"))},
        });
    }

    // The object under "resource": the row, the reservations from two weeks ago on and every
    // repair.
    QJsonObject details(const QJsonObject &item, const DemoRequest &request)
    {
        QJsonObject answer = row(item, request);
        const QString id = answer.value(QStringLiteral("id")).toString();
        const QDate since = today().addDays(-reservationsLookBackDays);
        QJsonArray reservations;
        for (const Hold &hold : holdsOf(id, request)) {
            if (QDate::fromString(hold.record.value(QStringLiteral("event_date")).toString(), Qt::ISODate) >= since)
                reservations.append(holdAnswer(hold, request));
        }
        QJsonArray repairList;
        for (const QJsonObject &repair : repairsOf(id, request))
            repairList.append(repairAnswer(repair, request));
        answer.insert(QStringLiteral("reservations_since"), since.toString(Qt::ISODate));
        answer.insert(QStringLiteral("reservations"), reservations);
        answer.insert(QStringLiteral("maintenance"), repairList);
        return QJsonObject{{QStringLiteral("resource"), answer}};
    }

    // The checks of a "take out of service" body: none when it passes, else the reply that refuses
    // it.
    std::optional<DemoReply> checkRepair(const QJsonObject &item, const QJsonObject &body, const DemoRequest &request)
    {
        const QString id = resourceIdOf(item, request);
        const int inService = item.value(QStringLiteral("quantity")).toInt(0) - outOfService(id, request);
        const QJsonValue quantity = body.value(QStringLiteral("quantity"));
        if (!venues::isWholeNumber(quantity) || quantity.toInteger() < 1)
            return invalid(request, QStringLiteral("quantity"), u"Take out at least one unit.",
                           u"أخرج وحدة واحدة على الأقل.");
        if (quantity.toInteger() > inService)
            return invalid(request, QStringLiteral("quantity"), u"That’s more than the units in service.",
                           u"هذا أكثر من الوحدات في الخدمة.");
        const QJsonValue reason = body.value(QStringLiteral("reason"));
        if (!reason.isString() || reason.toString().trimmed().isEmpty())
            return invalid(request, QStringLiteral("reason"), u"Say why the units are out.",
                           u"اذكر سبب إخراج الوحدات.");
        if (reason.toString().trimmed().size() > repairReasonMaxLength)
            return invalid(request, QStringLiteral("reason"), u"Keep the reason to 300 characters.",
                           u"اجعل السبب في حدود ٣٠٠ حرف.");
        const QJsonValue until = body.value(QStringLiteral("until_date"));
        if (!until.isUndefined() && !until.isNull()) {
            const QDate day = QDate::fromString(until.toString(), QStringLiteral("yyyy-MM-dd"));
            if (!until.isString() || !day.isValid())
                return invalid(request, QStringLiteral("until_date"), u"Give the day as YYYY-MM-DD.",
                               u"اكتب اليوم بالصيغة YYYY-MM-DD.");
            if (day < today())
                return invalid(request, QStringLiteral("until_date"), u"The return can’t be before today.",
                               u"لا يمكن أن تكون العودة قبل اليوم.");
        }
        // Units that upcoming events hold stay in service.
        const int free = std::max(0, inService - peakOf(holdsOf(id, request)).first);
        if (quantity.toInteger() > free) {
            const QString english =
                QStringLiteral("Only %1 can be taken out: the rest are booked for upcoming events.").arg(free);
            const QString arabic = QStringLiteral("يمكن إخراج %1 فقط: البقية محجوزة لمناسبات قادمة.")
                                       .arg(arabicCount(free));
            return DemoReply::error(409, QStringLiteral("RESOURCE_UNITS_BOOKED"),
                                    request.language() == QStringLiteral("ar") ? arabic : english);
        }
        return std::nullopt;
    }

    DemoBackend &m_backend;
    DemoKept<Figures> m_figures; // by organization
    DemoKeptRows m_rows;         // by organization and language
};

} // namespace

void registerResourceRoutes(DemoBackend &backend)
{
    auto resources = std::make_shared<Resources>(backend);
    backend.route("GET", QStringLiteral("/resources"), PermissionKey::resources,
                  handledBy(resources, &Resources::list));
    backend.route("GET", QStringLiteral("/resources/{id}"), PermissionKey::resources,
                  handledBy(resources, &Resources::one));
    backend.route("POST", QStringLiteral("/resources/{id}/maintenance"), PermissionKey::resources,
                  handledBy(resources, &Resources::takeOut));
    backend.route("POST", QStringLiteral("/resources/{id}/maintenance/{recordId}/return"), PermissionKey::resources,
                  handledBy(resources, &Resources::bringBack));
}

} // namespace velmora::demo

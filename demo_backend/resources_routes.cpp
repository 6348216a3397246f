// Resources: the rentable equipment of each venue. A resource is not stored on its own: every
// equipment item of the catalog (data/catalog_items.json, kind 4) is one, with the units it owns
// (the item's "quantity"); its id is the item's with "res-" in place of "cat-". Bookings hold units
// for their events (data/resource_reservations.json) and repairs take units out of service
// (data/resource_maintenance.json). Like a server, the routes compute what is in service, what is
// at an event now, the most booked at once from now on and the state of every hold, and refuse to
// take out units that upcoming events need.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace velmora::demo {

namespace {

using venues::memberHolds;
using venues::say;

const QString catalogItems = QStringLiteral("catalog_items");
const QString reservationsCollection = QStringLiteral("resource_reservations");
const QString maintenanceCollection = QStringLiteral("resource_maintenance");

// The module permission "resources" as the permission table numbers it.
constexpr int resourcesPermission = 9;
constexpr int equipmentKind = 4;
constexpr int repairReasonMaxLength = 300;
// The reservations a resource's page lists start this many days before today.
constexpr int reservationsLookBackDays = 14;

const QString catalogPrefix = QStringLiteral("cat-");
const QString resourcePrefix = QStringLiteral("res-");

QDateTime instantAt(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QString wireInstant(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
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

class Resources {
public:
    explicit Resources(DemoBackend &backend) : m_backend(backend) {}

    DemoStore &store() { return m_backend.store(); }
    QDateTime now() const { return m_backend.now(); }
    QDate today() const { return now().toTimeZone(demoZone()).date(); }

    // The equipment item behind a resource id; none for any other id.
    std::optional<QJsonObject> equipmentOf(const QString &resourceId)
    {
        if (!resourceId.startsWith(resourcePrefix))
            return std::nullopt;
        const std::optional<QJsonObject> item = store().find(catalogItems, catalogPrefix + resourceId.mid(resourcePrefix.size()));
        if (!item || item->value(QStringLiteral("kind")).toInt(-1) != equipmentKind)
            return std::nullopt;
        return item;
    }

    static QString resourceIdOf(const QJsonObject &item)
    {
        const QString id = item.value(QStringLiteral("id")).toString();
        return resourcePrefix + (id.startsWith(catalogPrefix) ? id.mid(catalogPrefix.size()) : id);
    }

    QList<QJsonObject> equipment(const std::optional<QString> &venueId)
    {
        QList<QJsonObject> items;
        for (const QJsonObject &item : store().collection(catalogItems)) {
            if (item.value(QStringLiteral("kind")).toInt(-1) != equipmentKind)
                continue;
            if (venueId && item.value(QStringLiteral("venue_id")).toString() != *venueId)
                continue;
            items.append(item);
        }
        return items;
    }

    // The holds of a resource in the order their events start.
    QList<Hold> holdsOf(const QString &resourceId)
    {
        QList<Hold> holds;
        for (const QJsonObject &record : store().collection(reservationsCollection)) {
            if (record.value(QStringLiteral("resource_id")).toString() != resourceId)
                continue;
            holds.append(Hold{record, instantAt(record.value(QStringLiteral("starts_at"))),
                              instantAt(record.value(QStringLiteral("ends_at"))),
                              record.value(QStringLiteral("quantity")).toInt()});
        }
        std::stable_sort(holds.begin(), holds.end(), [](const Hold &a, const Hold &b) { return a.start < b.start; });
        return holds;
    }

    QList<QJsonObject> repairsOf(const QString &resourceId)
    {
        QList<QJsonObject> repairs;
        for (const QJsonObject &record : store().collection(maintenanceCollection)) {
            if (record.value(QStringLiteral("resource_id")).toString() == resourceId)
                repairs.append(record);
        }
        // Newest first.
        std::stable_sort(repairs.begin(), repairs.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return instantAt(a.value(QStringLiteral("since"))) > instantAt(b.value(QStringLiteral("since")));
        });
        return repairs;
    }

    int outOfService(const QString &resourceId)
    {
        int units = 0;
        for (const QJsonObject &repair : repairsOf(resourceId)) {
            if (repair.value(QStringLiteral("returned_at")).isNull() || repair.value(QStringLiteral("returned_at")).isUndefined())
                units += repair.value(QStringLiteral("quantity")).toInt();
        }
        return units;
    }

    // The most units held at one moment from now on, and the event day of that moment (the first
    // such day); none when nothing is held ahead.
    std::pair<int, std::optional<QString>> peakOf(const QList<Hold> &holds) const
    {
        const QDateTime at = now();
        int peak = 0;
        std::optional<QString> day;
        for (const Hold &hold : holds) {
            if (hold.end <= at)
                continue;
            const QDateTime moment = std::max(hold.start, at);
            int held = 0;
            for (const Hold &other : holds) {
                if (other.start <= moment && moment < other.end)
                    held += other.quantity;
            }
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
        const QString id = resourceIdOf(item);
        const QString venueId = item.value(QStringLiteral("venue_id")).toString();
        const std::optional<QJsonObject> venue = store().find(venues::venuesCollection, venueId);
        const QList<Hold> holds = holdsOf(id);
        const auto [peak, peakDay] = peakOf(holds);
        return request.localized(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), item.value(QStringLiteral("name"))},
            {QStringLiteral("venue_id"), venueId},
            {QStringLiteral("venue_name"), venue ? venue->value(QStringLiteral("name")) : QJsonValue(QString())},
            {QStringLiteral("quantity_owned"), item.value(QStringLiteral("quantity")).toInt(0)},
            {QStringLiteral("out_of_service"), outOfService(id)},
            {QStringLiteral("in_use_now"), inUseNow(holds)},
            {QStringLiteral("peak_reserved"), peak},
            {QStringLiteral("peak_date"), peakDay ? QJsonValue(*peakDay) : QJsonValue()},
        });
    }

    QJsonObject holdAnswer(const Hold &hold, const DemoRequest &request) const
    {
        static const QJsonObject states[] = {inBothLanguages(QStringLiteral("Reserved"), QStringLiteral("محجوزة")),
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
            {QStringLiteral("state"), QJsonObject{{QStringLiteral("id"), state}, {QStringLiteral("name"), states[state]}}},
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
        for (const Hold &hold : holdsOf(id)) {
            if (QDate::fromString(hold.record.value(QStringLiteral("event_date")).toString(), Qt::ISODate) >= since)
                reservations.append(holdAnswer(hold, request));
        }
        QJsonArray repairs;
        for (const QJsonObject &repair : repairsOf(id))
            repairs.append(repairAnswer(repair, request));
        answer.insert(QStringLiteral("reservations_since"), since.toString(Qt::ISODate));
        answer.insert(QStringLiteral("reservations"), reservations);
        answer.insert(QStringLiteral("maintenance"), repairs);
        return QJsonObject{{QStringLiteral("resource"), answer}};
    }

    // The member's name as repairs show who recorded them.
    QJsonValue memberName(const QString &memberId) const { return memberFullName(m_backend, memberId); }

private:
    DemoBackend &m_backend;
};

DemoReply resourcesForbidden(const DemoRequest &request)
{
    return DemoReply::error(403, QStringLiteral("FORBIDDEN"),
                            say(request, u"You don’t have access to resources.", u"ليست لديك صلاحية على الموارد."));
}

DemoReply resourceNotFound(const DemoRequest &request)
{
    return DemoReply::notFound(say(request, u"This resource doesn’t exist.", u"هذا المورد غير موجود."));
}

DemoReply refused(const DemoRequest &request, const QString &field, const char16_t *english, const char16_t *arabic)
{
    return DemoReply::invalid(field, say(request, english, arabic));
}

// The checks of a "take out of service" body: none when it passes, else the reply that refuses it.
std::optional<DemoReply> checkRepair(Resources &resources, const QJsonObject &item, const QJsonObject &body,
                                     const DemoRequest &request)
{
    const QString id = Resources::resourceIdOf(item);
    const int inService = item.value(QStringLiteral("quantity")).toInt(0) - resources.outOfService(id);
    const QJsonValue quantity = body.value(QStringLiteral("quantity"));
    if (!venues::isWholeNumber(quantity) || quantity.toInteger() < 1)
        return refused(request, QStringLiteral("quantity"), u"Take out at least one unit.", u"أخرج وحدة واحدة على الأقل.");
    if (quantity.toInteger() > inService)
        return refused(request, QStringLiteral("quantity"), u"That’s more than the units in service.",
                       u"هذا أكثر من الوحدات في الخدمة.");
    const QJsonValue reason = body.value(QStringLiteral("reason"));
    if (!reason.isString() || reason.toString().trimmed().isEmpty())
        return refused(request, QStringLiteral("reason"), u"Say why the units are out.", u"اذكر سبب إخراج الوحدات.");
    if (reason.toString().trimmed().size() > repairReasonMaxLength)
        return refused(request, QStringLiteral("reason"), u"Keep the reason to 300 characters.",
                       u"اجعل السبب في حدود ٣٠٠ حرف.");
    const QJsonValue until = body.value(QStringLiteral("until_date"));
    if (!until.isUndefined() && !until.isNull()) {
        const QDate day = QDate::fromString(until.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!until.isString() || !day.isValid())
            return refused(request, QStringLiteral("until_date"), u"Give the day as YYYY-MM-DD.",
                           u"اكتب اليوم بالصيغة YYYY-MM-DD.");
        if (day < resources.today())
            return refused(request, QStringLiteral("until_date"), u"The return can’t be before today.",
                           u"لا يمكن أن تكون العودة قبل اليوم.");
    }
    // Units that upcoming events hold stay in service.
    const int free = std::max(0, inService - resources.peakOf(resources.holdsOf(id)).first);
    if (quantity.toInteger() > free) {
        const QString english = QStringLiteral("Only %1 can be taken out: the rest are booked for upcoming events.").arg(free);
        const QString arabic = QStringLiteral("يمكن إخراج %1 فقط: البقية محجوزة لمناسبات قادمة.").arg(free);
        return DemoReply::error(409, QStringLiteral("RESOURCE_UNITS_BOOKED"),
                                request.language() == QStringLiteral("ar") ? arabic : english);
    }
    return std::nullopt;
}

} // namespace

void registerResourceRoutes(DemoBackend &backend)
{
    auto resources = std::make_shared<Resources>(backend);

    backend.route("GET", QStringLiteral("/resources"), [&backend, resources](const DemoRequest &request) {
        if (!memberHolds(backend, request.memberId, resourcesPermission))
            return resourcesForbidden(request);
        const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
        QJsonArray rows;
        for (const QJsonObject &item : resources->equipment(venueId))
            rows.append(resources->row(item, request));
        return DemoReply::ok(QJsonObject{{QStringLiteral("resources"), rows}});
    });

    backend.route("GET", QStringLiteral("/resources/{id}"), [&backend, resources](const DemoRequest &request) {
        if (!memberHolds(backend, request.memberId, resourcesPermission))
            return resourcesForbidden(request);
        const std::optional<QJsonObject> item = resources->equipmentOf(request.param(QStringLiteral("id")));
        if (!item)
            return resourceNotFound(request);
        return DemoReply::ok(resources->details(*item, request));
    });

    backend.route("POST", QStringLiteral("/resources/{id}/maintenance"), [&backend, resources](const DemoRequest &request) {
        if (!memberHolds(backend, request.memberId, resourcesPermission))
            return resourcesForbidden(request);
        const std::optional<QJsonObject> item = resources->equipmentOf(request.param(QStringLiteral("id")));
        if (!item)
            return resourceNotFound(request);
        const QJsonObject body = request.body();
        if (std::optional<DemoReply> refusal = checkRepair(*resources, *item, body, request))
            return *refusal;
        const QJsonValue until = body.value(QStringLiteral("until_date"));
        resources->store().insert(maintenanceCollection,
                                  QJsonObject{{QStringLiteral("resource_id"), Resources::resourceIdOf(*item)},
                                              {QStringLiteral("quantity"), body.value(QStringLiteral("quantity")).toInt()},
                                              {QStringLiteral("reason"), body.value(QStringLiteral("reason")).toString().trimmed()},
                                              {QStringLiteral("since"), wireInstant(resources->now())},
                                              {QStringLiteral("until_date"), until.isString() ? until : QJsonValue()},
                                              {QStringLiteral("recorded_by_name"), resources->memberName(request.memberId)},
                                              {QStringLiteral("returned_at"), QJsonValue()}},
                                  QStringLiteral("mnt"));
        return DemoReply::created(resources->details(*item, request));
    });

    backend.route("POST", QStringLiteral("/resources/{id}/maintenance/{recordId}/return"),
                  [&backend, resources](const DemoRequest &request) {
                      if (!memberHolds(backend, request.memberId, resourcesPermission))
                          return resourcesForbidden(request);
                      const std::optional<QJsonObject> item = resources->equipmentOf(request.param(QStringLiteral("id")));
                      if (!item)
                          return resourceNotFound(request);
                      std::optional<QJsonObject> repair =
                          resources->store().find(maintenanceCollection, request.param(QStringLiteral("recordId")));
                      if (!repair || repair->value(QStringLiteral("resource_id")).toString() != Resources::resourceIdOf(*item))
                          return DemoReply::notFound(say(request, u"This repair doesn’t exist.", u"سجل الصيانة هذا غير موجود."));
                      const QJsonValue returned = repair->value(QStringLiteral("returned_at"));
                      if (!returned.isNull() && !returned.isUndefined())
                          return DemoReply::error(409, QStringLiteral("MAINTENANCE_ALREADY_RETURNED"),
                                                  say(request, u"These units are already back in service.",
                                                      u"هذه الوحدات عادت إلى الخدمة من قبل."));
                      repair->insert(QStringLiteral("returned_at"), wireInstant(resources->now()));
                      resources->store().replace(maintenanceCollection, *repair);
                      return DemoReply::ok(resources->details(*item, request));
                  });
}

} // namespace velmora::demo

// Reference data: the server's lists (data/lookups.json), each entry named in the language the
// request asks for with "Accept-Language" ("ar", else English). The zone names are the same in
// every language; the two stock lists need a signed-in member.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_store.h"

#include <QJsonArray>

namespace velmora::demo {

namespace {

// The entries of one list in the request's language: every key but "en" and "ar" as it is, and
// "name" in the language.
QJsonArray named(const QJsonArray &entries, const QString &language)
{
    QJsonArray result;
    for (const QJsonValue &value : entries) {
        QJsonObject entry = value.toObject();
        const QString name = entry.value(language).toString();
        entry.remove(QStringLiteral("en"));
        entry.remove(QStringLiteral("ar"));
        entry.insert(QStringLiteral("name"), name);
        result.append(entry);
    }
    return result;
}

} // namespace

void registerLookupRoutes(DemoBackend &backend)
{
    const QJsonObject lists = readDemoData(QStringLiteral("lookups.json")).toObject();
    const struct {
        const char *path;
        const char *list;
        DemoAccess access;
    } routes[] = {
        {"/organization-types", "organization_types", DemoAccess::anonymous},
        {"/countries", "countries", DemoAccess::anonymous},
        {"/currencies", "currencies", DemoAccess::anonymous},
        {"/operations/event-types", "event_types", DemoAccess::anonymous},
        {"/operations/booking-sources", "booking_sources", DemoAccess::anonymous},
        {"/financial/payment-methods", "payment_methods", DemoAccess::anonymous},
        {"/operations/staff-positions", "staff_positions", DemoAccess::anonymous},
        {"/financial/expense-reasons", "expense_reasons", DemoAccess::anonymous},
        {"/inventory/stock-units", "stock_units", DemoAccess::member},
        {"/inventory/stock-categories", "stock_categories", DemoAccess::member},
        {"/operations/facilities", "facilities", DemoAccess::anonymous},
    };
    for (const auto &route : routes) {
        const QJsonArray entries = lists.value(QLatin1String(route.list)).toArray();
        backend.route("GET", QLatin1String(route.path), [entries](const DemoRequest &request) {
            return DemoReply::ok(named(entries, request.language()));
        }, route.access);
    }
    const QJsonArray zones = lists.value(QStringLiteral("timezones")).toArray();
    backend.route("GET", QStringLiteral("/timezones"), [zones](const DemoRequest &) { return DemoReply::ok(zones); },
                  DemoAccess::anonymous);
}

} // namespace velmora::demo

// Events: the routes hand each request to the rules (event_rules.h). Every route needs the events
// permission; stock use also needs the inventory permission (checked by the rules).

#include "demo_backend/demo_features.h"
#include "demo_backend/event_rules.h"

namespace velmora::demo {

void registerEventRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<EventRules>(backend);
    backend.setEventRules(rules);
    // Every seeded booking that is an event has its record stored with the bookings, so reading
    // the events writes nothing.
    backend.afterBookingsSeeded([rules](const DemoRequest &request) { rules->storeSeededEvents(request); });
    const auto route = [&](const QByteArray &method, const char *path, DemoReply (EventRules::*answer)(const DemoRequest &)) {
        backend.route(method, QString::fromLatin1(path), PermissionKey::events, handledBy(rules, answer));
    };
    route("GET", "/events", &EventRules::list);
    route("GET", "/events/{id}", &EventRules::one);
    route("PATCH", "/events/{id}", &EventRules::patchNotes);
    route("PATCH", "/events/{id}/run-sheet", &EventRules::replaceRunSheet);
    route("POST", "/events/{id}/crew", &EventRules::addCrew);
    route("PATCH", "/events/{id}/crew/{staffId}", &EventRules::updateCrew);
    route("DELETE", "/events/{id}/crew/{staffId}", &EventRules::removeCrew);
    route("POST", "/events/{id}/checklist", &EventRules::addChecklistItem);
    route("PATCH", "/events/{id}/checklist/{itemId}", &EventRules::updateChecklistItem);
    route("DELETE", "/events/{id}/checklist/{itemId}", &EventRules::removeChecklistItem);
    route("POST", "/events/{id}/stock-usage", &EventRules::recordStockUse);
}

} // namespace velmora::demo

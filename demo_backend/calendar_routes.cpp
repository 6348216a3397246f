// The calendar: the routes hand each request to the rules (calendar_rules.h). Reading needs the
// calendar permission; blocking and freeing time the venues permission.

#include "demo_backend/calendar_rules.h"
#include "demo_backend/demo_features.h"

namespace velmora::demo {

void registerCalendarRoutes(DemoBackend &backend)
{
    auto rules = std::make_shared<CalendarRules>(backend);
    backend.route("GET", QStringLiteral("/calendar"), PermissionKey::calendar,
                  handledBy(rules, &CalendarRules::entries));
    backend.route("POST", QStringLiteral("/settings/blocked-times"), PermissionKey::venues,
                  handledBy(rules, &CalendarRules::block));
    backend.route("DELETE", QStringLiteral("/settings/blocked-times/{id}"), PermissionKey::venues,
                  handledBy(rules, &CalendarRules::unblock));
}

} // namespace velmora::demo

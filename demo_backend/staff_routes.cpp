// Staff: the routes of the team, schedules, time off and pay, each handed to the rules
// (staff_rules.h) with the permission it needs.

#include "demo_backend/demo_features.h"
#include "demo_backend/staff_rules.h"

namespace velmora::demo {

// Connects the team's paths and methods to the handlers of one StaffRules object, which all the
// routes share. Nothing is decided here beyond the access each route asks for: the staff
// permission for the team, schedules and time off, the staffCompensation permission for pay, and
// plain member access for the two /me routes. A new route belongs in the group whose access it
// needs, since that argument is the only check made at this level.
void registerStaffRoutes(DemoBackend &backend)
{
    using staff::StaffRules;
    auto rules = std::make_shared<StaffRules>(backend);
    // The team.
    backend.route("GET", QStringLiteral("/staff"), PermissionKey::staff, handledBy(rules, &StaffRules::list));
    backend.route("POST", QStringLiteral("/staff"), PermissionKey::staff, handledBy(rules, &StaffRules::create));
    backend.route("GET", QStringLiteral("/staff/{id}"), PermissionKey::staff, handledBy(rules, &StaffRules::one));
    backend.route("PATCH", QStringLiteral("/staff/{id}"), PermissionKey::staff, handledBy(rules, &StaffRules::update));
    // Status has its own path and handler, apart from the general update of the same member above.
    backend.route("PATCH", QStringLiteral("/staff/{id}/status"), PermissionKey::staff,
                  handledBy(rules, &StaffRules::setStatus));
    // Weekly schedules and time off.
    backend.route("GET", QStringLiteral("/staff/{id}/schedule"), PermissionKey::staff,
                  handledBy(rules, &StaffRules::schedule));
    backend.route("PUT", QStringLiteral("/staff/{id}/schedule"), PermissionKey::staff,
                  handledBy(rules, &StaffRules::saveSchedule));
    // Time off is not nested under a staff path, so a list request names no member in its path.
    backend.route("GET", QStringLiteral("/time-off"), PermissionKey::staff, handledBy(rules, &StaffRules::listTimeOff));
    backend.route("POST", QStringLiteral("/time-off"), PermissionKey::staff,
                  handledBy(rules, &StaffRules::createTimeOff));
    backend.route("PATCH", QStringLiteral("/time-off/{id}"), PermissionKey::staff,
                  handledBy(rules, &StaffRules::updateTimeOff));
    backend.route("DELETE", QStringLiteral("/time-off/{id}"), PermissionKey::staff,
                  handledBy(rules, &StaffRules::deleteTimeOff));
    // The signed-in member's own.
    backend.route("GET", QStringLiteral("/me/schedule"), handledBy(rules, &StaffRules::mySchedule), DemoAccess::member);
    // These two pass DemoAccess::member in place of a permission key, and their paths carry no id,
    // so the handler has to take the member from the request itself.
    backend.route("GET", QStringLiteral("/me/time-off"), handledBy(rules, &StaffRules::myTimeOff), DemoAccess::member);
    // Pay.
    backend.route("GET", QStringLiteral("/staff/{id}/compensation"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::compensation));
    // Pay asks for staffCompensation on reads as well as writes, so the staff permission alone
    // does not open it.
    backend.route("POST", QStringLiteral("/staff/{id}/compensation"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::changeCompensation));
    backend.route("GET", QStringLiteral("/staff/{id}/bonuses"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::listBonuses));
    backend.route("POST", QStringLiteral("/staff/{id}/bonuses"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::addBonus));
    // Two ids are needed here: {id} for the staff member and {recordId} for the single bonus.
    // Deductions below follow the same pattern with handlers of their own.
    backend.route("DELETE", QStringLiteral("/staff/{id}/bonuses/{recordId}"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::deleteBonus));
    backend.route("GET", QStringLiteral("/staff/{id}/deductions"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::listDeductions));
    backend.route("POST", QStringLiteral("/staff/{id}/deductions"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::addDeduction));
    backend.route("DELETE", QStringLiteral("/staff/{id}/deductions/{recordId}"), PermissionKey::staffCompensation,
                  handledBy(rules, &StaffRules::deleteDeduction));
}

} // namespace velmora::demo

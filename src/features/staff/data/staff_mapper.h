#pragma once

// Members between their wire form and the domain records, the list query and the bodies of a
// create and an update. Constant; a member's pay goes through the pay mapper.

#include "features/staff/data/staff_models.h"
#include "features/staff/data/staff_pay_mapper.h"
#include "features/staff/domain/staff.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

struct StaffMapper {
    StaffPayMapper pay;

    // Every field as read; the details' position id is the position lookup's id; the pay record in
    // `currency`.
    StaffMember memberToDomain(const StaffMemberModel &model, const Currency &currency) const;
    StaffAccess accessToDomain(const StaffAccessModel &model) const;
    // The member as `memberToDomain`; each shift's call time on its venue's wall clock (the
    // organization's for a venue `zones` does not know); the event's reference is not kept.
    StaffProfile profileToDomain(const StaffProfileModel &model, const Zones &zones, const Currency &currency) const;
    // Always these six keys in this order; an absent value is dropped by the API client: "search",
    // "position", "venue_id", "has_account" ("true"/"false"), "is_active" ("true" unless inactive
    // members are included), "on_leave" ("true"/"false").
    ApiQuery filterToQuery(const StaffFilter &filter) const;
    // The body of a create (`update` false) or an update. Names and phone trimmed and always sent;
    // "position" a number when the id is an integer, else its text, null when none; "venue_ids"
    // always (sorted). Every other key is sent trimmed when set; when cleared (none, or blank text)
    // an update sends "" and a create leaves it out.
    QJsonObject detailsToJson(const StaffDetails &details, bool update = false) const;

    // The body of a grant: "staff_id", "email" (trimmed, only when not empty), "role" (its wire
    // number), "permissions" (wire numbers, ascending). A role or permission
    // without a number fails with the wire table's contract message.
    QJsonObject newAccessToJson(const QString &memberId, const AccessInput &input) const;
    // The body of a change: "role" and "permissions" as above.
    QJsonObject accessToJson(const AccessInput &input) const;
    RolePreset presetToDomain(const RolePresetModel &model) const;
};

} // namespace velmora

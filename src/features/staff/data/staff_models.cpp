/*
 * Reads staff JSON into plain model structs and holds the wire tables for gender, crew warnings
 * and staff actions. A profile hands its whole object to the member reader and then collects its
 * shifts; the member reader builds the account and pay models from nested objects. The models stay
 * close to the wire: times, lists and the presence of the pay key are kept for a later conversion
 * to interpret.
 */
#include "features/staff/data/staff_models.h"

#include "network/json_read.h"
#include "network/wire_tables.h"
#include "network/wire_values.h"

namespace velmora {

// Names and values are paired by position, so both lists must keep the same order and length:
// "male" stands first and so does `Gender::male`. The table is a function-local static, built on
// the first call and shared afterwards, so the returned reference stays valid for callers.
const WireEnum<Gender> &genderWire()
{
    static const WireEnum<Gender> table(QStringLiteral("Gender"), QStringLiteral("Gender"),
                                        {QStringLiteral("male"), QStringLiteral("female")},
                                        {Gender::male, Gender::female});
    return table;
}

const WireEnum<CrewWarning> &crewWarningWire()
{
    static const WireEnum<CrewWarning> table(QStringLiteral("CrewWarning"), QStringLiteral("CrewWarning"),
                                             {QStringLiteral("onLeave"), QStringLiteral("offSchedule")},
                                             {CrewWarning::onLeave, CrewWarning::offSchedule});
    return table;
}

// A new action needs its name and its enumerator added at the same place in both lists; inserting
// into only one would shift each later pair.
const WireEnum<StaffAction> &staffActionWire()
{
    static const WireEnum<StaffAction> table(
        QStringLiteral("StaffAction"), QStringLiteral("StaffAction"),
        {QStringLiteral("edit"), QStringLiteral("deactivate"), QStringLiteral("activate"), QStringLiteral("grantAccess"),
         QStringLiteral("changeAccess"), QStringLiteral("revokeAccess"), QStringLiteral("resetPassword")},
        {StaffAction::edit, StaffAction::deactivate, StaffAction::activate, StaffAction::grantAccess,
         StaffAction::changeAccess, StaffAction::revokeAccess, StaffAction::resetPassword});
    return table;
}

StaffAccessModel StaffAccessModel::fromJson(const QJsonObject &json)
{
    StaffAccessModel model;
    model.id = JsonRead::str(json, "id");
    model.email = JsonRead::str(json, "email");
    model.role = JsonRead::wire(json, "role", userRoleWire());
    // Read from the same "role" key and against the same table as the role itself, not from a key
    // of its own.
    model.roleName = JsonRead::unknownName(json, "role", userRoleWire());
    model.permissions = JsonRead::wireList(json, "permissions", permissionWire());
    model.lastSignInAt = JsonRead::dateTimeOrNull(json, "last_sign_in_at");
    return model;
}

// The "id" is used directly as the enumerator's position, without the role wire table, so the
// order of `UserRole` matters here: reordering it would change which role a preset belongs to.
std::optional<RolePresetModel> RolePresetModel::fromJson(const QJsonObject &json)
{
    const qint64 position = JsonRead::integer(json, "id");
    // The range is checked before the cast, so -1 or a number past `UserRole::staff` gives no
    // preset instead of an enum value without a name.
    if (position < 0 || position > qint64(UserRole::staff))
        return std::nullopt;
    RolePresetModel model;
    model.role = UserRole(position);
    // A null list is not passed to the list reader; the preset is still returned, with its
    // permissions as initialized.
    if (!JsonRead::isNull(JsonRead::value(json, "default_permissions")))
        model.defaultPermissions = JsonRead::wireList(json, "default_permissions", permissionWire());
    return model;
}

StaffMemberModel StaffMemberModel::fromJson(const QJsonObject &json)
{
    StaffMemberModel model;
    // The account model exists only when an account object was read, so a member without one keeps
    // the optional empty.
    if (const std::optional<QJsonObject> account = JsonRead::objectOrNull(json, "account"))
        model.account = StaffAccessModel::fromJson(*account);
    model.id = JsonRead::str(json, "id");
    model.firstName = JsonRead::str(json, "first_name");
    model.lastName = JsonRead::str(json, "last_name");
    model.phone = JsonRead::str(json, "phone");
    model.email = JsonRead::strOrNull(json, "email");
    model.position = JsonRead::lookup(json, "position");
    model.venueIds = JsonRead::strings(json, "venue_ids");
    model.venueNames = JsonRead::strings(json, "venue_names");
    model.notes = JsonRead::strOrNull(json, "notes");
    model.isActive = JsonRead::boolean(json, "is_active");
    model.allowedActions = JsonRead::wireList(json, "allowed_actions", staffActionWire());
    model.hireDate = WireValues::dateOrNull(json, "hire_date");
    model.birthDate = WireValues::dateOrNull(json, "birth_date");
    model.gender = JsonRead::wireIfKnown(json, "gender", genderWire());
    model.photo = WireValues::mediaOrNull(json, "photo");
    model.emergencyContactName = JsonRead::strOrNull(json, "emergency_contact_name");
    model.emergencyContactPhone = JsonRead::strOrNull(json, "emergency_contact_phone");
    model.address = JsonRead::strOrNull(json, "address");
    // `contains` is also true for a key whose value is null, which lets a later step tell "pay
    // shown but not set" from "pay not sent". The optional below cannot make that distinction
    // alone.
    model.hasCompensationKey = json.contains(QLatin1String("compensation"));
    if (const std::optional<QJsonObject> pay = JsonRead::objectOrNull(json, "compensation"))
        model.compensation = CompensationModel::fromJson(*pay);
    // Both of today's flags are read only when not null, so a null leaves the model's initial
    // value in place. "is_active" above has no such guard.
    if (!JsonRead::isNull(JsonRead::value(json, "on_leave_today")))
        model.onLeaveToday = JsonRead::boolean(json, "on_leave_today");
    if (!JsonRead::isNull(JsonRead::value(json, "works_today")))
        model.worksToday = JsonRead::boolean(json, "works_today");
    return model;
}

ShiftModel ShiftModel::fromJson(const QJsonObject &json)
{
    ShiftModel model;
    model.eventId = JsonRead::str(json, u"event_id");
    model.eventReference = JsonRead::str(json, u"event_reference");
    model.eventTitle = JsonRead::str(json, u"event_title");
    // Kept as read, without a venue's zone applied; the venue id is stored beside it so the wall
    // time can be worked out later.
    model.callAt = JsonRead::dateTime(json, u"call_at");
    model.position = JsonRead::lookup(json, u"position");
    model.venueId = JsonRead::str(json, u"venue_id");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.warnings = JsonRead::wireList(json, u"warnings", crewWarningWire());
    return model;
}

StaffProfileModel StaffProfileModel::fromJson(const QJsonObject &json)
{
    StaffProfileModel model;
    // The member's fields sit at the top level of the profile object, beside "open_tasks" and
    // "shifts", so the same object is passed on whole.
    model.member = StaffMemberModel::fromJson(json);
    // No count becomes 0, so the model does not tell "none open" from "not given".
    model.openTasks = JsonRead::countOrNull(json, u"open_tasks").value_or(0);
    // The callback runs within this call, which is why capturing the local `model` by reference
    // works. Shifts are appended in the order they are visited.
    JsonRead::forEachObject(json, u"shifts", [&model](const QJsonObject &item) {
        model.shifts.append(ShiftModel::fromJson(item));
    });
    return model;
}

} // namespace velmora

/*
 * Turns staff models into domain records, and turns filters, edited details and access choices
 * back into query values and JSON bodies. On the way in, a profile builds on the member
 * conversion, which calls the access conversion and hands pay to the pay mapper. On the way out,
 * details pass through a small body builder that decides how cleared values are sent, and a new
 * grant extends the body of an access change. Venue ids, permissions, allowed actions and warnings
 * become sets, which drops their order and duplicates; venue ids and permissions are sorted before
 * they are sent.
 */
#include "features/staff/data/staff_mapper.h"

#include "core/calendar_dates.h"
#include "network/wire_values.h"

#include "network/wire_tables.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora {

namespace {

// Keeps three cases apart: no choice gives a null QVariant, while a chosen `false` gives the text
// "false" and so still filters.
QVariant flag(const std::optional<bool> &value)
{
    if (!value)
        return QVariant();
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

// Only an absent optional becomes null; a present but empty string stays a value, and nothing is
// trimmed here.
QVariant optionalText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Writes a value that may be cleared: its wire form when set, "" on an update when cleared,
// nothing on a create.
class Body {
public:
    explicit Body(bool update) : m_update(update) {}
    // Blank text counts as cleared: "  " trims to nothing, so an update writes "" under the key
    // and a create writes no key at all.
    void text(const QString &key, const std::optional<QString> &value)
    {
        const QString trimmed = value ? value->trimmed() : QString();
        put(key, trimmed.isEmpty() ? QJsonValue() : QJsonValue(trimmed));
    }
    // Null and undefined both mean cleared here, so a key that must carry a real JSON null has to
    // be inserted through `json()` instead, as "position" is.
    void put(const QString &key, const QJsonValue &value)
    {
        if (!value.isNull() && !value.isUndefined())
            m_json.insert(key, value);
        else if (m_update)
            m_json.insert(key, QString());
    }
    QJsonObject &json() { return m_json; }

private:
    bool m_update;
    QJsonObject m_json;
};

} // namespace

StaffProfile StaffMapper::profileToDomain(const StaffProfileModel &model, const Zones &zones,
                                          const Currency &currency) const
{
    StaffProfile profile;
    profile.member = memberToDomain(model.member, currency);
    profile.openTasks = model.openTasks;
    profile.shifts.reserve(model.shifts.size());
    for (const ShiftModel &shift : model.shifts) {
        // The initializer is positional, so its order must follow the fields of `Shift`. The wall
        // time is worked out for each shift, since one member's shifts may be at venues in
        // different zones.
        profile.shifts.append(Shift{shift.eventId, shift.eventTitle, zones.venue(shift.venueId).wall(shift.callAt),
                                    shift.position, shift.venueName,
                                    QSet<CrewWarning>(shift.warnings.cbegin(), shift.warnings.cend())});
    }
    return profile;
}

StaffAccess StaffMapper::accessToDomain(const StaffAccessModel &model) const
{
    StaffAccess access;
    access.accountId = model.id;
    access.email = model.email;
    access.role = model.role;
    access.roleName = model.roleName;
    access.permissions = QSet<PermissionKey>(model.permissions.cbegin(), model.permissions.cend());
    access.lastSignIn = model.lastSignInAt;
    return access;
}

StaffMember StaffMapper::memberToDomain(const StaffMemberModel &model, const Currency &currency) const
{
    StaffMember member;
    member.id = model.id;
    // A reference into `member`, so filling it fills the record that is returned.
    StaffDetails &details = member.details;
    details.firstName = model.firstName;
    details.lastName = model.lastName;
    details.phone = model.phone;
    details.email = model.email;
    details.positionId = model.position.id;
    details.venueIds = QSet<QString>(model.venueIds.cbegin(), model.venueIds.cend());
    details.notes = model.notes;
    details.hireDate = model.hireDate;
    details.birthDate = model.birthDate;
    details.gender = model.gender;
    details.photo = model.photo;
    details.emergencyContactName = model.emergencyContactName;
    details.emergencyContactPhone = model.emergencyContactPhone;
    details.address = model.address;
    member.position = model.position;
    member.active = model.isActive;
    if (model.account)
        member.access = accessToDomain(*model.account);
    member.venueNames = model.venueNames;
    member.allowedActions = QSet<StaffAction>(model.allowedActions.cbegin(), model.allowedActions.cend());
    // Follows the presence of the key rather than of a pay record, so a member can have visible
    // pay and still no compensation.
    member.payVisible = model.hasCompensationKey;
    if (model.compensation)
        member.compensation = pay.compensationToDomain(*model.compensation, currency);
    member.onLeaveToday = model.onLeaveToday;
    member.worksToday = model.worksToday;
    return member;
}

ApiQuery StaffMapper::filterToQuery(const StaffFilter &filter) const
{
    // "is_active" is never sent as "false": including inactive members leaves it null, which lifts
    // the restriction instead of reversing it.
    return ApiQuery{
        {QStringLiteral("search"), optionalText(filter.search)},
        {QStringLiteral("position"), optionalText(filter.positionId)},
        {QStringLiteral("venue_id"), optionalText(filter.venueId)},
        {QStringLiteral("has_account"), flag(filter.hasAccount)},
        {QStringLiteral("is_active"), filter.includeInactive ? QVariant() : QVariant(QStringLiteral("true"))},
        {QStringLiteral("on_leave"), flag(filter.onLeave)},
    };
}

namespace {

QJsonArray permissionNumbers(const QSet<PermissionKey> &permissions)
{
    QList<int> numbers;
    numbers.reserve(permissions.size());
    for (PermissionKey key : permissions)
        numbers.append(permissionWire().toWire(key));
    // A QSet has no fixed iteration order, so sorting makes equal permission sets give equal
    // arrays. The sort is on integers: 2 comes before 10.
    std::sort(numbers.begin(), numbers.end());
    QJsonArray array;
    for (int number : numbers)
        array.append(number);
    return array;
}

} // namespace

QJsonObject StaffMapper::newAccessToJson(const QString &memberId, const AccessInput &input) const
{
    QJsonObject body;
    body.insert(QStringLiteral("staff_id"), memberId);
    // An absent and a blank email are treated alike: the key is left out, not sent as "".
    const QString email = input.email ? input.email->trimmed() : QString();
    if (!email.isEmpty())
        body.insert(QStringLiteral("email"), email);
    // Shares the body of an access change, so both requests encode role and permissions the same
    // way. Its keys do not overlap with the ones above; a key that did would replace the earlier
    // value.
    const QJsonObject change = accessToJson(input);
    for (auto it = change.constBegin(); it != change.constEnd(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

QJsonObject StaffMapper::accessToJson(const AccessInput &input) const
{
    QJsonObject body;
    body.insert(QStringLiteral("role"), userRoleWire().toWire(input.role));
    body.insert(QStringLiteral("permissions"), permissionNumbers(input.permissions));
    return body;
}

RolePreset StaffMapper::presetToDomain(const RolePresetModel &model) const
{
    return RolePreset{model.role,
                      QSet<PermissionKey>(model.defaultPermissions.cbegin(), model.defaultPermissions.cend())};
}

QJsonObject StaffMapper::detailsToJson(const StaffDetails &details, bool update) const
{
    Body body(update);
    // Names and phone bypass the rule for cleared values, so a blank one is sent as "" even on a
    // create.
    body.json().insert(QStringLiteral("first_name"), details.firstName.trimmed());
    body.json().insert(QStringLiteral("last_name"), details.lastName.trimmed());
    body.json().insert(QStringLiteral("phone"), details.phone.trimmed());
    body.text(QStringLiteral("email"), details.email);
    // Inserted directly because `put` would turn the null for "no position" into "" on an update
    // and drop it on a create.
    body.json().insert(QStringLiteral("position"),
                       details.positionId ? WireValues::lookupToWire(*details.positionId) : QJsonValue());
    // Set order is not fixed, so the ids are sorted, as text: "10" comes before "2". No venues
    // gives an empty array, not a missing key.
    QStringList venueIds(details.venueIds.cbegin(), details.venueIds.cend());
    venueIds.sort();
    body.json().insert(QStringLiteral("venue_ids"), QJsonArray::fromStringList(venueIds));
    body.text(QStringLiteral("notes"), details.notes);
    // The optional is dereferenced only when set; otherwise a null goes to `put`, which applies
    // the create or update rule.
    body.put(QStringLiteral("hire_date"),
             details.hireDate ? QJsonValue(CalendarDates::isoDate(*details.hireDate)) : QJsonValue());
    body.put(QStringLiteral("birth_date"),
             details.birthDate ? QJsonValue(CalendarDates::isoDate(*details.birthDate)) : QJsonValue());
    body.put(QStringLiteral("gender"), details.gender ? QJsonValue(genderWire().toWire(*details.gender)) : QJsonValue());
    body.put(QStringLiteral("photo_id"), details.photo ? QJsonValue(details.photo->id) : QJsonValue());
    body.text(QStringLiteral("emergency_contact_name"), details.emergencyContactName);
    body.text(QStringLiteral("emergency_contact_phone"), details.emergencyContactPhone);
    body.text(QStringLiteral("address"), details.address);
    return body.json();
}

} // namespace velmora

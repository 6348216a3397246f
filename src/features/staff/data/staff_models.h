#pragma once

// The wire forms of a member and of a member's sign-in account, as read from the backend's
// answers. A value of the wrong type fails the whole read with the reader's contract message.

#include "core/lookup.h"
#include "core/media_item.h"
#include "features/staff/data/staff_pay_models.h"
#include "features/staff/domain/crew_warning.h"
#include "features/staff/domain/staff.h"
#include "network/wire_enum.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// "Gender": male 0, female 1; no fallback (another number reads as no gender).
const WireEnum<Gender> &genderWire();
// "StaffAction": edit 0 … resetPassword 6; no fallback (another number is skipped).
const WireEnum<StaffAction> &staffActionWire();
// "CrewWarning": onLeave 0, offSchedule 1; no fallback.
const WireEnum<CrewWarning> &crewWarningWire();

// An account under a member's "account".
struct StaffAccessModel {
    QString id;
    QString email;
    UserRole role = UserRole::unknown;
    // The role object's name when its position is not in the role list.
    std::optional<QString> roleName;
    QList<PermissionKey> permissions;
    std::optional<QDateTime> lastSignInAt;

    static StaffAccessModel fromJson(const QJsonObject &json);
};

// One role the server offers: an item of the list of "/staff-roles".
struct RolePresetModel {
    UserRole role = UserRole::unknown;
    QList<PermissionKey> defaultPermissions;

    // The role of "id" (a number: anything else fails the read); none when it is outside the role
    // list, so the list skips it. "default_permissions": lookups; absent or null gives none,
    // unknown positions are skipped.
    static std::optional<RolePresetModel> fromJson(const QJsonObject &json);
};

// One member: each item of the list under "staff" and the object under "staff".
struct StaffMemberModel {
    std::optional<StaffAccessModel> account;
    QString id;
    QString firstName;
    QString lastName;
    QString phone;
    std::optional<QString> email;
    Lookup position;
    QStringList venueIds;
    QStringList venueNames;
    std::optional<QString> notes;
    bool isActive = true;
    QList<StaffAction> allowedActions;
    std::optional<QDate> hireDate;
    std::optional<QDate> birthDate;
    std::optional<Gender> gender;
    std::optional<MediaItem> photo;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactPhone;
    std::optional<QString> address;
    // The answer carried the key at all (even as null).
    bool hasCompensationKey = false;
    std::optional<CompensationModel> compensation;
    bool onLeaveToday = false;
    std::optional<bool> worksToday;

    static StaffMemberModel fromJson(const QJsonObject &json);
};

// One item of a profile's "shifts". "event_reference" is required though nothing shows it.
struct ShiftModel {
    QString eventId;
    QString eventReference;
    QString eventTitle;
    QDateTime callAt;
    Lookup position;
    QString venueId;
    QString venueName;
    // Ids that are not numbers or not warnings are skipped; null or absent is none.
    QList<CrewWarning> warnings;

    static ShiftModel fromJson(const QJsonObject &json);
};

// The object under "staff" of one member's answer: the member's keys with "open_tasks" (null or
// absent is 0) and "shifts" (null or absent is none).
struct StaffProfileModel {
    StaffMemberModel member;
    QList<ShiftModel> shifts;
    int openTasks = 0;

    static StaffProfileModel fromJson(const QJsonObject &json);
};

} // namespace velmora

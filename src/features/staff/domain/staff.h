#pragma once

// The people who work the events: a member's details, job and venues, sign-in account, current pay
// and the server's view of today; the list filter, the details rule, the repository's contract and
// the use cases.

#include "core/access_keys.h"
#include "core/calendar_dates.h"
#include "core/clock.h"
#include "core/failure.h"
#include "core/lookup.h"
#include "core/media_item.h"
#include "core/paging.h"
#include "core/result.h"
#include "features/staff/domain/crew_warning.h"
#include "features/staff/domain/staff_pay.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora {

enum class Gender { male, female };

// What the server lets the signed-in member do with one member.
enum class StaffAction { edit, deactivate, activate, grantAccess, changeAccess, revokeAccess, resetPassword };

inline size_t qHash(StaffAction action, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(action), seed); }

// The validation keys of a member's details: the details rule, the server's 422 answers and the
// staff form all name the fields so.
namespace StaffFields {
inline const QString firstName = QStringLiteral("firstName");
inline const QString lastName = QStringLiteral("lastName");
inline const QString phone = QStringLiteral("phone");
inline const QString email = QStringLiteral("email");
inline const QString position = QStringLiteral("position");
inline const QString venueIds = QStringLiteral("venueIds");
inline const QString notes = QStringLiteral("notes");
inline const QString hireDate = QStringLiteral("hireDate");
inline const QString birthDate = QStringLiteral("birthDate");
inline const QString gender = QStringLiteral("gender");
inline const QString photoId = QStringLiteral("photoId");
inline const QString emergencyContactName = QStringLiteral("emergencyContactName");
inline const QString emergencyContactPhone = QStringLiteral("emergencyContactPhone");
inline const QString address = QStringLiteral("address");
} // namespace StaffFields

// The editable part of a member: what the staff form builds and every member carries.
struct StaffDetails {
    QString firstName;
    QString lastName;
    QString phone;
    std::optional<QString> email;
    // The id of the member's staff position (reference data).
    std::optional<QString> positionId;
    // Empty: every venue.
    QSet<QString> venueIds;
    std::optional<QString> notes;
    std::optional<QDate> hireDate;
    std::optional<QDate> birthDate;
    std::optional<Gender> gender;
    std::optional<MediaItem> photo;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactPhone;
    std::optional<QString> address;

    // The trimmed first and last names joined by one space: no stray space when one is missing.
    QString name() const;

    // The details rule, lengths on the trimmed text, the first reason per key: "firstName" and
    // "lastName" required and at most 100; "phone" required and a phone number; "email" a valid
    // address and at most 200; "position" required; "notes" at most 1000; "birthDate" before today
    // (only when today is known); "emergencyContactName" at most 120; "emergencyContactPhone" a
    // phone number when given; "address" at most 300. Null when valid.
    ValidationFailurePtr validate(std::optional<QDate> today = std::nullopt) const;

    friend bool operator==(const StaffDetails &, const StaffDetails &) = default;
};

// A member's sign-in account.
struct StaffAccess {
    // The id of the "/accounts/" paths.
    QString accountId;
    QString email;
    UserRole role = UserRole::unknown;
    // The server's name of an unknown role; absent when the role is known.
    std::optional<QString> roleName;
    QSet<PermissionKey> permissions;
    std::optional<QDateTime> lastSignIn;

    friend bool operator==(const StaffAccess &, const StaffAccess &) = default;
};

// The validation keys of a sign-in grant or change; "staffId" is the server's key of the member.
namespace AccessFields {
inline const QString role = QStringLiteral("role");
inline const QString permissions = QStringLiteral("permissions");
inline const QString email = QStringLiteral("email");
inline const QString staffId = QStringLiteral("staffId");
} // namespace AccessFields

// What a grant or a change of sign-in sends.
struct AccessInput {
    UserRole role = UserRole::unknown;
    QSet<PermissionKey> permissions;
    // Only a grant carries it; empty or absent: the member's own e-mail.
    std::optional<QString> email;

    // "role" required (not unknown) and never owner (`outOfRange`); "permissions" at least one
    // unless the role opens everything (owner, admin: `notEnough`); "email" a valid address and at
    // most 200 characters after trimming. The first reason per key; null when valid.
    ValidationFailurePtr validate() const;

    friend bool operator==(const AccessInput &, const AccessInput &) = default;
};

// A new sign-in or a reset one: the account and the one-time password the member signs in with
// the first time. The password is handed to the person once and kept nowhere.
struct AccessGranted {
    StaffAccess access;
    QString password;

    friend bool operator==(const AccessGranted &, const AccessGranted &) = default;
};

// A role the server offers, with the permissions it starts with.
struct RolePreset {
    UserRole role = UserRole::unknown;
    QSet<PermissionKey> defaultPermissions;

    friend bool operator==(const RolePreset &, const RolePreset &) = default;
};

// A member as the server lists it.
struct StaffMember {
    QString id;
    // Its position id is the id of `position`.
    StaffDetails details;
    Lookup position;
    bool active = true;
    // Absent without a sign-in account.
    std::optional<StaffAccess> access;
    // In the server's order.
    QStringList venueNames;
    QSet<StaffAction> allowedActions;
    // The answer carried pay at all (even as null); views offer pay only when it did.
    bool payVisible = false;
    std::optional<Compensation> compensation;
    bool onLeaveToday = false;
    // Absent when the server does not say.
    std::optional<bool> worksToday;

    QString name() const { return details.name(); }
    bool can(StaffAction action) const { return allowedActions.contains(action); }

    friend bool operator==(const StaffMember &, const StaffMember &) = default;
};

// One upcoming crew call of a member.
struct Shift {
    QString eventId;
    QString eventTitle;
    // On the wall clock of the event's venue (the organization's when the venue's zone is unknown).
    WallClock callAt;
    Lookup position;
    QString venueName;
    QSet<CrewWarning> warnings;

    friend bool operator==(const Shift &, const Shift &) = default;
};

// A member as their own page shows them: the member, their crew calls to come in the server's
// order and how many tasks they still have open.
struct StaffProfile {
    StaffMember member;
    QList<Shift> shifts;
    int openTasks = 0;

    friend bool operator==(const StaffProfile &, const StaffProfile &) = default;
};

// What a list of members asks for. Absent parts do not filter; inactive members are left out
// unless included.
struct StaffFilter {
    std::optional<QString> search;
    std::optional<QString> positionId;
    std::optional<QString> venueId;
    std::optional<bool> hasAccount;
    bool includeInactive = false;
    std::optional<bool> onLeave;

    friend bool operator==(const StaffFilter &, const StaffFilter &) = default;
};

// The members on the backend. Every call gives a result and never throws for data errors; a member
// is read in the organization's currency (its pay), and fails without one.
class StaffRepository {
public:
    virtual ~StaffRepository() = default;

    virtual QCoro::Task<Result<Paged<StaffMember>>> listStaff(StaffFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<StaffMember>> createStaff(StaffDetails details) = 0;
    virtual QCoro::Task<Result<StaffMember>> updateStaff(QString id, StaffDetails details) = 0;
    virtual QCoro::Task<Result<StaffMember>> setActive(QString id, bool active) = 0;
    // One member with their upcoming crew calls (each on its venue's wall clock) and open tasks.
    virtual QCoro::Task<Result<StaffProfile>> getStaff(QString id) = 0;

    // Sign-in accounts: the server's role presets in its order, a new account for a member (with
    // its one-time password), a change of role and permissions, the account's removal and a new
    // one-time password. The last three take the account's id, never the member's.
    virtual QCoro::Task<Result<QList<RolePreset>>> rolePresets() = 0;
    virtual QCoro::Task<Result<AccessGranted>> grantAccess(QString memberId, AccessInput input) = 0;
    virtual QCoro::Task<Result<StaffAccess>> changeAccess(QString accountId, AccessInput input) = 0;
    virtual QCoro::Task<Result<Unit>> revokeAccess(QString accountId) = 0;
    virtual QCoro::Task<Result<AccessGranted>> resetPassword(QString accountId) = 0;
};

class ListStaff {
public:
    explicit ListStaff(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<StaffMember>>> call(StaffFilter filter, PageRequest page) const
    {
        return m_repository->listStaff(std::move(filter), page);
    }

private:
    std::shared_ptr<StaffRepository> m_repository;
};

class GetStaff {
public:
    explicit GetStaff(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<StaffProfile>> call(QString id) const { return m_repository->getStaff(std::move(id)); }

private:
    std::shared_ptr<StaffRepository> m_repository;
};

// Creates (no id) or updates a member after the details rule, with the clock's today for the birth
// date (no clock: the birth-date rule passes); a broken rule sends nothing.
class SaveStaff {
public:
    SaveStaff(std::shared_ptr<StaffRepository> repository, std::shared_ptr<const Clock> clock = nullptr)
        : m_repository(std::move(repository)), m_clock(std::move(clock))
    {
    }
    QCoro::Task<Result<StaffMember>> call(StaffDetails details, std::optional<QString> id = std::nullopt) const;

private:
    std::shared_ptr<StaffRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

class SetStaffActive {
public:
    explicit SetStaffActive(std::shared_ptr<StaffRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<StaffMember>> call(QString id, bool active) const
    {
        return m_repository->setActive(std::move(id), active);
    }

private:
    std::shared_ptr<StaffRepository> m_repository;
};

} // namespace velmora

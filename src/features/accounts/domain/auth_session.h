#pragma once

#include "core/access_keys.h"
#include "core/money.h"
#include "network/wire_tables.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// The signed-in person.
struct SessionUser {
    QString id;
    QString firstName;
    QString lastName;
    QString email;
    std::optional<QString> phone;
    std::optional<QString> photoUrl;
    // The server wants a new password before any further work.
    bool mustChangePassword = false;
    // The staff record of this user, when there is one.
    std::optional<QString> staffId;

    // "First Last" without surrounding white space (an empty last name leaves no trailing space).
    QString name() const;
};

// The organization a member works for.
struct Organization {
    QString id;
    QString name;
    QString countryCode;
    Currency currency;
    // The IANA name of the organization's default zone.
    std::optional<QString> timeZone;
    VelmoraProduct product = VelmoraProduct::events;
};

enum class SessionKind { platformStaff, member };

// Who is signed in. Records of a session are plain values without equality: two sessions are the
// same only when they are the same answer of the server.
struct AuthSession {
    SessionUser user;
    // Absent for a member of the platform's own staff.
    std::optional<Organization> organization;
    // Absent exactly when `organization` is absent.
    std::optional<UserRole> role;
    // The server's name of a role this program does not know (`UserRole::unknown`).
    std::optional<QString> roleName;
    // Empty when `organization` is absent.
    QSet<PermissionKey> permissions;

    // Whether the member may use a module area: never without an organization; always for an
    // owner or admin (whatever the set says); otherwise by the permission set.
    bool can(PermissionKey key) const;
    // `can` as a plain function, for views that take the test that way (the dashboard).
    std::function<bool(PermissionKey)> permissionTest() const;

    bool isPlatformStaff() const { return !organization.has_value(); }
    SessionKind kind() const { return isPlatformStaff() ? SessionKind::platformStaff : SessionKind::member; }
};

} // namespace velmora

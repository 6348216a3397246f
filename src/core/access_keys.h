#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace velmora {

// A member's role in the organization. `unknown` stands for a role this client does not know.
enum class UserRole {
    owner,
    admin,
    sales,
    finance,
    operations,
    staff,
    unknown,
};

// One permission a session may hold, one per module area.
enum class PermissionKey {
    dashboard,
    calendar,
    bookings,
    customers,
    contracts,
    venues,
    catalog,
    events,
    tasks,
    resources,
    inventory,
    staff,
    payments,
    expenses,
    reports,
    settings,
    staffCompensation,
    payroll,
    quotations,
    projects,
    galleries,
};

// For sets of permissions (a session's grants).
inline size_t qHash(PermissionKey key, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(key), seed);
}

// Value names as written in code ("owner", "staffCompensation"); every value, in declaration order.
QString userRoleName(UserRole role);
QString permissionKeyName(PermissionKey key);
const QList<UserRole> &allUserRoles();
const QList<PermissionKey> &allPermissionKeys();
// The roles a picker offers: every role but `unknown`.
QList<UserRole> knownUserRoles();

} // namespace velmora

/*
 * Maps roles and permissions to names and lists purely by position. An enum value's number is the
 * index into a name table, and the lists of values come from counting through that same table, so
 * each table must match its enum in order and length.
 */
#include "core/access_keys.h"

namespace velmora {

namespace {
const QStringList &roleNames()
{
    static const QStringList names{
        QStringLiteral("owner"),      QStringLiteral("admin"), QStringLiteral("sales"),
        QStringLiteral("finance"),    QStringLiteral("operations"), QStringLiteral("staff"),
        QStringLiteral("unknown"),
    };
    return names;
}

const QStringList &permissionNames()
{
    // `staffCompensation` is enumerator 16 and finds its name at index 16; inserting a value in
    // only one of the two places shifts every name after it.
    static const QStringList names{
        QStringLiteral("dashboard"), QStringLiteral("calendar"),  QStringLiteral("bookings"),
        QStringLiteral("customers"), QStringLiteral("contracts"), QStringLiteral("venues"),
        QStringLiteral("catalog"),   QStringLiteral("events"),    QStringLiteral("tasks"),
        QStringLiteral("resources"), QStringLiteral("inventory"), QStringLiteral("staff"),
        QStringLiteral("payments"),  QStringLiteral("expenses"),  QStringLiteral("reports"),
        QStringLiteral("settings"),  QStringLiteral("staffCompensation"), QStringLiteral("payroll"),
        QStringLiteral("quotations"), QStringLiteral("projects"), QStringLiteral("galleries"),
    };
    return names;
}
} // namespace

QString userRoleName(UserRole role)
{
    // `value()` gives an empty string for an index outside the table, where `at()` would assert.
    return roleNames().value(int(role));
}

QString permissionKeyName(PermissionKey key)
{
    return permissionNames().value(int(key));
}

const QList<UserRole> &allUserRoles()
{
    static const QList<UserRole> roles = [] {
        QList<UserRole> all;
        for (int i = 0; i < roleNames().size(); ++i)
            all.append(UserRole(i));
        return all;
    }();
    return roles;
}

const QList<PermissionKey> &allPermissionKeys()
{
    static const QList<PermissionKey> keys = [] {
        QList<PermissionKey> all;
        // The table's length sets the end of the loop, so an enumerator added without a name would
        // be missing from this list.
        for (int i = 0; i < permissionNames().size(); ++i)
            all.append(PermissionKey(i));
        return all;
    }();
    return keys;
}

QList<UserRole> knownUserRoles()
{
    // Works on a copy: removing from it detaches it, and the shared static list keeps `unknown`.
    QList<UserRole> roles = allUserRoles();
    roles.removeAll(UserRole::unknown);
    return roles;
}

} // namespace velmora

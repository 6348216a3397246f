/*
 * Translates a wire identity into the session the rest of the program works with, using the shared
 * role and permission tables. The user is copied first, and the organization decides whether
 * anything more is filled in.
 */
#include "features/accounts/data/session_mapper.h"

#include "network/wire_tables.h"

namespace velmora {

AuthSession SessionMapper::toSession(const IdentityModel &identity) const
{
    const UserInfoModel &user = identity.user;
    AuthSession session;
    session.user = SessionUser{user.id,    user.firstName, user.lastName,           user.email,
                               user.phone, user.photoUrl,  user.mustChangePassword, user.staffId};
    // Returning here is what keeps role and permissions empty for such a user, so anything that
    // depends on an organization belongs below this line.
    if (!identity.organization)
        return session;

    const OrganizationInfoModel &organization = *identity.organization;
    session.organization = Organization{
        organization.id,
        organization.name,
        organization.countryCode,
        Currency{organization.currency.id, organization.currency.symbol, organization.currency.decimalPlaces},
        organization.defaultTimezone,
        organization.product ? velmoraProductFromCode(*organization.product) : VelmoraProduct::events};

    if (!user.rolePosition) {
        session.role = UserRole::staff;
    } else {
        session.role = userRoleWire().at(*user.rolePosition).value_or(UserRole::unknown);
        if (session.role == UserRole::unknown)
            session.roleName = user.unknownRoleName;
    }
    for (qint64 id : identity.permissionIds) {
        // An id missing from the table is passed over, so a permission this program does not know
        // does not spoil the sign-in.
        if (const std::optional<PermissionKey> key = permissionWire().at(id))
            session.permissions.insert(*key);
    }
    return session;
}

} // namespace velmora

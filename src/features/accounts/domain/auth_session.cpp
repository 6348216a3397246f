/*
 * Works out a session user's display name and what the member may use, from the session record
 * alone.
 */
#include "features/accounts/domain/auth_session.h"

namespace velmora {

QString SessionUser::name() const
{
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

bool AuthSession::can(PermissionKey key) const
{
    if (!organization)
        return false;
    if (role == UserRole::owner || role == UserRole::admin)
        return true;
    return permissions.contains(key);
}

std::function<bool(PermissionKey)> AuthSession::permissionTest() const
{
    // The lambda holds its own copy of the session, so it outlives this record.
    return [session = *this](PermissionKey key) { return session.can(key); };
}

} // namespace velmora

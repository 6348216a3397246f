#pragma once

#include "features/accounts/data/auth_wire_models.h"
#include "features/accounts/domain/auth_session.h"

namespace velmora {

// The server's identity as a session. Without an organization (platform staff) the session has no
// role, no role name and no permissions whatever the answer says; with one, a user without a role
// is `staff`, a position outside the known roles is `unknown` with the server's name, permission
// ids outside the known ones are skipped and repeats kept once; an organization without a product
// code belongs to `events`.
class SessionMapper {
public:
    AuthSession toSession(const IdentityModel &identity) const;
};

} // namespace velmora

#pragma once

// The redirect: before any page is shown, where the member may be at all. It decides on the update
// gate, the sign-in state and the target location alone, keeps nothing between runs, and the
// router runs it on every navigation and whenever the sign-in state or the gate changes.
//
//     appRedirect(state, RouteUri::parse("/bookings/b1?x=1"), UpdateGate::checking)
//         → "/?from=%2Fbookings%2Fb1%3Fx%3D1"

#include "features/accounts/domain/auth_state.h"
#include "features/app_update/presentation/update_gate_state.h"
#include "platform/routing/route_uri.h"

#include <QString>

#include <optional>

namespace velmora {

// The location to go to instead of `target`, or absent to go where it was asked. In this order:
// - the gate blocked: everything goes to "/update-required";
// - the gate checking: the splash "/" waits, with the target as its return target ("from");
// - the gate open: "/update-required" goes to "/"; "/account" is "/settings" with its query; the
//   public booking pages ("/book/…") stay whatever the sign-in state; the splash with a public page
//   as its return target goes there; then by the sign-in state:
//   - signed in: a forced password change keeps the member on "/change-password"; otherwise
//     "/change-password" goes home; the splash and the sign-in pages go to the return target or
//     home; a module not open to the member goes to "/no-access";
//   - signed out: the sign-in pages stay; after the member's own sign-out everything goes to
//     "/login"; otherwise to "/login" with the location they wanted as "from";
//   - restoring, or restore failed: the splash waits with the target as "from".
// Every check reads the target's canonical form (`RouteUri::canonical`, as the router hands it),
// so "/%76enues" is checked as the "/venues" the router shows.
std::optional<QString> appRedirect(const AuthState &state, const RouteUri &target, UpdateGate gate);

// The return target of `uri`: its query parameter "from" as written, when it begins with a single
// "/", parses as a location and its path (canonical: "/%6Cogin" is "/login") is neither "/" nor
// "/login". Absent otherwise. Whether
// the member may open it is decided when the redirect runs for it.
std::optional<QString> returnTargetOf(const RouteUri &uri);

// Whether `path` is one of the sign-in pages: "/login", "/sign-up", "/verify-email",
// "/forgot-password" ("/change-password" is not one).
bool isSignInPage(const QString &path);

} // namespace velmora

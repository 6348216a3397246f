#pragma once

// The program's router: the path table with the page of every route, and the redirect that runs
// before any page is shown.
//
//     Router &router = *container.read(routerProvider);
//     router.go(Routes::booking(id));

#include "platform/routing/router.h"
#include "platform/state/providers.h"

#include <memory>
#include <vector>

namespace velmora {

// The path table, in matching order. Top level: "/" (the splash), "/update-required", the sign-in
// pages and "/change-password", the public booking pages "/book/status/:token" and "/book/:code"
// (each appearing with a fade of 220 ms), then the signed-in frame (fading in too), holding one
// route per module in module order with its children (static children before a parameter), then
// "/more", "/my-work" (with "payslips/:payslipId"), "/notifications" and "/no-access", each shown
// inside the frame without a transition. Each module's own page gets a nested provider scope with
// its location's query as `pageQueryProvider`.
std::vector<RouteDef> appRoutes();

// The router, made once on first read (the root view reads it): it starts at "/dashboard", runs
// `appRedirect` with the current sign-in state and update gate on every navigation, runs it again
// for the current location whenever either changes, and shows the not-found page for a path that
// matches nothing. Released with its container.
extern const Provider<std::shared_ptr<Router>> routerProvider;

} // namespace velmora

#pragma once

// The account pages as the path table makes them, one builder a route:
//
//     RouteDef::page(Routes::login, buildLoginPage),
//     RouteDef::page(Routes::signUp, buildSignUpPage),
//     RouteDef::page(Routes::verifyEmail, buildVerifyEmailPage),
//     RouteDef::page(Routes::forgotPassword, buildForgotPasswordPage),
//     RouteDef::page(Routes::changePassword, buildChangePasswordPage),
//
// Each page reads its controllers from the container found above `host` and moves between the
// account pages with `accountNavigatorProvider`.

class QWidget;

namespace velmora {

struct RouteMatch;

QWidget *buildLoginPage(QWidget *host, const RouteMatch &match);
QWidget *buildSignUpPage(QWidget *host, const RouteMatch &match);
QWidget *buildVerifyEmailPage(QWidget *host, const RouteMatch &match);
QWidget *buildForgotPasswordPage(QWidget *host, const RouteMatch &match);
QWidget *buildChangePasswordPage(QWidget *host, const RouteMatch &match);

} // namespace velmora

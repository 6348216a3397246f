/*
 * Makes the page widget for each account route, passing `host` on to its constructor. Only the
 * login and e-mail verification builders use the route match, and they leave reading it to static
 * functions of the page classes. How a value travels in the route is therefore the page's concern,
 * not the builder's.
 */
#include "features/accounts/presentation/account_pages.h"

#include "features/accounts/presentation/change_password_page.h"
#include "features/accounts/presentation/forgot_password_page.h"
#include "features/accounts/presentation/login_page.h"
#include "features/accounts/presentation/sign_up_page.h"
#include "features/accounts/presentation/verify_email_page.h"
#include "platform/routing/route_table.h"

namespace velmora {

QWidget *buildLoginPage(QWidget *host, const RouteMatch &match)
{
    return new LoginPage(LoginPage::asksResetNotice(match), host);
}

QWidget *buildSignUpPage(QWidget *host, const RouteMatch &)
{
    return new SignUpPage(host);
}

QWidget *buildVerifyEmailPage(QWidget *host, const RouteMatch &match)
{
    return new VerifyEmailPage(VerifyEmailPage::emailOf(match), VerifyEmailPage::resendWaitOf(match), host);
}

QWidget *buildForgotPasswordPage(QWidget *host, const RouteMatch &)
{
    return new ForgotPasswordPage(host);
}

QWidget *buildChangePasswordPage(QWidget *host, const RouteMatch &)
{
    return new ChangePasswordPage(host);
}

} // namespace velmora

/*
 * Decides where a navigation may end by passing the target through the update gate, then the
 * public pages, then the sign-in state; the first rule that applies wins, so the order of the
 * checks is part of the behaviour. An absent result means "stay", and each rule must return it
 * once its own destination is reached, or the redirect would repeat. The wanted location travels
 * only in the "from" parameter, which is written by the two keeping helpers and read back by
 * returnTargetOf.
 */
#include "app/router/app_redirect.h"

#include "shared/navigation/routes.h"
#include "shared/navigation/app_module.h"

#include <QUrl>

namespace velmora {
namespace {

// "/?from=<the whole target, encoded>": the splash, keeping where the member wanted to go.
QString splashKeeping(const RouteUri &target)
{
    return Routes::splash + QStringLiteral("?from=") + encodeUriComponent(target.toString());
}

QString loginKeeping(const QString &returnTarget)
{
    return Routes::login + QStringLiteral("?from=") + encodeUriComponent(returnTarget);
}

// The forced password change is tested first, so it also overrides a return target:
// "/?from=%2Fvenues" leads to the password page.
std::optional<QString> signedIn(const AuthSession &session, const RouteUri &target)
{
    const QString &path = target.path();
    if (session.user.mustChangePassword) {
        if (path == Routes::changePassword)
            return std::nullopt;
        return Routes::changePassword;
    }
    // Once the change is no longer forced, the next run moves the member off this page.
    if (path == Routes::changePassword)
        return Routes::homeFor(session);
    if (path == Routes::splash || isSignInPage(path)) {
        if (const std::optional<QString> back = returnTargetOf(target))
            return back;
        return Routes::homeFor(session);
    }
    // A path that belongs to no module passes without an access check.
    const std::optional<AppModule> module = AppModule::forPath(path);
    if (module && !module->openTo(session))
        return Routes::noAccess;
    return std::nullopt;
}

std::optional<QString> signedOut(const SignedOut &state, const RouteUri &target)
{
    const QString &path = target.path();
    if (isSignInPage(path))
        return std::nullopt;
    if (state.byUser)
        return Routes::login;
    // On the splash the inner target is unwrapped, so "/?from=%2Fvenues" becomes
    // "/login?from=%2Fvenues" and not a login that returns to the splash.
    const std::optional<QString> back =
        path == Routes::splash ? returnTargetOf(target) : std::optional<QString>(target.toString());
    if (back)
        return loginKeeping(*back);
    return Routes::login;
}

} // namespace

bool isSignInPage(const QString &path)
{
    return path == Routes::login || path == Routes::signUp || path == Routes::verifyEmail
        || path == Routes::forgotPassword;
}

std::optional<QString> returnTargetOf(const RouteUri &uri)
{
    const std::optional<QString> from = uri.queryParameter(QStringLiteral("from"));
    // A leading "//" would be read as a host name, not as a path within the program.
    if (!from || !from->startsWith(QLatin1Char('/')) || from->startsWith(QStringLiteral("//")))
        return std::nullopt;
    if (!QUrl(*from, QUrl::StrictMode).isValid())
        return std::nullopt;
    const QString path = RouteUri::parse(*from).canonical().path();
    // Returning to the splash or login would only lead round in a circle.
    if (path == Routes::splash || path == Routes::login)
        return std::nullopt;
    return from;
}

std::optional<QString> appRedirect(const AuthState &state, const RouteUri &asked, UpdateGate gate)
{
    // The router hands canonical locations; made canonical here too (it changes nothing then), so
    // no caller can have a spelling checked other than the page it opens.
    const RouteUri target = asked.canonical();
    const QString &path = target.path();
    switch (gate) {
    case UpdateGate::blocked:
        if (path == Routes::updateRequired)
            return std::nullopt;
        return Routes::updateRequired;
    case UpdateGate::checking:
        if (path == Routes::splash)
            return std::nullopt;
        // The update page itself is not worth returning to, so no "from" is kept.
        if (path == Routes::updateRequired)
            return Routes::splash;
        return splashKeeping(target);
    case UpdateGate::open:
        break;
    }

    if (path == Routes::updateRequired)
        return Routes::splash;
    if (path == QStringLiteral("/account"))
        return target.withPath(AppModule(AppModule::settings).path()).toString();
    if (Routes::isClientPage(path))
        return std::nullopt;
    // A public link opened while the gate was checking waits on the splash; this releases it
    // without waiting for the session to be restored.
    if (path == Routes::splash) {
        const std::optional<QString> back = returnTargetOf(target);
        if (back && Routes::isClientPage(RouteUri::parse(*back).path()))
            return back;
    }

    if (const SignedIn *in = state.as<SignedIn>())
        return signedIn(in->session, target);
    if (const SignedOut *out = state.as<SignedOut>())
        return signedOut(*out, target);
    // Restoring, or the restore failed: the splash shows that, and keeps the target.
    if (path == Routes::splash)
        return std::nullopt;
    return splashKeeping(target);
}

} // namespace velmora

/*
 * Maps the server's reason codes to session ends and reads the sign-in state for callers and logs.
 * One table serves both code functions, so a row added there is known to both, while the names for
 * logs come from a separate switch that must be extended along with the enum.
 */
#include "features/accounts/domain/auth_state.h"

namespace velmora {

namespace {
constexpr std::pair<const char16_t *, SessionEnd> endCodes[] = {
    {u"ORGANIZATION_SUSPENDED", SessionEnd::organizationSuspended},
    {u"ACCOUNT_DISABLED", SessionEnd::accountDisabled},
    {u"WRONG_PRODUCT", SessionEnd::wrongProduct},
};
} // namespace

SessionEnd sessionEndFromCode(const std::optional<QString> &code)
{
    if (code) {
        for (const auto &[name, end] : endCodes) {
            // The match is exact, including case: "account_disabled" matches no row and ends up as
            // `expired`.
            if (*code == QStringView(name))
                return end;
        }
    }
    return SessionEnd::expired;
}

bool isSessionEndCode(const QString &code)
{
    // This holds only while no table row maps to `expired`; a code in such a row would count as
    // unknown here.
    return sessionEndFromCode(code) != SessionEnd::expired;
}

QString sessionEndName(SessionEnd end)
{
    switch (end) {
    case SessionEnd::expired: return QStringLiteral("expired");
    case SessionEnd::organizationSuspended: return QStringLiteral("organizationSuspended");
    case SessionEnd::accountDisabled: return QStringLiteral("accountDisabled");
    case SessionEnd::wrongProduct: return QStringLiteral("wrongProduct");
    }
    return {};
}

std::optional<AuthSession> AuthState::session() const
{
    if (const SignedIn *signedIn = as<SignedIn>())
        return signedIn->session;
    return std::nullopt;
}

QString AuthState::toString() const
{
    if (is<AuthRestoring>())
        return QStringLiteral("AuthRestoring");
    if (const SignedIn *signedIn = as<SignedIn>())
        return QStringLiteral("SignedIn(%1)").arg(signedIn->session.user.id);
    if (const SignedOut *out = as<SignedOut>())
        return QStringLiteral("SignedOut(end: %1, byUser: %2, accountDeleted: %3)")
            .arg(out->end ? sessionEndName(*out->end) : QStringLiteral("none"),
                 out->byUser ? QStringLiteral("true") : QStringLiteral("false"),
                 out->accountDeleted ? QStringLiteral("true") : QStringLiteral("false"));
    // The three other records have returned by now. A null failure is tolerated and gives
    // "AuthRestoreFailed()".
    const AuthRestoreFailed *failed = as<AuthRestoreFailed>();
    return QStringLiteral("AuthRestoreFailed(%1)")
        .arg(failed && failed->failure ? failed->failure->toString() : QString());
}

} // namespace velmora

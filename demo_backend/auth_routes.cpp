// Accounts: sign-in of the demo members (data/members.json), token refresh with rotation, the
// signed-in member's identity and sign-out.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"

namespace velmora::demo {

namespace {

QJsonObject identityOf(const DemoBackend &backend, const QString &memberId)
{
    for (const QJsonObject &member : backend.members()) {
        const QJsonObject identity = member.value(QStringLiteral("identity")).toObject();
        if (identity.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString() == memberId)
            return identity;
    }
    return {};
}

QJsonObject sessionAnswer(const DemoTokens &tokens, QJsonObject identity)
{
    identity.insert(QStringLiteral("access_token"), tokens.accessToken);
    identity.insert(QStringLiteral("refresh_token"), tokens.refreshToken);
    return identity;
}

} // namespace

void registerAuthRoutes(DemoBackend &backend)
{
    backend.route("POST", QStringLiteral("/auth/login"), [&backend](const DemoRequest &request) {
        const QJsonObject body = request.body();
        const QJsonValue email = body.value(QStringLiteral("email"));
        const QJsonValue password = body.value(QStringLiteral("password"));
        if (!email.isString() || email.toString().trimmed().isEmpty())
            return DemoReply::invalid(QStringLiteral("email"), QStringLiteral("Enter your e-mail address."));
        if (!password.isString() || password.toString().isEmpty())
            return DemoReply::invalid(QStringLiteral("password"), QStringLiteral("Enter your password."));
        for (const QJsonObject &member : backend.members()) {
            if (member.value(QStringLiteral("email")).toString().compare(email.toString().trimmed(), Qt::CaseInsensitive) != 0
                || member.value(QStringLiteral("password")).toString() != password.toString())
                continue;
            const QJsonObject identity = member.value(QStringLiteral("identity")).toObject();
            const QString memberId = identity.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
            return DemoReply::ok(sessionAnswer(backend.sessions().signIn(memberId), identity));
        }
        return DemoReply::error(401, QStringLiteral("INVALID_CREDENTIALS"),
                                QStringLiteral("The e-mail address or password is incorrect."));
    }, DemoAccess::anonymous);

    backend.route("POST", QStringLiteral("/auth/refresh"), [&backend](const DemoRequest &request) {
        const QJsonValue token = request.body().value(QStringLiteral("refresh_token"));
        if (!token.isString() || token.toString().isEmpty())
            return DemoReply::invalid(QStringLiteral("refresh_token"), QStringLiteral("A refresh token is required."));
        const auto outcome = backend.sessions().refresh(token.toString());
        if (const auto *refusal = std::get_if<DemoSessions::Refusal>(&outcome)) {
            if (*refusal == DemoSessions::Refusal::reused)
                return DemoReply::error(401, QStringLiteral("REFRESH_TOKEN_REUSED"),
                                        QStringLiteral("This session was ended for your security. Please sign in again."));
            return DemoReply::error(401, QStringLiteral("INVALID_REFRESH_TOKEN"),
                                    QStringLiteral("Your session has ended. Please sign in again."));
        }
        const DemoTokens &tokens = std::get<DemoTokens>(outcome);
        return DemoReply::ok(QJsonObject{{QStringLiteral("access_token"), tokens.accessToken},
                                         {QStringLiteral("refresh_token"), tokens.refreshToken}});
    }, DemoAccess::anonymous);

    backend.route("GET", QStringLiteral("/auth/me"), [&backend](const DemoRequest &request) {
        return DemoReply::ok(identityOf(backend, request.memberId));
    });

    // Sent without waiting by a signing-out client, with the token it held.
    backend.route("POST", QStringLiteral("/auth/logout"), [&backend](const DemoRequest &request) {
        const QString value = request.headers.value(QStringLiteral("Authorization")).value_or(QString());
        if (value.startsWith(QStringLiteral("Bearer ")))
            backend.sessions().signOut(value.mid(7));
        return DemoReply::ok();
    }, DemoAccess::anonymous);
}

} // namespace velmora::demo

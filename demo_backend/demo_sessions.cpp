/*
 * Keeps each sign-in as one numbered session and finds it by token through separate hashes for
 * access, refresh and already rotated refresh tokens. Signing in and refreshing write the session
 * and its hashes together, and `endSession` is the one place that takes a session out of all of
 * them. Expiry is only compared when a token is checked, so an expired session stays and can still
 * be refreshed.
 */
#include "demo_backend/demo_sessions.h"

#include <QRandomGenerator>

namespace velmora::demo {

namespace {
QString newToken(const char *kind)
{
    // 24 bytes are filled as six 32-bit words and become 32 base64 characters after the prefix.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(kind) + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding
                                                                          | QByteArray::OmitTrailingEquals));
}
} // namespace

DemoTokens DemoSessions::signIn(const QString &memberId)
{
    const int id = m_nextSession++;
    Session session{memberId, newToken("demo-access."), QDateTime::currentDateTimeUtc().addSecs(m_accessLifetime.count()),
                    newToken("demo-refresh.")};
    m_byAccess.insert(session.accessToken, id);
    m_byRefresh.insert(session.refreshToken, id);
    m_sessions.insert(id, session);
    return {session.accessToken, session.refreshToken};
}

std::variant<DemoTokens, DemoSessions::Refusal> DemoSessions::refresh(const QString &refreshToken)
{
    // Asked first: a rotated token is no longer in `m_byRefresh`, so it would pass for unknown and
    // its session would live on. Ending the session also forgets its rotated tokens, so a further
    // use of the same token is answered `unknown`.
    if (const auto rotated = m_rotated.constFind(refreshToken); rotated != m_rotated.constEnd()) {
        endSession(*rotated);
        return Refusal::reused;
    }
    const auto found = m_byRefresh.constFind(refreshToken);
    if (found == m_byRefresh.constEnd())
        return Refusal::unknown;
    // Copied out, because the removal below invalidates `found`.
    const int id = *found;
    Session &session = m_sessions[id];
    // The old tokens leave the hashes while the session still holds them; once overwritten they
    // could not be looked up to remove.
    m_byRefresh.remove(session.refreshToken);
    m_byAccess.remove(session.accessToken);
    m_rotated.insert(session.refreshToken, id);
    session.accessToken = newToken("demo-access.");
    session.refreshToken = newToken("demo-refresh.");
    session.accessExpiresAt = QDateTime::currentDateTimeUtc().addSecs(m_accessLifetime.count());
    m_byAccess.insert(session.accessToken, id);
    m_byRefresh.insert(session.refreshToken, id);
    m_refreshCount += 1;
    return DemoTokens{session.accessToken, session.refreshToken};
}

DemoSessions::AccessCheck DemoSessions::check(const QString &accessToken, QString *memberId) const
{
    const auto found = m_byAccess.constFind(accessToken);
    if (found == m_byAccess.constEnd())
        return AccessCheck::missing;
    const Session &session = m_sessions[*found];
    // The instant of expiry itself counts as expired, so `expireAccessTokens`, which sets it to
    // now, works at once.
    if (QDateTime::currentDateTimeUtc() >= session.accessExpiresAt)
        return AccessCheck::expired;
    if (memberId)
        *memberId = session.memberId;
    return AccessCheck::valid;
}

void DemoSessions::signOut(const QString &accessToken)
{
    const auto found = m_byAccess.constFind(accessToken);
    if (found != m_byAccess.constEnd())
        endSession(*found);
}

void DemoSessions::endMemberSessions(const QString &memberId, const QString &keepAccessToken)
{
    // Collected first, since `endSession` removes from the hash this loop walks.
    QList<int> ended;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (it->memberId == memberId && (keepAccessToken.isEmpty() || it->accessToken != keepAccessToken))
            ended.append(it.key());
    }
    for (int id : std::as_const(ended))
        endSession(id);
}

void DemoSessions::expireAccessTokens()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (Session &session : m_sessions)
        session.accessExpiresAt = now;
}

void DemoSessions::endSession(int id)
{
    const auto found = m_sessions.constFind(id);
    if (found == m_sessions.constEnd())
        return;
    // `found` points into `m_sessions`, so that entry is removed last.
    m_byAccess.remove(found->accessToken);
    m_byRefresh.remove(found->refreshToken);
    m_rotated.removeIf([id](const auto &entry) { return entry.value() == id; });
    m_sessions.remove(id);
}

} // namespace velmora::demo

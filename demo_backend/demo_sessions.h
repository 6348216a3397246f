#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace velmora::demo {

struct DemoTokens {
    QString accessToken;
    QString refreshToken;
};

// The demo backend's sessions: it issues an access token (valid for `accessLifetime`) and a
// refresh token per sign-in, and rotates both on every refresh. A refresh token works once; using
// a rotated one again ends its whole session, as a real server treats a stolen token.
class DemoSessions {
public:
    enum class Refusal { unknown, reused };
    enum class AccessCheck { valid, missing, expired };

    DemoTokens signIn(const QString &memberId);
    // New tokens for a refresh token, or why it is refused.
    std::variant<DemoTokens, Refusal> refresh(const QString &refreshToken);
    // The member of a valid access token.
    AccessCheck check(const QString &accessToken, QString *memberId = nullptr) const;
    // Ends the session of an access token (sign-out).
    void signOut(const QString &accessToken);
    // Ends every session of a member but the one of `keepAccessToken` (a password change signs the
    // other devices out; a reset or a deleted account all of them).
    void endMemberSessions(const QString &memberId, const QString &keepAccessToken = {});

    // Every access token in force stops working now (their refresh tokens still work).
    void expireAccessTokens();
    void setAccessLifetime(std::chrono::seconds lifetime) { m_accessLifetime = lifetime; }
    int refreshCount() const { return m_refreshCount; }

private:
    struct Session {
        QString memberId;
        QString accessToken;
        QDateTime accessExpiresAt;
        QString refreshToken;
    };
    void endSession(int id);

    QHash<int, Session> m_sessions;
    QHash<QString, int> m_byAccess;
    QHash<QString, int> m_byRefresh;
    QHash<QString, int> m_rotated; // refresh tokens already used, by session
    std::chrono::seconds m_accessLifetime{900};
    int m_nextSession = 1;
    int m_refreshCount = 0;
};

} // namespace velmora::demo

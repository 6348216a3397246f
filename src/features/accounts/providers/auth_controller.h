#pragma once

#include "features/accounts/domain/auth_state.h"
#include "features/accounts/domain/session_use_cases.h"
#include "platform/state/providers.h"

#include <QObject>

#include <memory>
#include <optional>

namespace velmora {

// Holds the program's sign-in state and moves it: the restore at start (and the splash page's
// retry), sign-in and sign-out, a session reloaded after changes, a session adopted from e-mail
// verification or a profile save, an account deleted, and the ends of sessions the server
// decided. Lives as long as the program.
//
// An answer that arrives after the controller was disposed is dropped. A restore's outcome is
// applied whatever the state became meanwhile; a reload (`refreshSession`) only while still
// signed in. An end the server reports while restoring (other than `expired`) is kept in
// `pendingEnd` and becomes the signed-out state's reason when the restore finds no session.
class AuthController final : public Notifier<AuthState> {
public:
    AuthController();
    ~AuthController() override;

    // `AuthRestoring`; subscribes to the expiry stream and schedules `restore` right after the
    // current step of the event loop.
    AuthState build(Ref ref) override;

    QCoro::Task<void> restore();
    // The failure of a refused sign-in; null when signed in (or when the controller went away).
    QCoro::Task<FailurePtr> signIn(SignInCredentials credentials);
    QCoro::Task<void> signOut();
    // Reloads the session (changed permissions, names, currency or zone reach every page).
    QCoro::Task<void> refreshSession();
    void adopt(AuthSession session);
    void accountDeleted();

    const std::optional<SessionEnd> &pendingEnd() const { return m_pendingEnd; }

private:
    void sessionEnded(SessionEnd end);

    // The context of the expiry subscription and of the scheduled restore: both end with the
    // controller.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<SessionEndStream> m_expiry;
    std::optional<SessionEnd> m_pendingEnd;
};

} // namespace velmora

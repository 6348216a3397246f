/*
 * Holds the sign-in state and moves it as sessions start, end and are reloaded. The first state is
 * `AuthRestoring`, and a scheduled `restore()` replaces it; ends reported by the expiry stream
 * reach `sessionEnded()`. The coroutines read their use case through `Ref`, wait for its result,
 * and set a state only if the controller is still mounted.
 */
#include "features/accounts/providers/auth_controller.h"

#include "features/accounts/providers/auth_providers.h"
#include "platform/async/event_loop.h"

namespace velmora {

AuthController::AuthController() : m_context(std::make_unique<QObject>()) {}

AuthController::~AuthController() = default;

AuthState AuthController::build(Ref ref)
{
    const WatchSessionExpiry watch = ref.watch(watchSessionExpiryProvider);
    m_expiry = watch.call();
    // The member keeps the stream alive for as long as the controller may listen, and disposal of
    // the provider cuts the connection even if `m_context` still exists.
    const QMetaObject::Connection subscription = QObject::connect(
        m_expiry.get(), &SessionEndStream::ended, m_context.get(), [this](SessionEnd end) { sessionEnded(end); });
    ref.onDispose([subscription] { QObject::disconnect(subscription); });

    // `restore()` reads and sets the state, so it must not run inside `build()`, whose return
    // value is the state it starts from.
    runAfterCurrentStep(m_context.get(), [this, ref] {
        if (ref.mounted())
            fireAndForget(restore(), QStringLiteral("restoring the session"));
    });
    return AuthRestoring{};
}

void AuthController::sessionEnded(SessionEnd end)
{
    if (state().is<SignedIn>()) {
        // The second flag is true in `signOut()` and `accountDeleted()`, the third only in
        // `accountDeleted()`.
        setState(SignedOut{end, false, false});
    } else if (state().is<AuthRestoring>() && end != SessionEnd::expired) {
        m_pendingEnd = end;
    }
}

QCoro::Task<void> AuthController::restore()
{
    // The copy lives in the coroutine frame, so `mounted()` can be asked after the wait without
    // touching the controller's members.
    const Ref ref = this->ref();
    m_pendingEnd.reset();
    if (!state().is<AuthRestoring>())
        setState(AuthRestoring{});
    const RestoreSession restoreSession = ref.read(restoreSessionProvider);
    const Result<std::optional<AuthSession>> result = co_await restoreSession.call();
    if (!ref.mounted())
        co_return;
    if (result.isErr())
        setState(AuthRestoreFailed{result.failure()});
    else if (result.value())
        setState(SignedIn{*result.value()});
    else
        setState(SignedOut{m_pendingEnd, false, false});
    m_pendingEnd.reset();
}

QCoro::Task<FailurePtr> AuthController::signIn(SignInCredentials credentials)
{
    const Ref ref = this->ref();
    const SignIn signIn = ref.read(signInProvider);
    const Result<AuthSession> result = co_await signIn.call(std::move(credentials));
    if (!ref.mounted())
        co_return FailurePtr();
    if (result.isErr())
        co_return result.failure();
    setState(SignedIn{result.value()});
    co_return FailurePtr();
}

QCoro::Task<void> AuthController::signOut()
{
    const Ref ref = this->ref();
    const SignOut signOut = ref.read(signOutProvider);
    co_await signOut.call();
    if (ref.mounted())
        setState(SignedOut{std::nullopt, true, false});
}

QCoro::Task<void> AuthController::refreshSession()
{
    const Ref ref = this->ref();
    const RestoreSession restoreSession = ref.read(restoreSessionProvider);
    const Result<std::optional<AuthSession>> result = co_await restoreSession.call();
    // A sign-out made while the answer was on its way is not undone, and a failed reload keeps the
    // session.
    if (!ref.mounted() || !state().is<SignedIn>() || result.isErr())
        co_return;
    // A successful answer without a session means that it has ended, unlike a failure, which
    // leaves the state alone.
    if (result.value())
        setState(SignedIn{*result.value()});
    else
        setState(SignedOut{SessionEnd::expired, false, false});
}

void AuthController::adopt(AuthSession session)
{
    setState(SignedIn{std::move(session)});
}

void AuthController::accountDeleted()
{
    setState(SignedOut{std::nullopt, true, true});
}

} // namespace velmora

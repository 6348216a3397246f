/*
 * Ties the offline copy to the sign-in and to the first page. `build` subscribes to the copy's
 * state and hands each sign-in state to `follow`, which starts or wipes the copy. A start is given
 * the future of a gate kept in `m_firstPass`, and the gate opens on whichever comes first: the
 * first page shown, a sign-out or the time limit.
 */
#include "shared/state/offline_copy_controller.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/offline_copy/providers/offline_copy_providers.h"
#include "platform/async/fire_and_forget.h"
#include "shared/state/first_page.h"
#include "shared/state/revision.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace velmora {

OfflineCopyState OfflineCopyController::build(Ref ref)
{
    const WatchOfflineCopy watch = ref.watch(watchOfflineCopyProvider);
    const QList<QMetaObject::Connection> connections = watch.call(
        [this](const OfflineCopyState &next) { setState(next); },
        [ref] {
            if (!ref.mounted())
                return;
            bumpRevisions(ref, {&bookingsRevisionProvider, &operationsRevisionProvider, &expensesRevisionProvider,
                                &venuesRevisionProvider, &payrollRevisionProvider, &requestsRevisionProvider});
        });
    // The callbacks hold `this` and belong to this build. Left connected, they would go on setting
    // the state beside those of a later build, or after the controller is gone.
    ref.onDispose([connections] {
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    });

    ref.listen(firstPageShownProvider, [this](bool shown) {
        if (shown)
            openFirstPassGate();
    });
    ref.listen(authControllerProvider, [this, ref](const AuthState &state) { follow(ref, state); });
    // Listening hears only later states: a session restored before the controller existed is
    // followed on the next turn, unless this build has ended by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, ref] {
        if (ref.mounted())
            follow(ref, ref.read(authControllerProvider));
    });
    // The callback reports later changes only through `setState`, so the state at this moment is
    // given as the first value.
    return watch.current();
}

void OfflineCopyController::follow(const Ref &ref, const AuthState &state)
{
    if (const SignedIn *signedIn = state.as<SignedIn>()) {
        if (!signedIn->session.organization)
            return;
        const StartOfflineCopy start = ref.read(startOfflineCopyProvider);
        fireAndForget(start.call({signedIn->session.user.id, signedIn->session.organization->id}, firstPassGate(ref)),
                      QStringLiteral("starting the offline copy"));
        return;
    }
    if (state.is<SignedOut>()) {
        // A start still waiting goes on to find itself wiped.
        openFirstPassGate();
        const WipeOfflineCopy wipe = ref.read(wipeOfflineCopyProvider);
        fireAndForget(wipe.call(), QStringLiteral("wiping the offline copy"));
    }
}

SharedFuture<Unit> OfflineCopyController::firstPassGate(const Ref &ref)
{
    // Starts made while a gate is still closed share it and its timer. An opened gate is not
    // reused, so a later sign-in gets a new one and waits for its own first page.
    if (m_firstPass && !m_firstPass->isCompleted())
        return m_firstPass->future();
    m_firstPass = std::make_shared<Completer<Unit>>();
    const SharedFuture<Unit> gate = m_firstPass->future();
    // The listener in `build` hears only a later change of the flag. A page already shown would
    // not be told again, so the new gate opens at once instead of waiting for the timer.
    if (ref.read(firstPageShownProvider)) {
        m_firstPass->complete(Unit{});
        return gate;
    }
    // The timer holds its gate weakly: once that gate has been replaced and released, the timer
    // finds nothing, and it cannot open the newer gate early.
    QTimer::singleShot(ref.read(offlineFirstPassLatestProvider), QCoreApplication::instance(),
                       [weak = std::weak_ptr<Completer<Unit>>(m_firstPass)] {
                           if (const std::shared_ptr<Completer<Unit>> gate = weak.lock())
                               gate->complete(Unit{});
                       });
    return gate;
}

void OfflineCopyController::openFirstPassGate()
{
    // There is no gate before the first start, so a page shown earlier opens nothing here;
    // `firstPassGate` reads the flag itself for that case.
    if (m_firstPass)
        m_firstPass->complete(Unit{});
}

const NotifierProvider<OfflineCopyController> offlineCopyProvider{{.name = "offlineCopyProvider"}};

// Reading the limit through a provider lets a scope override the wait; the constant's 10 seconds
// become 10000 ms here.
const Provider<std::chrono::milliseconds> offlineFirstPassLatestProvider{
    [](Ref) { return std::chrono::milliseconds(OfflineCopyController::firstPassLatest); },
    {.name = "offlineFirstPassLatestProvider"}};

} // namespace velmora

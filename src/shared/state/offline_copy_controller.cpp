#include "shared/state/offline_copy_controller.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/offline_copy/providers/offline_copy_providers.h"
#include "platform/async/fire_and_forget.h"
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
    ref.onDispose([connections] {
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    });

    ref.listen(authControllerProvider, [this, ref](const AuthState &state) { follow(ref, state); });
    // Listening hears only later states: a session restored before the controller existed is
    // followed on the next turn, unless this build has ended by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, ref] {
        if (ref.mounted())
            follow(ref, ref.read(authControllerProvider));
    });
    return watch.current();
}

void OfflineCopyController::follow(const Ref &ref, const AuthState &state) const
{
    if (const SignedIn *signedIn = state.as<SignedIn>()) {
        if (!signedIn->session.organization)
            return;
        const StartOfflineCopy start = ref.read(startOfflineCopyProvider);
        fireAndForget(start.call({signedIn->session.user.id, signedIn->session.organization->id}),
                      QStringLiteral("starting the offline copy"));
        return;
    }
    if (state.is<SignedOut>()) {
        const WipeOfflineCopy wipe = ref.read(wipeOfflineCopyProvider);
        fireAndForget(wipe.call(), QStringLiteral("wiping the offline copy"));
    }
}

const NotifierProvider<OfflineCopyController> offlineCopyProvider{{.name = "offlineCopyProvider"}};

} // namespace velmora

#pragma once

// The offline copy following the sign-in: `offlineCopyProvider` is whether pages are shown from the
// copy and since when it is current. The root view listens to it for the whole run, so the
// controller exists from start-up; the shell's banner frame shows its state.

#include "features/offline_copy/domain/offline_copy_repository.h"
#include "platform/async/shared_future.h"
#include "platform/state/providers.h"

#include <chrono>
#include <memory>

namespace velmora {

class AuthState;

// Follows `authControllerProvider`: a member signed in with an organization → the copy starts for
// that member in that organization (a repeat for the same member starts nothing); signed out → the
// copy is wiped. Restoring, a failed restore and a session without an organization change nothing.
// Neither call is awaited, and their failures are not reported. A session already signed in when
// the controller is made (restored at start-up) is caught on the next event-loop turn.
//
// The start's first pass (the whole snapshot) waits until the member's first page is painted
// (`firstPageShownProvider`), so the page's own reads are answered first; a first page that never
// tells (one that is not a page of loaded data) holds it back `firstPassLatest` at most (read
// through `offlineFirstPassLatestProvider`).
//
// When the backend is reachable again after an outage (the repository's damped return), the
// bookings, operations, expenses, venues, payroll and requests revisions are bumped once each, so
// the lists watching them reload; the booking-links revision is not.
class OfflineCopyController final : public Notifier<OfflineCopyState> {
public:
    static constexpr std::chrono::seconds firstPassLatest{10};

    OfflineCopyState build(Ref ref) override;

private:
    void follow(const Ref &ref, const AuthState &state);
    // What the next start's first pass waits for: the one still open, else a new one.
    SharedFuture<Unit> firstPassGate(const Ref &ref);
    void openFirstPassGate();

    std::shared_ptr<Completer<Unit>> m_firstPass;
};

extern const NotifierProvider<OfflineCopyController> offlineCopyProvider;
// The longest the first pass waits for the first page: `OfflineCopyController::firstPassLatest`.
extern const Provider<std::chrono::milliseconds> offlineFirstPassLatestProvider;

} // namespace velmora

#pragma once

// The offline copy following the sign-in: `offlineCopyProvider` is whether pages are shown from the
// copy and since when it is current. The root view listens to it for the whole run, so the
// controller exists from start-up; the shell's banner frame shows its state.

#include "features/offline_copy/domain/offline_copy_repository.h"
#include "platform/state/providers.h"

namespace velmora {

class AuthState;

// Follows `authControllerProvider`: a member signed in with an organization → the copy starts for
// that member in that organization (a repeat for the same member starts nothing); signed out → the
// copy is wiped. Restoring, a failed restore and a session without an organization change nothing.
// Neither call is awaited, and their failures are not reported. A session already signed in when
// the controller is made (restored at start-up) is caught on the next event-loop turn.
//
// When the backend is reachable again after an outage (the repository's damped return), the
// bookings, operations, expenses, venues, payroll and requests revisions are bumped once each, so
// the lists watching them reload; the booking-links revision is not.
class OfflineCopyController final : public Notifier<OfflineCopyState> {
public:
    OfflineCopyState build(Ref ref) override;

private:
    void follow(const Ref &ref, const AuthState &state) const;
};

extern const NotifierProvider<OfflineCopyController> offlineCopyProvider;

} // namespace velmora

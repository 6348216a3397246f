#pragma once

// What the signed-in frame reads beside its pages: the number of booking requests waiting for an
// answer, and whether pages are shown from the offline copy (offline_copy_controller.h).

#include "platform/state/providers.h"
#include "shared/state/offline_copy_controller.h"

namespace velmora {

// The booking requests waiting for an answer, asked of the server. 0, and no request, without a
// session that holds the bookings permission in an organization. It reloads when the requests
// revision is bumped and when the session's permission or organization changes; a failed count
// fails the provider. The shell shows it on the Requests entries, treats loading and failure as 0,
// and invalidates it in its news check.
extern const FutureProvider<int> pendingRequestsProvider;

} // namespace velmora

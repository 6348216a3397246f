#include "shared/state/shell_counts.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "shared/state/revision.h"

#include <utility>

namespace velmora {

namespace {

// Whether the session may see booking requests, and its organization: the count is asked again
// only when one of the two changes, never for a refreshed token of the same member.
using PendingAudience = std::pair<bool, std::optional<QString>>;

PendingAudience pendingAudienceOf(const std::optional<AuthSession> &session)
{
    if (!session || !session->organization)
        return {false, std::nullopt};
    return {session->can(PermissionKey::bookings), session->organization->id};
}

} // namespace

const FutureProvider<int> pendingRequestsProvider{
    [](Ref ref) -> QCoro::Task<int> {
        const PendingAudience audience = ref.watch(sessionProvider.select(&pendingAudienceOf));
        if (!audience.first || !audience.second)
            co_return 0;
        ref.watch(requestsRevisionProvider);
        const CountPendingRequests count = ref.watch(countPendingRequestsProvider);
        Result<int> counted = co_await count.call();
        co_return valueOrRaise(std::move(counted));
    },
    {.name = "pendingRequestsProvider", .autoDispose = true}};

} // namespace velmora

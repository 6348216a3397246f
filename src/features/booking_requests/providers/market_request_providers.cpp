/*
 * Defines the booking request repository provider, which has no value until it is bound elsewhere,
 * and five use case providers built from it.
 */
#include "features/booking_requests/providers/market_request_providers.h"

namespace velmora {

const Provider<std::shared_ptr<MarketRequestRepository>> marketRequestRepositoryProvider{
    Unbound{"MarketRequestRepository"}};

// Watching the repository ties each use case to it, and #provider turns the constant's name into
// the provider's own name.
#define VELMORA_MARKET_REQUEST_USE_CASE(provider, UseCase)                                                     \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(marketRequestRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_MARKET_REQUEST_USE_CASE(listMarketRequestsProvider, ListMarketRequests)
VELMORA_MARKET_REQUEST_USE_CASE(getMarketRequestProvider, GetMarketRequest)
VELMORA_MARKET_REQUEST_USE_CASE(acceptMarketRequestProvider, AcceptMarketRequest)
VELMORA_MARKET_REQUEST_USE_CASE(declineMarketRequestProvider, DeclineMarketRequest)
VELMORA_MARKET_REQUEST_USE_CASE(countPendingRequestsProvider, CountPendingRequests)

#undef VELMORA_MARKET_REQUEST_USE_CASE

} // namespace velmora

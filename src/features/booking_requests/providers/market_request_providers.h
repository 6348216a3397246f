#pragma once

// The booking request repository and use cases as providers. The repository is bound by the
// composition root (MarketRequestRepositoryImpl over the one RestMarketRequestRemoteDataSource,
// the shared OrganizationContext and MarketRequestMapper); each use case is made over it.

#include "features/booking_requests/domain/market_request_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("MarketRequestRepository").
extern const Provider<std::shared_ptr<MarketRequestRepository>> marketRequestRepositoryProvider;

extern const Provider<ListMarketRequests> listMarketRequestsProvider;
extern const Provider<GetMarketRequest> getMarketRequestProvider;
extern const Provider<AcceptMarketRequest> acceptMarketRequestProvider;
extern const Provider<DeclineMarketRequest> declineMarketRequestProvider;
extern const Provider<CountPendingRequests> countPendingRequestsProvider;

} // namespace velmora

/*
 * Holds the inbox's tab and venue choices and reads requests from the use cases, one page at a
 * time or singly by id. The choices and the requests revision are watched, so changing one of them
 * makes the inbox fetch again with a new filter.
 */
#include "features/booking_requests/presentation/request_state.h"

#include "features/booking_requests/providers/market_request_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

const NotifierProvider<Choice<RequestTab>> requestTabProvider{
    [] { return std::make_unique<Choice<RequestTab>>(RequestTab::all); },
    {.name = "requestTabProvider", .autoDispose = true}};

const NotifierProvider<Choice<std::optional<QString>>> requestVenueProvider{
    [] { return std::make_unique<Choice<std::optional<QString>>>(std::nullopt); },
    {.name = "requestVenueProvider", .autoDispose = true}};

QCoro::Task<Result<Paged<MarketRequest>>> RequestInbox::fetch(Ref ref, PageRequest request)
{
    ref.watch(requestsRevisionProvider);
    const RequestTab tab = ref.watch(requestTabProvider);
    const std::optional<QString> venue = ref.watch(requestVenueProvider);
    // Read rather than watched: the use case is just the tool for this fetch, not a reason to
    // start the list over.
    const ListMarketRequests list = ref.read(listMarketRequestsProvider);
    MarketRequestFilter filter;
    filter.statuses = requestTabStatuses(tab);
    filter.venueId = venue;
    return list.call(std::move(filter), request);
}

const AsyncNotifierProvider<RequestInbox> requestInboxProvider{{.name = "requestInboxProvider", .autoDispose = true}};

const FutureProviderFamily<MarketRequest, QString> marketRequestProvider{
    [](Ref ref, QString id) -> QCoro::Task<MarketRequest> {
        ref.watch(requestsRevisionProvider);
        keepForThisSession(ref);
        const GetMarketRequest get = ref.watch(getMarketRequestProvider);
        Result<MarketRequest> request = co_await get.call(id);
        // A failed Result is raised here, so the provider ends in its error state instead of
        // holding a value.
        co_return valueOrRaise(std::move(request));
    },
    {.name = "marketRequestProvider", .autoDispose = true}};

} // namespace velmora

#include "app/state/venue_scope.h"

#include "features/venues/presentation/venue_providers.h"

namespace velmora {

const FutureProvider<QList<VenueSummary>> venueOptionsProvider{
    [](Ref ref) -> QCoro::Task<QList<VenueSummary>> {
        const ListVenues list = ref.watch(listVenuesProvider);
        // Named first: GCC 12 mishandles a lambda made inside a co_await expression.
        PageFetch<VenueSummary> fetch = [list](PageRequest request) { return list.call(request); };
        Result<QList<VenueSummary>> venues = co_await allPages<VenueSummary>(std::move(fetch));
        co_return valueOrRaise(std::move(venues));
    },
    {.name = "venueOptionsProvider"}};

} // namespace velmora

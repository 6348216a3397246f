#pragma once

#include "features/booking_requests/data/market_request_mapper.h"
#include "features/booking_requests/data/market_request_remote_data_source.h"
#include "features/booking_requests/domain/market_request_repository.h"
#include "network/guard.h"
#include "network/organization_context.h"

#include <QHash>

#include <memory>

namespace velmora {

// The booking request repository over the REST data source, every call inside `guard`. A request
// is read in the zone of its venue (the organization's when the venue has none), amounts in the
// organization's currency; without one (nobody signed in) a read fails with the contract failure
// "No organization currency: not signed in.".
//
// The venue memory: reading one request, and the answers of accept and decline, remember the
// request's venue, so that an accept refused with a clash reads the conflicts in that venue's zone.
// Listing leaves it alone. Like the bookings' memory it belongs to one session: a clear of the
// organization context (sign-out, another organization) drops it, so nothing of one organization
// is kept for the next.
class MarketRequestRepositoryImpl final : public MarketRequestRepository {
public:
    MarketRequestRepositoryImpl(std::shared_ptr<const RestMarketRequestRemoteDataSource> remote,
                                std::shared_ptr<OrganizationContext> context, MarketRequestMapper mapper = {});

    QCoro::Task<Result<Paged<MarketRequest>>> listRequests(MarketRequestFilter filter, PageRequest page) override;
    QCoro::Task<Result<MarketRequest>> getRequest(QString id) override;
    QCoro::Task<Result<AcceptedRequest>> accept(QString id, AcceptRequestInput input) override;
    QCoro::Task<Result<MarketRequest>> decline(QString id, DeclineRequestInput input) override;
    QCoro::Task<Result<int>> pendingCount() override;

    // The venue remembered for a request in this session; none when it was not read since sign-in.
    std::optional<QString> rememberedVenue(const QString &requestId) const;

    // The slot conflicts of a 409, read in `zone`: the list under the error's "conflicts", or under
    // its "details" object's "conflicts" (servers place it either way). A list of the wrong shape
    // leaves the failure without details rather than losing the conflict failure itself.
    static ConflictDetails conflictsIn(const WireZone &zone);

    // Request id → venue id, for the context's generation it was filled in.
    struct VenueMemory {
        int generation = 0;
        QHash<QString, QString> venues;
    };
    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestMarketRequestRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        MarketRequestMapper mapper;
        std::shared_ptr<VenueMemory> memory;
    };

private:
    Parts m_parts;
};

} // namespace velmora

#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/booking_requests/domain/market_request.h"

#include <QCoro/QCoroTask>

namespace velmora {

// The booking requests of the organization: listed, read, accepted, declined and counted. Every
// operation gives a failure instead of throwing.
class MarketRequestRepository {
public:
    virtual ~MarketRequestRepository() = default;

    virtual QCoro::Task<Result<Paged<MarketRequest>>> listRequests(MarketRequestFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<MarketRequest>> getRequest(QString id) = 0;
    virtual QCoro::Task<Result<AcceptedRequest>> accept(QString id, AcceptRequestInput input) = 0;
    // The declined request.
    virtual QCoro::Task<Result<MarketRequest>> decline(QString id, DeclineRequestInput input) = 0;
    // The number of requests waiting for an answer.
    virtual QCoro::Task<Result<int>> pendingCount() = 0;
};

} // namespace velmora

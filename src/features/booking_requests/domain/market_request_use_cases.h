/*
 * Puts a thin callable layer between callers and the request repository: each operation is a small
 * object over a shared repository pointer, and `call` hands back a task. Listing, reading and
 * counting forward their arguments directly, while the two answers are defined in the source file
 * because they validate first.
 */
#pragma once

#include "features/booking_requests/domain/market_request_repository.h"

#include <memory>

namespace velmora {

// The booking request use cases, one class per operation; accept and decline check their input
// first and give the `ValidationFailure` without a request.

class MarketRequestUseCase {
public:
    explicit MarketRequestUseCase(std::shared_ptr<MarketRequestRepository> repository)
        : m_repository(std::move(repository))
    {
    }

protected:
    // Shared ownership lets a use case be copied into a lambda and still keep the repository
    // alive. It must not be null, as `call` uses it unchecked.
    std::shared_ptr<MarketRequestRepository> m_repository;
};

class ListMarketRequests : public MarketRequestUseCase {
public:
    using MarketRequestUseCase::MarketRequestUseCase;
    QCoro::Task<Result<Paged<MarketRequest>>> call(MarketRequestFilter filter, PageRequest page) const
    {
        return m_repository->listRequests(std::move(filter), page);
    }
};

class GetMarketRequest : public MarketRequestUseCase {
public:
    using MarketRequestUseCase::MarketRequestUseCase;
    QCoro::Task<Result<MarketRequest>> call(QString id) const { return m_repository->getRequest(std::move(id)); }
};

class AcceptMarketRequest : public MarketRequestUseCase {
public:
    using MarketRequestUseCase::MarketRequestUseCase;
    QCoro::Task<Result<AcceptedRequest>> call(QString id, AcceptRequestInput input) const;
};

// Refused input comes back as a task too, so callers await both outcomes alike.
class DeclineMarketRequest : public MarketRequestUseCase {
public:
    using MarketRequestUseCase::MarketRequestUseCase;
    QCoro::Task<Result<MarketRequest>> call(QString id, DeclineRequestInput input) const;
};

class CountPendingRequests : public MarketRequestUseCase {
public:
    using MarketRequestUseCase::MarketRequestUseCase;
    QCoro::Task<Result<int>> call() const { return m_repository->pendingCount(); }
};

} // namespace velmora

/*
 * Validates the two answers to a booking request before they reach the repository, so refused
 * input causes no repository call.
 */
#include "features/booking_requests/domain/market_request_use_cases.h"

namespace velmora {

namespace {

// `call` is a plain function, so a refusal needs this coroutine to become a task; the failure is
// moved into its frame.
template <typename T>
QCoro::Task<Result<T>> requestAnswerRefused(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

} // namespace

QCoro::Task<Result<AcceptedRequest>> AcceptMarketRequest::call(QString id, AcceptRequestInput input) const
{
    if (ValidationFailurePtr failure = input.validate())
        return requestAnswerRefused<AcceptedRequest>(std::move(failure));
    return m_repository->accept(std::move(id), std::move(input));
}

QCoro::Task<Result<MarketRequest>> DeclineMarketRequest::call(QString id, DeclineRequestInput input) const
{
    if (ValidationFailurePtr failure = input.validate())
        return requestAnswerRefused<MarketRequest>(std::move(failure));
    return m_repository->decline(std::move(id), std::move(input));
}

} // namespace velmora

/*
 * Checks a visitor's choice, and for sending the contact details too, before the repository is
 * asked for anything. A failed check comes back as the task's failure and the repository is not
 * called; otherwise the arguments are moved on to it.
 */
#include "features/public_booking/domain/public_booking_use_cases.h"

namespace velmora {

namespace {

// A small coroutine of its own, because the callers are plain functions that return the
// repository's task and so cannot `co_return` a failure themselves.
template <typename T>
QCoro::Task<Result<T>> publicBookingRefused(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

// The choice checked against the offered hall it names (against nothing when the link offers no
// such hall).
ValidationFailurePtr choiceFailure(const PublicBookingLink &link, const ClientChoice &choice)
{
    const std::optional<std::pair<OfferedVenue, OfferedHall>> found = link.hall(choice.hallId);
    return choice.validate(found ? std::optional<OfferedHall>(found->second) : std::nullopt);
}

} // namespace

QCoro::Task<Result<Quote>> EstimateChoice::call(PublicBookingLink link, ClientChoice choice) const
{
    if (ValidationFailurePtr failure = choiceFailure(link, choice))
        return publicBookingRefused<Quote>(std::move(failure));
    return m_repository->quote(std::move(link), std::move(choice));
}

QCoro::Task<Result<SentRequest>> SendClientRequest::call(PublicBookingLink link, ClientChoice choice,
                                                         ClientDetails details) const
{
    if (ValidationFailurePtr failure = choiceFailure(link, choice))
        return publicBookingRefused<SentRequest>(std::move(failure));
    // The choice is checked first, so when both are wrong only the choice's failure comes back.
    if (ValidationFailurePtr failure = details.validate())
        return publicBookingRefused<SentRequest>(std::move(failure));
    return m_repository->send(std::move(link), std::move(choice), std::move(details));
}

} // namespace velmora

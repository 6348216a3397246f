/*
 * Checks the input of a create or an update before the repository is called. A refusal comes back
 * as a task as well, so the caller awaits both outcomes in the same way.
 */
#include "features/booking_links/domain/booking_link_use_cases.h"

namespace velmora {

namespace {

// Needed because the `call` methods are plain functions: this coroutine wraps a failure known at
// once in the task type they return.
QCoro::Task<Result<BookingLink>> bookingLinkRefused(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

} // namespace

QCoro::Task<Result<BookingLink>> CreateBookingLink::call(NewBookingLink link) const
{
    if (ValidationFailurePtr failure = link.validate())
        return bookingLinkRefused(std::move(failure));
    return m_repository->createLink(std::move(link));
}

QCoro::Task<Result<BookingLink>> UpdateBookingLink::call(QString id, BookingLinkChanges changes) const
{
    if (ValidationFailurePtr failure = changes.validate())
        return bookingLinkRefused(std::move(failure));
    return m_repository->updateLink(std::move(id), changes);
}

} // namespace velmora

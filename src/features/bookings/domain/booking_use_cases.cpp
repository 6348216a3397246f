/*
 * Puts the domain checks in front of the repository's requests. Each `call` here validates its
 * input first and returns either a ready failure or the repository's own task. None of them is a
 * coroutine itself, so the checks run during the call, before any task is awaited. Arguments are
 * taken by value and moved on only after the checks have read them.
 */
#include "features/bookings/domain/booking_use_cases.h"

namespace velmora {

namespace {

// `T` has to be named by the caller, as it cannot be deduced from the failure. The by-value
// parameter lives in the coroutine's frame.
template <typename T>
QCoro::Task<Result<T>> refused(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

} // namespace

QCoro::Task<Result<Quote>> QuoteBooking::call(BookingRequest draft, std::optional<QString> bookingId) const
{
    // Narrower than `validate`: a draft without a customer or event type can already be priced.
    if (ValidationFailurePtr failure = draft.quoteFailure())
        return refused<Quote>(std::move(failure));
    return m_repository->quote(std::move(draft), std::move(bookingId));
}

QCoro::Task<Result<Booking>> SaveBooking::call(BookingRequest draft, bool commit, std::optional<QString> bookingId,
                                               std::optional<BookableSpace> space) const
{
    // No limits are passed, so the notice and the last bookable day are not checked here.
    if (ValidationFailurePtr failure = draft.validate(space))
        return refused<Booking>(std::move(failure));
    // Presence alone decides: an id that is present but empty still means an update.
    if (bookingId)
        return m_repository->updateBooking(std::move(*bookingId), std::move(draft));
    return m_repository->createBooking(std::move(draft), commit);
}

QCoro::Task<Result<Booking>> RecordDeposit::call(Booking booking, DepositInput input) const
{
    if (ValidationFailurePtr failure =
            validateDeposit(input, booking.balance, booking.depositOutstanding, m_clock->today()))
        return refused<Booking>(std::move(failure));
    return m_repository->recordDeposit(std::move(booking.id), std::move(input));
}

QCoro::Task<Result<Booking>> RecordPayment::call(Booking booking, PaymentInput input) const
{
    if (ValidationFailurePtr failure = validatePayment(input, booking.balance, m_clock->today()))
        return refused<Booking>(std::move(failure));
    return m_repository->recordPayment(std::move(booking.id), std::move(input));
}

QCoro::Task<Result<Booking>> RefundPayment::call(Booking booking, PaymentInput input) const
{
    // The fallback zero takes the currency of the paid amount, so the ceiling is in the booking's
    // own currency.
    const Money ceiling = booking.refundOutstanding.value_or(Money::zero(booking.paid.currency()));
    if (ValidationFailurePtr failure = validatePayment(input, ceiling, m_clock->today(), true))
        return refused<Booking>(std::move(failure));
    return m_repository->refund(std::move(booking.id), std::move(input));
}

QCoro::Task<Result<Booking>> CancelBooking::call(QString bookingId, QString reason) const
{
    if (ValidationFailurePtr failure = validateCancellationReason(reason))
        return refused<Booking>(std::move(failure));
    return m_repository->cancel(std::move(bookingId), reason.trimmed());
}

QCoro::Task<Result<Booking>> UpdatePaymentPlan::call(Booking booking, QList<PlanItem> rows) const
{
    if (ValidationFailurePtr failure = validatePlan(rows, booking.window.date, booking.totals.total))
        return refused<Booking>(std::move(failure));
    return m_repository->updatePlan(std::move(booking.id), std::move(rows));
}

} // namespace velmora

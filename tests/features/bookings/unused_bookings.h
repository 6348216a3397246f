/*
 * Each override ignores its arguments and hands back the failure of one shared helper, differing
 * only in the payload type it names. That failure is an ordinary Result, not an exception or an
 * assertion, so a call the test did not expect shows up only where its result is checked.
 */
#pragma once

// A booking repository whose every call fails "NOT_USED": test fakes derive from it and answer
// only the calls their test makes.

#include "features/bookings/domain/booking_repository.h"

namespace velmora::test {

class UnusedBookings : public BookingRepository {
public:
    // co_return makes the body a coroutine, which wraps the Result in the Task; a plain return of
    // the Result would not do that.
    QCoro::Task<Result<Quote>> quote(BookingRequest, std::optional<QString>) override { co_return unused<Quote>(); }
    QCoro::Task<Result<Booking>> createBooking(BookingRequest, bool) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> updateBooking(QString, BookingRequest) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> getBooking(QString) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Paged<BookingSummary>>> listBookings(BookingFilter, PageRequest) override
    {
        co_return unused<Paged<BookingSummary>>();
    }
    QCoro::Task<Result<QList<BookableSpace>>> bookableSpaces(QString, std::optional<QString>) override
    {
        co_return unused<QList<BookableSpace>>();
    }
    QCoro::Task<Result<Booking>> extendHold(QString) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> commit(QString) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> recordDeposit(QString, DepositInput) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> cancel(QString, QString) override { co_return unused<Booking>(); }
    QCoro::Task<Result<CancellationPreview>> previewCancellation(QString) override
    {
        co_return unused<CancellationPreview>();
    }
    QCoro::Task<Result<Booking>> recordPayment(QString, PaymentInput) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> refund(QString, PaymentInput) override { co_return unused<Booking>(); }
    QCoro::Task<Result<Booking>> updatePlan(QString, QList<PlanItem>) override { co_return unused<Booking>(); }

protected:
    // T stands only in the return type and cannot be deduced, so callers name the payload, as in
    // unused<Quote>(), without the Result around it. Derived fakes can call it too.
    template <typename T>
    static Result<T> unused()
    {
        // The failure converts to Result<T> without a T being built.
        return Err{UnknownFailure::make(QStringLiteral("NOT_USED"))};
    }
};

} // namespace velmora::test

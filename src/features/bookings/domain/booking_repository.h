#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/quote.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Drafts priced and saved, bookings read, listed and moved through their lifecycle. Every
// operation gives a failure instead of throwing. The writes that can clash with other bookings
// (create, update, extend hold, commit, cancel, deposit) give a `ConflictFailure` whose details
// are the `QList<SlotConflict>` the server refused them for.
class BookingRepository {
public:
    virtual ~BookingRepository() = default;

    virtual QCoro::Task<Result<Quote>> quote(BookingRequest request, std::optional<QString> bookingId) = 0;
    virtual QCoro::Task<Result<Booking>> createBooking(BookingRequest request, bool commit) = 0;
    virtual QCoro::Task<Result<Booking>> updateBooking(QString id, BookingRequest request) = 0;
    virtual QCoro::Task<Result<Booking>> getBooking(QString id) = 0;
    virtual QCoro::Task<Result<Paged<BookingSummary>>> listBookings(BookingFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<QList<BookableSpace>>> bookableSpaces(QString venueId,
                                                                    std::optional<QString> bookingId) = 0;
    virtual QCoro::Task<Result<Booking>> extendHold(QString id) = 0;
    virtual QCoro::Task<Result<Booking>> commit(QString id) = 0;
    virtual QCoro::Task<Result<Booking>> recordDeposit(QString id, DepositInput input) = 0;
    // `reason` is sent trimmed.
    virtual QCoro::Task<Result<Booking>> cancel(QString id, QString reason) = 0;
    virtual QCoro::Task<Result<CancellationPreview>> previewCancellation(QString id) = 0;
    virtual QCoro::Task<Result<Booking>> recordPayment(QString id, PaymentInput input) = 0;
    virtual QCoro::Task<Result<Booking>> refund(QString id, PaymentInput input) = 0;
    virtual QCoro::Task<Result<Booking>> updatePlan(QString id, QList<PlanItem> rows) = 0;
};

} // namespace velmora

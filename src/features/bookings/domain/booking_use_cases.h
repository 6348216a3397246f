#pragma once

#include "core/clock.h"
#include "features/bookings/domain/booking_repository.h"

#include <memory>
#include <optional>

namespace velmora {

// The booking use cases, one class per operation. Those with something to check check it first
// and give the `ValidationFailure` without a request; otherwise they give the repository's result
// unchanged. The money use cases check the paid day against the clock's today (with the
// organization clock: the organization's business day).

class BookingUseCase {
public:
    explicit BookingUseCase(std::shared_ptr<BookingRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<BookingRepository> m_repository;
};

class BookingMoneyUseCase : public BookingUseCase {
public:
    BookingMoneyUseCase(std::shared_ptr<BookingRepository> repository, std::shared_ptr<const Clock> clock)
        : BookingUseCase(std::move(repository)), m_clock(std::move(clock)) {}

protected:
    std::shared_ptr<const Clock> m_clock;
};

// Prices a draft; a draft without a space, a day, a slot or a guest fails "sessionId" required.
class QuoteBooking : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Quote>> call(BookingRequest draft, std::optional<QString> bookingId) const;
};

// Creates a booking (no id; held, or committed with `commit`) or updates one (the flag unused),
// after `BookingRequest::validate`, against the space when one is given.
class SaveBooking : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Booking>> call(BookingRequest draft, bool commit, std::optional<QString> bookingId,
                                      std::optional<BookableSpace> space) const;
};

class LoadBookableSpaces : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<QList<BookableSpace>>> call(QString venueId, std::optional<QString> bookingId) const
    {
        return m_repository->bookableSpaces(std::move(venueId), std::move(bookingId));
    }
};

class GetBooking : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Booking>> call(QString bookingId) const { return m_repository->getBooking(std::move(bookingId)); }
};

class ListBookings : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Paged<BookingSummary>>> call(BookingFilter filter, PageRequest page) const
    {
        return m_repository->listBookings(std::move(filter), page);
    }
};

class ExtendHold : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Booking>> call(QString bookingId) const { return m_repository->extendHold(std::move(bookingId)); }
};

class CommitBooking : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Booking>> call(QString bookingId) const { return m_repository->commit(std::move(bookingId)); }
};

// `validateDeposit` against the booking's balance, its deposit outstanding and today.
class RecordDeposit : public BookingMoneyUseCase {
public:
    using BookingMoneyUseCase::BookingMoneyUseCase;
    QCoro::Task<Result<Booking>> call(Booking booking, DepositInput input) const;
};

// `validatePayment` with the booking's balance as the ceiling.
class RecordPayment : public BookingMoneyUseCase {
public:
    using BookingMoneyUseCase::BookingMoneyUseCase;
    QCoro::Task<Result<Booking>> call(Booking booking, PaymentInput input) const;
};

// `validatePayment` with the refund outstanding as the ceiling (zero when the booking has none)
// and the note required.
class RefundPayment : public BookingMoneyUseCase {
public:
    using BookingMoneyUseCase::BookingMoneyUseCase;
    QCoro::Task<Result<Booking>> call(Booking booking, PaymentInput input) const;
};

// `validateCancellationReason`; the reason is sent trimmed.
class CancelBooking : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Booking>> call(QString bookingId, QString reason) const;
};

class PreviewCancellation : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<CancellationPreview>> call(QString bookingId) const
    {
        return m_repository->previewCancellation(std::move(bookingId));
    }
};

// `validatePlan` with the booking's event day and its quote total.
class UpdatePaymentPlan : public BookingUseCase {
public:
    using BookingUseCase::BookingUseCase;
    QCoro::Task<Result<Booking>> call(Booking booking, QList<PlanItem> rows) const;
};

} // namespace velmora

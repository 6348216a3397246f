#pragma once

#include "features/bookings/data/booking_mapper.h"
#include "features/bookings/data/booking_remote_data_source.h"
#include "features/bookings/domain/booking_repository.h"
#include "network/organization_context.h"

#include <QHash>

#include <memory>

namespace velmora {

// The booking repository over the REST data source. Times are read and written in the zone each
// call needs: a booking's day and times, an hourly draft's times and the conflicts of a refused
// write in the zone of the booking's venue; paid days in the organization's zone. Amounts are read
// in the currency the organization context holds when the answer arrives; without one (nobody
// signed in) a read fails with the contract failure "No organization currency: not signed in.".
//
// The venue memory: every booking answer records which venue the booking belongs to, so that an
// action on a booking (extend hold, commit, cancel, deposit) reads a refusal's conflicts in that
// venue's zone. A booking not read since sign-in runs with no venue (the organization's zone). The
// memory belongs to one session: it is dropped when the organization context is cleared (sign-out,
// a session without an organization), which bumps the context's generation.
class BookingRepositoryImpl final : public BookingRepository {
public:
    BookingRepositoryImpl(std::shared_ptr<const RestBookingRemoteDataSource> remote,
                          std::shared_ptr<OrganizationContext> context, BookingMapper mapper = {});

    QCoro::Task<Result<Quote>> quote(BookingRequest request, std::optional<QString> bookingId) override;
    QCoro::Task<Result<Booking>> createBooking(BookingRequest request, bool commit) override;
    QCoro::Task<Result<Booking>> updateBooking(QString id, BookingRequest request) override;
    QCoro::Task<Result<Booking>> getBooking(QString id) override;
    QCoro::Task<Result<Paged<BookingSummary>>> listBookings(BookingFilter filter, PageRequest page) override;
    QCoro::Task<Result<QList<BookableSpace>>> bookableSpaces(QString venueId,
                                                            std::optional<QString> bookingId) override;
    QCoro::Task<Result<Booking>> extendHold(QString id) override;
    QCoro::Task<Result<Booking>> commit(QString id) override;
    QCoro::Task<Result<Booking>> recordDeposit(QString id, DepositInput input) override;
    QCoro::Task<Result<Booking>> cancel(QString id, QString reason) override;
    QCoro::Task<Result<CancellationPreview>> previewCancellation(QString id) override;
    QCoro::Task<Result<Booking>> recordPayment(QString id, PaymentInput input) override;
    QCoro::Task<Result<Booking>> refund(QString id, PaymentInput input) override;
    QCoro::Task<Result<Booking>> updatePlan(QString id, QList<PlanItem> rows) override;

    // The venue remembered for a booking in this session; none when it was not read since sign-in.
    std::optional<QString> rememberedVenue(const QString &bookingId) const;

    // Booking id → venue id, for the context's generation it was filled in.
    struct VenueMemory {
        int generation = 0;
        QHash<QString, QString> venues;
    };
    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestBookingRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        BookingMapper mapper;
        std::shared_ptr<VenueMemory> memory;
    };

private:
    QCoro::Task<Result<Booking>> act(QString id, QString action, QJsonObject body);
    QCoro::Task<Result<Booking>> pay(QString id, QString action, PaymentInput input);

    Parts m_parts;
};

} // namespace velmora

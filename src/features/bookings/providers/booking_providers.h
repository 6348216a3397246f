#pragma once

// The booking repository and the booking use cases as providers. The repository is bound by the
// composition root (BookingRepositoryImpl over the one RestBookingRemoteDataSource, the
// organization context and BookingMapper); each use case is made over it, the money use cases
// with `clockProvider`'s clock.

#include "features/bookings/domain/booking_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("BookingRepository").
extern const Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider;

extern const Provider<QuoteBooking> quoteBookingProvider;
extern const Provider<SaveBooking> saveBookingProvider;
extern const Provider<LoadBookableSpaces> loadBookableSpacesProvider;
extern const Provider<GetBooking> getBookingProvider;
extern const Provider<ListBookings> listBookingsProvider;
extern const Provider<ExtendHold> extendHoldProvider;
extern const Provider<CommitBooking> commitBookingProvider;
extern const Provider<RecordDeposit> recordDepositProvider;
extern const Provider<RecordPayment> recordPaymentProvider;
extern const Provider<RefundPayment> refundPaymentProvider;
extern const Provider<CancelBooking> cancelBookingProvider;
extern const Provider<PreviewCancellation> previewCancellationProvider;
extern const Provider<UpdatePaymentPlan> updatePaymentPlanProvider;

} // namespace velmora

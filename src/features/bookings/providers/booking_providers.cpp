/*
 * Defines the providers that build each booking use case from the repository provider, some also
 * from the clock. Two macros hold the two constructor shapes, and both are undefined again at the
 * end.
 */
#include "features/bookings/providers/booking_providers.h"

#include "platform/state/clock_provider.h"

namespace velmora {

const Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider{Unbound{"BookingRepository"}};

// The provider's name is the stringized variable name, so the two can't drift apart. The semicolon
// is part of the macro, which is why the uses below have none.
#define VELMORA_BOOKING_USE_CASE(provider, UseCase)                                                 \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(bookingRepositoryProvider)); }, \
                                     {.name = #provider}};
// The clock is looked up inside the lambda, when a use case is made, so defining these globals
// doesn't read a provider defined elsewhere.
#define VELMORA_BOOKING_MONEY_USE_CASE(provider, UseCase)                                           \
    const Provider<UseCase> provider{                                                               \
        [](Ref ref) { return UseCase(ref.watch(bookingRepositoryProvider), ref.watch(clockProvider)); }, \
        {.name = #provider}};

VELMORA_BOOKING_USE_CASE(quoteBookingProvider, QuoteBooking)
VELMORA_BOOKING_USE_CASE(saveBookingProvider, SaveBooking)
VELMORA_BOOKING_USE_CASE(loadBookableSpacesProvider, LoadBookableSpaces)
VELMORA_BOOKING_USE_CASE(getBookingProvider, GetBooking)
VELMORA_BOOKING_USE_CASE(listBookingsProvider, ListBookings)
VELMORA_BOOKING_USE_CASE(extendHoldProvider, ExtendHold)
VELMORA_BOOKING_USE_CASE(commitBookingProvider, CommitBooking)
VELMORA_BOOKING_MONEY_USE_CASE(recordDepositProvider, RecordDeposit)
VELMORA_BOOKING_MONEY_USE_CASE(recordPaymentProvider, RecordPayment)
VELMORA_BOOKING_MONEY_USE_CASE(refundPaymentProvider, RefundPayment)
VELMORA_BOOKING_USE_CASE(cancelBookingProvider, CancelBooking)
VELMORA_BOOKING_USE_CASE(previewCancellationProvider, PreviewCancellation)
VELMORA_BOOKING_USE_CASE(updatePaymentPlanProvider, UpdatePaymentPlan)

#undef VELMORA_BOOKING_USE_CASE
#undef VELMORA_BOOKING_MONEY_USE_CASE

} // namespace velmora

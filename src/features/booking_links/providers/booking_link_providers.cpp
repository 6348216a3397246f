/*
 * Declares the repository provider as an unbound slot and makes the four use case providers over
 * it through one macro, each taking its repository from `ref.watch`.
 */
#include "features/booking_links/providers/booking_link_providers.h"

namespace velmora {

const Provider<std::shared_ptr<BookingLinkRepository>> bookingLinkRepositoryProvider{Unbound{"BookingLinkRepository"}};

// `#provider` turns the variable's identifier into the provider's name, so the two can't drift
// apart.
#define VELMORA_BOOKING_LINK_USE_CASE(provider, UseCase)                                                   \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(bookingLinkRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_BOOKING_LINK_USE_CASE(listBookingLinksProvider, ListBookingLinks)
VELMORA_BOOKING_LINK_USE_CASE(createBookingLinkProvider, CreateBookingLink)
VELMORA_BOOKING_LINK_USE_CASE(updateBookingLinkProvider, UpdateBookingLink)
VELMORA_BOOKING_LINK_USE_CASE(deleteBookingLinkProvider, DeleteBookingLink)

#undef VELMORA_BOOKING_LINK_USE_CASE

} // namespace velmora

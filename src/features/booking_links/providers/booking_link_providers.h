#pragma once

// The booking link repository and use cases as providers. The repository is bound by the
// composition root (BookingLinkRepositoryImpl over the one RestBookingLinkRemoteDataSource and
// BookingLinkMapper); each use case is made over it.

#include "features/booking_links/domain/booking_link_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("BookingLinkRepository").
extern const Provider<std::shared_ptr<BookingLinkRepository>> bookingLinkRepositoryProvider;

extern const Provider<ListBookingLinks> listBookingLinksProvider;
extern const Provider<CreateBookingLink> createBookingLinkProvider;
extern const Provider<UpdateBookingLink> updateBookingLinkProvider;
extern const Provider<DeleteBookingLink> deleteBookingLinkProvider;

} // namespace velmora

#pragma once

// What the booking link screens share: the one controller through which a new link is made.

#include "features/booking_links/domain/booking_link.h"
#include "kit/state/submit_controller.h"
#include "platform/state/providers.h"

namespace velmora {

// Makes links one at a time (a second press while one is made is not run); on success it bumps
// `bookingLinksRevisionProvider`, so the lists of links reload.
class BookingLinkEditor final : public SubmitController {
public:
    // The made link; its failure is also kept in `state().failure`.
    QCoro::Task<Outcome<BookingLink>> create(NewBookingLink link);
};

// Released with the sheet that reads it: a new sheet starts with no failure.
extern const NotifierProvider<BookingLinkEditor> bookingLinkEditorProvider;

} // namespace velmora

#pragma once

// The one controller of the answers to a booking request: accepting one (a hold, or a booking
// awaiting its deposit) and declining one. The accept and decline sheets show its busy flag and
// the failure of its last write.

#include "features/booking_requests/domain/market_request.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

namespace velmora {

// One answer at a time: an answer asked for while another runs is not run (and gives none).
// - accept: on success, once the current frame is drawn, the requests revision and then the
//   bookings revision are bumped (the request, the inbox, the waiting count and the calendar reload).
// - decline: on success the requests revision is bumped at once.
// - A refusal with a conflict (the hall taken, the request answered or expired meanwhile) bumps the
//   requests revision, so that the request and the inbox show the server's state; the failure stays
//   for the sheet to show.
class RequestActions final : public SubmitController {
public:
    QCoro::Task<Outcome<AcceptedRequest>> accept(MarketRequest request, AcceptRequestInput input);
    QCoro::Task<Outcome<MarketRequest>> decline(MarketRequest request, DeclineRequestInput input);
};

// Released when no sheet watches it, which drops the last failure: a sheet opened again starts
// without a banner.
extern const NotifierProvider<RequestActions> requestActionsProvider;

// Whether `failure` is the server's refusal of an accept because the hall is taken at that time.
bool isBookingClash(const FailurePtr &failure);
// The clashes to show in the accept sheet: those the refusal listed after a clash, else the
// request's own.
QList<SlotConflict> shownConflicts(const MarketRequest &request, const FailurePtr &failure);

} // namespace velmora

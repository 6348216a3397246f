#pragma once

// The requests pages' state: the inbox's tab and venue, the paged inbox, and one request as its
// page shows it.

#include "features/booking_requests/domain/market_request.h"
#include "features/booking_requests/presentation/request_labels.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <optional>

namespace velmora {

// The selected tab; starts at All each time the page makes it.
extern const NotifierProvider<Choice<RequestTab>> requestTabProvider;
// The selected venue's id; starts at every venue (none) each time the page makes it.
extern const NotifierProvider<Choice<std::optional<QString>>> requestVenueProvider;

// The inbox: 30 requests a page, of the tab's statuses and the chosen venue, every channel; from
// page 1 again on a change of tab or venue or a bump of the requests revision.
class RequestInbox final : public PagedList<MarketRequest> {
protected:
    QCoro::Task<Result<Paged<MarketRequest>>> fetch(Ref ref, PageRequest request) override;
};

// Released with the page.
extern const AsyncNotifierProvider<RequestInbox> requestInboxProvider;

// One request by id, read once and kept; read again on a bump of the requests revision (an
// answer, a refused answer). Kept only while the member and organization it was read for are
// signed in: a change of either lets it go, so the next session never sees it; nobody signed in is
// asked nothing.
extern const FutureProviderFamily<MarketRequest, QString> marketRequestProvider;

} // namespace velmora

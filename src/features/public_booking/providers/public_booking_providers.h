#pragma once

// The public booking repository and use cases as providers. The repository is bound by the
// composition root (PublicBookingRepositoryImpl over the one RestPublicBookingRemoteDataSource,
// with an empty zone table); each use case is made over it.

#include "features/public_booking/domain/public_booking_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("PublicBookingRepository").
extern const Provider<std::shared_ptr<PublicBookingRepository>> publicBookingRepositoryProvider;

extern const Provider<OpenBookingLink> openBookingLinkProvider;
extern const Provider<LoadLinkItems> loadLinkItemsProvider;
extern const Provider<LoadHallCalendar> loadHallCalendarProvider;
extern const Provider<EstimateChoice> estimateChoiceProvider;
extern const Provider<SendClientRequest> sendClientRequestProvider;
extern const Provider<LoadRequestStatus> loadRequestStatusProvider;

} // namespace velmora

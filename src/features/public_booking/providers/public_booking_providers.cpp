/*
 * Defines the provider of the booking repository, which starts unbound, and one provider per use
 * case, each building its use case over the repository it watches. The header's extern
 * declarations give these constants external linkage, so a new provider has to be declared there
 * too.
 */
#include "features/public_booking/providers/public_booking_providers.h"

namespace velmora {

const Provider<std::shared_ptr<PublicBookingRepository>> publicBookingRepositoryProvider{
    Unbound{"PublicBookingRepository"}};

// The stringized identifier becomes the provider's name, so renaming a provider renames both.
#define VELMORA_PUBLIC_BOOKING_USE_CASE(provider, UseCase)                                                      \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(publicBookingRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_PUBLIC_BOOKING_USE_CASE(openBookingLinkProvider, OpenBookingLink)
VELMORA_PUBLIC_BOOKING_USE_CASE(loadLinkItemsProvider, LoadLinkItems)
VELMORA_PUBLIC_BOOKING_USE_CASE(loadHallCalendarProvider, LoadHallCalendar)
VELMORA_PUBLIC_BOOKING_USE_CASE(estimateChoiceProvider, EstimateChoice)
VELMORA_PUBLIC_BOOKING_USE_CASE(sendClientRequestProvider, SendClientRequest)
VELMORA_PUBLIC_BOOKING_USE_CASE(loadRequestStatusProvider, LoadRequestStatus)

#undef VELMORA_PUBLIC_BOOKING_USE_CASE

} // namespace velmora

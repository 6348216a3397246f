/*
 * Defines the repository provider and builds each use case from whatever repository it yields, so
 * binding that one provider serves them all.
 */
#include "features/halls/providers/hall_providers.h"

namespace velmora {

// The header's extern declarations give these const objects external linkage; without them each
// would be local to this file.
const Provider<std::shared_ptr<HallRepository>> hallRepositoryProvider{Unbound{"HallRepository"}};

// The stringized first argument becomes the provider's name, so listHallsProvider is named
// "listHallsProvider".
#define VELMORA_HALL_USE_CASE(provider, UseCase)                                                    \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(hallRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_HALL_USE_CASE(listHallsProvider, ListHalls)
VELMORA_HALL_USE_CASE(getHallProvider, GetHall)
VELMORA_HALL_USE_CASE(saveHallProvider, SaveHall)
VELMORA_HALL_USE_CASE(deleteHallProvider, DeleteHall)
VELMORA_HALL_USE_CASE(updateHallGalleryProvider, UpdateHallGallery)
VELMORA_HALL_USE_CASE(listCombinedSpacesProvider, ListCombinedSpaces)
VELMORA_HALL_USE_CASE(saveCombinedSpaceProvider, SaveCombinedSpace)
VELMORA_HALL_USE_CASE(deleteCombinedSpaceProvider, DeleteCombinedSpace)

#undef VELMORA_HALL_USE_CASE

} // namespace velmora

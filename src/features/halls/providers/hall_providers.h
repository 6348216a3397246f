#pragma once

// The hall repository and the hall use cases as providers. The repository is bound by the
// composition root (HallRepositoryImpl over the one RestHallRemoteDataSource, the organization
// context and HallMapper); the use cases are made over it on first use.

#include "features/halls/domain/hall_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("HallRepository").
extern const Provider<std::shared_ptr<HallRepository>> hallRepositoryProvider;

extern const Provider<ListHalls> listHallsProvider;
extern const Provider<GetHall> getHallProvider;
extern const Provider<SaveHall> saveHallProvider;
extern const Provider<DeleteHall> deleteHallProvider;
extern const Provider<UpdateHallGallery> updateHallGalleryProvider;
extern const Provider<ListCombinedSpaces> listCombinedSpacesProvider;
extern const Provider<SaveCombinedSpace> saveCombinedSpaceProvider;
extern const Provider<DeleteCombinedSpace> deleteCombinedSpaceProvider;

} // namespace velmora

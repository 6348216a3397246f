#pragma once

// The venue repository and the venue use cases as providers. The repository is bound by the
// composition root (VenueRepositoryImpl over the one RestVenueRemoteDataSource, the organization
// context and VenueMapper); the use cases are made over it on first use.

#include "features/venues/domain/venue_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("VenueRepository").
extern const Provider<std::shared_ptr<VenueRepository>> venueRepositoryProvider;

extern const Provider<ListVenues> listVenuesProvider;
extern const Provider<GetVenue> getVenueProvider;
extern const Provider<SaveVenue> saveVenueProvider;
extern const Provider<DeleteVenue> deleteVenueProvider;
extern const Provider<UpdateVenueGallery> updateVenueGalleryProvider;

} // namespace velmora

/*
 * Makes the venue use cases over the repository held by venueRepositoryProvider. Each factory
 * watches that provider, so a changed binding leads to new use cases, and the repository has to be
 * bound before one of them is first read.
 */
#include "features/venues/providers/venue_providers.h"

namespace velmora {

// Carries a name in place of a factory, as nothing here can build a repository.
const Provider<std::shared_ptr<VenueRepository>> venueRepositoryProvider{Unbound{"VenueRepository"}};

const Provider<ListVenues> listVenuesProvider{
    [](Ref ref) { return ListVenues(ref.watch(venueRepositoryProvider)); }, {.name = "listVenuesProvider"}};
const Provider<GetVenue> getVenueProvider{
    [](Ref ref) { return GetVenue(ref.watch(venueRepositoryProvider)); }, {.name = "getVenueProvider"}};
const Provider<SaveVenue> saveVenueProvider{
    [](Ref ref) { return SaveVenue(ref.watch(venueRepositoryProvider)); }, {.name = "saveVenueProvider"}};
const Provider<DeleteVenue> deleteVenueProvider{
    [](Ref ref) { return DeleteVenue(ref.watch(venueRepositoryProvider)); }, {.name = "deleteVenueProvider"}};
const Provider<UpdateVenueGallery> updateVenueGalleryProvider{
    [](Ref ref) { return UpdateVenueGallery(ref.watch(venueRepositoryProvider)); },
    {.name = "updateVenueGalleryProvider"}};

} // namespace velmora

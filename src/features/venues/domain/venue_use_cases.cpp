/*
 * Puts local checks before the repository's writes: a profile or gallery that fails them comes
 * back as an error with `changed` false.
 */
#include "features/venues/domain/venue_use_cases.h"

namespace velmora {

QCoro::Task<VenueWrite> SaveVenue::call(VenueProfile profile, std::optional<QString> id,
                                        std::optional<VenueProfile> previous) const
{
    if (ValidationFailurePtr failure = profile.validate())
        co_return VenueWrite{Err{failure}, false};
    if (!id) {
        Result<Venue> created = co_await m_repository->createVenue(std::move(profile));
        // Read before `created` is moved into the answer. Creating takes one request, so success
        // and `changed` agree.
        const bool changed = created.isOk();
        co_return VenueWrite{std::move(created), changed};
    }
    // Passed on untouched, because a failed update may still have `changed` set.
    VenueWrite updated = co_await m_repository->updateVenue(*id, std::move(profile), std::move(previous));
    co_return updated;
}

QCoro::Task<VenueWrite> UpdateVenueGallery::call(QString venueId, QList<MediaItem> photos) const
{
    Result<QStringList> ids = galleryMediaIds(photos, galleryMaxPhotos);
    if (ids.isErr())
        co_return VenueWrite{Err{ids.failure()}, false};
    // The ids are moved out only after the error check above.
    VenueWrite written = co_await m_repository->setGallery(std::move(venueId), std::move(ids).value());
    co_return written;
}

} // namespace velmora

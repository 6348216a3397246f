#pragma once

#include "core/media_item.h"
#include "features/venues/domain/venue_repository.h"

#include <QList>

#include <memory>

namespace velmora {

// The most photos a gallery holds.
inline constexpr int galleryMaxPhotos = 30;

// One page of the organization's venues.
class ListVenues {
public:
    explicit ListVenues(std::shared_ptr<VenueRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<VenueSummary>>> call(PageRequest request, std::optional<QString> search = {}) const
    {
        return m_repository->listVenues(request, std::move(search));
    }

private:
    std::shared_ptr<VenueRepository> m_repository;
};

// One venue with its opening hours.
class GetVenue {
public:
    explicit GetVenue(std::shared_ptr<VenueRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Venue>> call(QString id) const { return m_repository->getVenue(std::move(id)); }

private:
    std::shared_ptr<VenueRepository> m_repository;
};

// Creates a venue (no id) or updates one; the profile is validated first and an invalid one is
// refused without a request.
class SaveVenue {
public:
    explicit SaveVenue(std::shared_ptr<VenueRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<VenueWrite> call(VenueProfile profile, std::optional<QString> id = {},
                                 std::optional<VenueProfile> previous = {}) const;

private:
    std::shared_ptr<VenueRepository> m_repository;
};

class DeleteVenue {
public:
    explicit DeleteVenue(std::shared_ptr<VenueRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->deleteVenue(std::move(id)); }

private:
    std::shared_ptr<VenueRepository> m_repository;
};

// Sets a venue's photos in their order; more than 30 is refused ("mediaIds", tooMany) without a
// request.
class UpdateVenueGallery {
public:
    explicit UpdateVenueGallery(std::shared_ptr<VenueRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<VenueWrite> call(QString venueId, QList<MediaItem> photos) const;

private:
    std::shared_ptr<VenueRepository> m_repository;
};

} // namespace velmora

#pragma once

#include "features/venues/data/venue_mapper.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "features/venues/domain/venue_repository.h"
#include "network/data_exception.h"
#include "network/organization_context.h"

#include <memory>
#include <optional>

namespace velmora {

// The venue repository over the REST data source. Every venue it reads has its zone recorded in
// the organization context before it is mapped, so that other features see a venue's new zone as
// soon as it was read or saved.
class VenueRepositoryImpl final : public VenueRepository {
public:
    VenueRepositoryImpl(std::shared_ptr<const RestVenueRemoteDataSource> remote,
                        std::shared_ptr<OrganizationContext> context, VenueMapper mapper = {});

    QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest request, std::optional<QString> search) override;
    QCoro::Task<Result<Venue>> getVenue(QString id) override;
    QCoro::Task<Result<Venue>> createVenue(VenueProfile profile) override;
    QCoro::Task<VenueWrite> updateVenue(QString id, VenueProfile profile, std::optional<VenueProfile> previous) override;
    QCoro::Task<Result<Unit>> deleteVenue(QString id) override;
    QCoro::Task<VenueWrite> setGallery(QString id, QStringList mediaIds) override;

    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestVenueRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        VenueMapper mapper;
    };

private:
    Parts m_parts;
};

// A validation error of one day placed on that day's row of the form: a 422 whose field the
// locator turned into a wire day (and maybe a sub-field) gets the field
// "opening_hours.<weekday>[.<sub-field>]", which the guard turns into "openingHours.<weekday>…".
// Any other status, no day or a day outside 0 to 6 leaves the exception as it is.
ApiException onDayRow(const ApiException &exception, std::optional<int> wireDay, std::optional<QString> subField);
// The locator of a create: "opening_hours.<n>[.<sub-field>]" names the n-th posted day, which is
// wire day n.
ApiException onCreatedDay(const ApiException &exception);

} // namespace velmora

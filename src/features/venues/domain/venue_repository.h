#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/venues/domain/venue.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The outcome of a venue write. A write of several requests can fail after its first request has
// already changed the venue on the server (the profile saved, then a day refused; the gallery
// saved, then the hours not read back): `changed` says so, and the editor then refreshes what
// shows the venue before it shows the failure. Every `Ok` has `changed` set.
struct VenueWrite {
    Result<Venue> result;
    bool changed = false;
};

// The organization's venues with their opening hours. Every operation runs inside the network
// guard and gives a failure instead of throwing; every venue read records its zone in the
// organization context.
class VenueRepository {
public:
    virtual ~VenueRepository() = default;

    // One page of the venue list, in the server's order; `search` matches names and cities.
    virtual QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest request,
                                                                std::optional<QString> search) = 0;
    // The venue with its opening hours (both requests at once).
    virtual QCoro::Task<Result<Venue>> getVenue(QString id) = 0;
    // One request creates the venue with its seven days; the venue carries the hours as sent.
    virtual QCoro::Task<Result<Venue>> createVenue(VenueProfile profile) = 0;
    // The profile first, then only the days that changed; the venue carries the hours as the
    // server then holds them. `previous` is the profile as it was loaded.
    virtual QCoro::Task<VenueWrite> updateVenue(QString id, VenueProfile profile,
                                                std::optional<VenueProfile> previous) = 0;
    virtual QCoro::Task<Result<Unit>> deleteVenue(QString id) = 0;
    // The photos in this order (the first is the cover), then the venue read back with its hours.
    virtual QCoro::Task<VenueWrite> setGallery(QString id, QStringList mediaIds) = 0;
};

} // namespace velmora

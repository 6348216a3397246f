#pragma once

#include "features/venues/data/venue_models.h"
#include "network/api_client.h"
#include "network/organization_context.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The venue endpoints: "/venues" and a venue's opening hours under "/settings/opening-hours".
// Ids go into paths as one percent-encoded segment. Every call throws the data layer's exceptions;
// the repository's guard turns them into failures. It is also the organization context's
// venue-zone loader (`zones`).
class RestVenueRemoteDataSource final : public VenueZoneLoader {
public:
    explicit RestVenueRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/venues" with "search" (when given), "page" and "per_page": the venues under "venues"
    // and the page meta.
    QCoro::Task<VenuePage> list(PageRequest request, std::optional<QString> search = std::nullopt) const;
    // GET "/venues/<id>": the venue under "venue".
    QCoro::Task<VenueModel> get(QString id) const;
    // POST "/venues".
    QCoro::Task<VenueModel> create(QJsonObject body) const;
    // PATCH "/venues/<id>" with a profile body or the gallery body {"media_ids"}.
    QCoro::Task<VenueModel> update(QString id, QJsonObject body) const;
    // DELETE "/venues/<id>"; the answer is not read.
    QCoro::Task<void> remove(QString id) const;
    // GET "/settings/opening-hours?venue_id=…": the rows under "opening_hours", in the server's
    // order; rows of a day outside the seven are dropped.
    QCoro::Task<QList<OpeningHourModel>> openingHours(QString venueId) const;
    // PATCH "/settings/opening-hours/<wire day>?venue_id=…": the row under "opening_hour"; a row of
    // an unknown day fails with "Unknown day of the week.".
    QCoro::Task<OpeningHourModel> updateOpeningHour(QString venueId, int wireDay, QJsonObject body) const;

    // Every venue's zone: the list read 100 a page through `allPages` up to the page meta's last
    // page, at most 20 pages (`PageCap::first`: a longer list gives the zones of its first 2,000). Only "id" and "timezone" are read: a venue without a zone (null, missing or
    // empty) is entered without one instead of failing the load. A failed page fails the load
    // with its exception, unguarded (the organization context hands it on).
    QCoro::Task<VenueZoneNames> zones() override;

    static constexpr int zoneMaxPages = 20;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

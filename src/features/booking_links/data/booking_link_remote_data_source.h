#pragma once

#include "core/paging.h"
#include "features/booking_links/data/booking_link_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The "/booking-links" endpoints. A link id goes into a path as one percent-encoded segment (a
// "/" or a blank stays inside it); an empty id is refused with a ContractException before any
// request. One link is read from "data.booking_link".
class RestBookingLinkRemoteDataSource {
public:
    using LinkPage = std::pair<QList<BookingLinkModel>, PageMeta>;

    explicit RestBookingLinkRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/booking-links" with the filter's query, "page" and "per_page": the links under
    // "booking_links" and the page meta.
    QCoro::Task<LinkPage> list(ApiQuery query, PageRequest page) const;
    // POST "/booking-links".
    QCoro::Task<BookingLinkModel> create(QJsonObject body) const;
    // PATCH "/booking-links/{id}".
    QCoro::Task<BookingLinkModel> update(QString id, QJsonObject body) const;
    // DELETE "/booking-links/{id}".
    QCoro::Task<void> remove(QString id) const;

    // The message of a request for a link without an id.
    static const QString emptyLinkId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

#pragma once

#include "core/paging.h"
#include "features/booking_requests/data/market_request_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The "/booking-requests" endpoints. A request id goes into a path as one percent-encoded segment;
// an empty id is refused with a ContractException before any request. One request is read from
// "data.booking_request".
class RestMarketRequestRemoteDataSource {
public:
    using RequestPage = std::pair<QList<MarketRequestModel>, PageMeta>;
    struct Accepted {
        MarketRequestModel request;
        QString bookingId;
        QString bookingReference;
    };

    explicit RestMarketRequestRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/booking-requests" with the query, "page" and "per_page": the requests under
    // "booking_requests" and the page meta.
    QCoro::Task<RequestPage> list(ApiQuery query, PageRequest page) const;
    // GET "/booking-requests/{id}".
    QCoro::Task<MarketRequestModel> get(QString id) const;
    // POST "/booking-requests/{id}/accept": the request, and the booking's "id" and "reference"
    // under "booking".
    QCoro::Task<Accepted> accept(QString id, QJsonObject body) const;
    // POST "/booking-requests/{id}/decline".
    QCoro::Task<MarketRequestModel> decline(QString id, QJsonObject body) const;
    // GET "/booking-requests/pending-count": the integer "pending_count" of the data object.
    QCoro::Task<int> pendingCount() const;

    // The message of a request for a booking request without an id.
    static const QString emptyRequestId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

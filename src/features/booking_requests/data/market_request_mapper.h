#pragma once

#include "features/booking_requests/data/market_request_models.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

// Wire ↔ domain for booking requests. Holds nothing.
class MarketRequestMapper {
public:
    // The record: the event window and the conflicts in `zone` (the request's venue's), the
    // estimated total from major units in `currency`; every other value as read.
    MarketRequest toDomain(const MarketRequestModel &model, const WireZone &zone, const Currency &currency) const;
    // "customer_id" and "hold_hours" only when given, "commit": true only when set; {} with none.
    QJsonObject acceptToJson(const AcceptRequestInput &input) const;
    // {"reason": the trimmed reason} when there is one, else {}.
    QJsonObject declineToJson(const DeclineRequestInput &input) const;
    // "status" and "channel": the sorted numbers of the values that have one, joined by ","; a key
    // with none, and "venue_id" without a venue, is left out.
    ApiQuery filterToQuery(const MarketRequestFilter &filter) const;
};

} // namespace velmora

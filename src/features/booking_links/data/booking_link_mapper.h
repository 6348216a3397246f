#pragma once

#include "features/booking_links/data/booking_link_models.h"
#include "network/api_client.h"

#include <QJsonObject>

namespace velmora {

// Wire ↔ domain for booking links. Holds nothing.
class BookingLinkMapper {
public:
    // The record; the expiry in local time.
    BookingLink toDomain(const BookingLinkModel &model) const;
    // "kind" (its number), "venue_id" and "hall_id" when set; then for a general link "name"
    // trimmed when not blank, and nothing else; for any other kind "customer_id" when set, each
    // contact text trimmed when not blank, and "valid_days" always.
    QJsonObject newLinkToJson(const NewBookingLink &link) const;
    // {"is_active": the flag}
    QJsonObject changesToJson(const BookingLinkChanges &changes) const;
    // "kind" and "status": the numbers of the values that have one, sorted and joined by ","; a key
    // with none is left out.
    ApiQuery filterToQuery(const BookingLinkFilter &filter) const;
};

} // namespace velmora

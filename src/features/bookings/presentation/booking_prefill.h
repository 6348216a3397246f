#pragma once

// What a new booking starts from when it is opened from a link: the query of "/bookings/new".

#include "features/bookings/domain/booking_request.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

namespace velmora {

struct BookingPrefill {
    std::optional<QString> customer;
    std::optional<SpaceRef> space; // only when both the kind and the id are given
    std::optional<QDate> date;
    std::optional<QString> session;

    // Keys "customer", "space_kind" ("hall" or "combined"), "space", "date" (YYYY-MM-DD, a real
    // day) and "session". A malformed date, an unknown kind or a space without its kind give a
    // prefill without those parts; nothing is refused.
    static BookingPrefill fromQuery(const QMap<QString, QString> &query);

    friend bool operator==(const BookingPrefill &, const BookingPrefill &) = default;
};

// The draft a new booking of `venueId` starts from: the prefill's space, day and customer; no slot,
// no guests, everything else empty.
BookingRequest newBookingDraft(const QString &venueId, const BookingPrefill &prefill);

} // namespace velmora

#pragma once

// What the booking screens share: the booking being shown or edited, the bookable spaces of a
// venue, and the people a booking can name as its salesperson.
//
// Whoever signs in next starts from nothing: the kept spaces and the salespeople are rebuilt on
// every change of user or organization and hold nothing while nobody is signed in. An `Err` of a
// use case becomes the provider's error.

#include "features/bookings/domain/booking.h"
#include "features/staff/domain/staff.h"
#include "platform/state/providers.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// One booking, per booking id. Loaded again on every bump of the bookings revision; released when
// no view listens.
extern const FutureProviderFamily<Booking, QString> bookingProvider;

// Which bookable spaces: the venue's, as seen while editing a booking (its own hold does not block
// it) or for a new one.
struct BookableSpacesKey {
    std::optional<QString> bookingId;
    QString venueId;

    friend bool operator==(const BookableSpacesKey &, const BookableSpacesKey &) = default;
};

inline size_t qHash(const BookableSpacesKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.bookingId.value_or(QString()), key.bookingId.has_value(), key.venueId);
}

// The venue's bookable spaces, kept for later readers of the same key; read again by a retry after
// a failure (an invalidation) and on a venues revision (a hall written, the language switched).
extern const FutureProviderFamily<QList<BookableSpace>, BookableSpacesKey> bookableSpacesProvider;

// Every active staff member with an account (all pages, at most 20 of 100). Loaded again on every
// bump of the operations revision; released when no view listens.
extern const FutureProvider<QList<StaffMember>> salespeopleProvider;

} // namespace velmora

#pragma once

// The calendar around a day, as the slot picker reads it to mark sessions free or busy.

#include "features/calendar/domain/calendar.h"
#include "platform/state/providers.h"

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

struct DayEntriesKey {
    QDate date;
    QString venueId;

    friend bool operator==(const DayEntriesKey &, const DayEntriesKey &) = default;
};

inline size_t qHash(const DayEntriesKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.date.toJulianDay(), key.venueId);
}

// The venue's calendar entries from the day before the date to the day after it (an overnight
// booking of the evening before reaches into the day; one of the day reaches into the next). Read
// again on every bump of the bookings revision; kept for later readers of the same key. A failure
// of the calendar becomes the provider's error.
extern const FutureProviderFamily<QList<CalendarEntry>, DayEntriesKey> dayEntriesProvider;

} // namespace velmora

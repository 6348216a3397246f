/*
 * Loads the calendar around one day for one venue: for 10 March it asks for 9 to 11 March.
 */
#include "features/bookings/presentation/day_entries.h"

#include "features/calendar/providers/calendar_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

const FutureProviderFamily<QList<CalendarEntry>, DayEntriesKey> dayEntriesProvider{
    [](Ref ref, DayEntriesKey key) -> QCoro::Task<QList<CalendarEntry>> {
        // The value is not used; watching it is what makes the provider run again.
        ref.watch(bookingsRevisionProvider);
        // Whoever signs in next reads their own calendar.
        ref.watch(signedInUserIdProvider);
        const LoadCalendar load = ref.watch(loadCalendarProvider);
        Result<QList<CalendarEntry>> entries = co_await load.call(key.venueId, key.date.addDays(-1), key.date.addDays(1));
        // Turns a failed result into the provider's error.
        co_return valueOrRaise(std::move(entries));
    },
    {.name = "dayEntriesProvider"}};

} // namespace velmora

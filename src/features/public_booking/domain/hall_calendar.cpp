/*
 * Finds a date's entry by scanning the days in order and returns a copy.
 */
#include "features/public_booking/domain/hall_calendar.h"

namespace velmora {

std::optional<CalendarDay> HallCalendar::day(QDate date) const
{
    for (const CalendarDay &entry : days) {
        if (entry.date == date)
            return entry;
    }
    return std::nullopt;
}

} // namespace velmora

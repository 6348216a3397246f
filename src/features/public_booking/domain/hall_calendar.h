#pragma once

// A hall's month as the public booking page shows it: for every day whether the hall is free,
// partly booked, booked or not available, the state of each of its sessions that day, and the
// periods already taken, on the venue's clock.

#include "core/time_spans.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// `unknown` stands for a state this client does not know; it is shown as not available.
enum class DayState { free, partlyBooked, booked, unavailable, unknown };

struct CalendarDay {
    QDate date;
    DayState state = DayState::unknown;
    // By session id, one entry per session the server reports.
    QHash<QString, DayState> sessions;
    // The taken periods of the day, as the venue's clock shows them, in the server's order.
    QList<WallClockSpan> busy;

    friend bool operator==(const CalendarDay &, const CalendarDay &) = default;
};

struct HallCalendar {
    QList<CalendarDay> days;

    // The first day on that date; nothing when the month has none.
    std::optional<CalendarDay> day(QDate date) const;

    friend bool operator==(const HallCalendar &, const HallCalendar &) = default;
};

} // namespace velmora

/*
 * Compares spans by whole wall-clock minutes and derives an event's start and end from its day and
 * daily range.
 */
#include "core/time_spans.h"

namespace velmora {

using CalendarDates::wallClockMinute;

qint64 WallClockSpan::duration() const
{
    return wallClockMinute(end) - wallClockMinute(start);
}

bool WallClockSpan::isValid() const
{
    // The comparison is strict, so a span of zero minutes is invalid.
    return start.isValid() && end.isValid() && wallClockMinute(start) < wallClockMinute(end);
}

bool WallClockSpan::overlaps(const WallClockSpan &other, std::chrono::minutes gap) const
{
    const qint64 g = gap.count();
    // With a 30-minute gap, an end at 20:00 overlaps a start at 20:29 but not one at 20:30.
    return wallClockMinute(start) < wallClockMinute(other.end) + g
        && wallClockMinute(other.start) < wallClockMinute(end) + g;
}

QString WallClockSpan::toString() const
{
    return start.toString() + QStringLiteral(" – ") + end.toString();
}

bool operator==(const WallClockSpan &a, const WallClockSpan &b)
{
    return wallClockMinute(a.start) == wallClockMinute(b.start)
        && wallClockMinute(a.end) == wallClockMinute(b.end);
}

WallClock EventWindow::start() const
{
    return WallClock(date, range.start);
}

WallClock EventWindow::end() const
{
    // Adding minutes carries the date over: 22:00 plus 240 minutes is 02:00 the next day.
    return start().addMinutes(range.duration());
}

QString EventWindow::toString() const
{
    return CalendarDates::isoDate(date) + QLatin1Char(' ') + range.toString();
}

} // namespace velmora

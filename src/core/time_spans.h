#pragma once

#include "core/calendar_dates.h"
#include "core/local_time.h"

#include <QDate>
#include <QString>

#include <chrono>

namespace velmora {

// A span of wall-clock time in one zone (which zone is the holder's business). Spans work to the
// minute: seconds play no part in equality, ordering or overlap.
struct WallClockSpan {
    WallClock start;
    WallClock end;

    // End minus start, in minutes of wall-clock time.
    qint64 duration() const;
    // True when the start is before the end.
    bool isValid() const;
    // True when this span starts before the other ends plus `gap` and the other starts before this
    // ends plus `gap`. Touching spans (one ends at 20:00, the next starts at 20:00) do not overlap
    // with no gap; a positive gap makes spans closer than the gap overlap.
    bool overlaps(const WallClockSpan &other, std::chrono::minutes gap = std::chrono::minutes(0)) const;

    QString toString() const;

    // Equal when both ends fall on the same wall-clock minutes.
    friend bool operator==(const WallClockSpan &a, const WallClockSpan &b);
};

// The window of an event in its venue's zone: a day and a daily range of times. A range that
// crosses midnight ends on the next day.
struct EventWindow {
    QDate date;
    DailyTimeRange range;

    // The day at the range's start time.
    WallClock start() const;
    // The start plus the range's duration: on the next day when the range crosses midnight.
    WallClock end() const;
    WallClockSpan span() const { return WallClockSpan{start(), end()}; }

    QString toString() const;

    friend bool operator==(const EventWindow &, const EventWindow &) = default;
};

} // namespace velmora

#pragma once

// The state behind the calendar: which view and day are shown (the focus, kept for the whole run),
// the days each view loads, the entries of a venue over a run of days, and the one write
// controller of blocked time.

#include "features/calendar/domain/calendar.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>

namespace velmora {

enum class CalendarView { month, week, day };

// What the calendar shows: a view and a day.
struct CalendarFocus {
    CalendarView view = CalendarView::month;
    QDate date;

    CalendarFocus copyWith(std::optional<CalendarView> newView, std::optional<QDate> newDate = std::nullopt) const
    {
        return CalendarFocus{newView.value_or(view), newDate.value_or(date)};
    }

    friend bool operator==(const CalendarFocus &, const CalendarFocus &) = default;
};

// The focus: the month of today (the organization's business day) when first read; it lasts as
// long as the program, so returning to the calendar shows the last view and day.
class CalendarFocusController final : public Notifier<CalendarFocus> {
public:
    CalendarFocus build(Ref ref) override;
    // The same day in `view`.
    void show(CalendarView view);
    // One step (+1 or −1): a day, seven days, or the 1st of the month that many months away.
    void move(int step);
    // The same view, on today.
    void today();
    // The day view of `date`.
    void openDay(QDate date);

private:
    QDate todayOfClock() const;
};

extern const NotifierProvider<CalendarFocusController> calendarFocusProvider;

// The first weekday (1 Monday … 7 Sunday) of the interface language: Sunday in English, Saturday
// in Arabic, as the toolkit's locale of the language says.
int firstWeekdayOf(const QLocale &locale);

// The days a view loads, both included.
struct CalendarRange {
    QDate from;
    QDate to;

    friend bool operator==(const CalendarRange &, const CalendarRange &) = default;
};

// Month: six full weeks from the week of the 1st; week: the week of the day; day: the day before
// (for an overnight booking that started then) and the day.
CalendarRange visibleRange(const CalendarFocus &focus, int firstWeekday);

// Which entries: a venue's, over the days of a range.
struct CalendarEntriesKey {
    QDate from;
    QDate to;
    QString venueId;

    friend bool operator==(const CalendarEntriesKey &, const CalendarEntriesKey &) = default;
};

inline size_t qHash(const CalendarEntriesKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.from.toJulianDay(), key.to.toJulianDay(), key.venueId);
}

// The entries of a venue over the days of the key, in the server's order; loaded again on every
// bump of the bookings revision (every booking and calendar write) and on a retry.
extern const FutureProviderFamily<QList<CalendarEntry>, CalendarEntriesKey> calendarEntriesProvider;

// The writes of the calendar, one at a time. On success the bookings revision is bumped before the
// busy flag falls; a failure stays until the next write or edit.
class CalendarEditor final : public SubmitController {
public:
    // Validates and blocks the time; the outcome with the new block.
    QCoro::Task<Outcome<BlockEntry>> block(BlockTimeRequest request);
    // Opens the time of a block again.
    QCoro::Task<Outcome<Unit>> unblock(QString id);
};

// Released when no view listens; a write in flight keeps it until the write ends.
extern const NotifierProvider<CalendarEditor> calendarEditorProvider;

} // namespace velmora

/*
 * Turns what the user looks at in the calendar into the days to load, and ties writes of blocked
 * time to reloading them. The focus controller holds a view and a date; visibleRange widens that
 * to a run of days, which together with a venue id forms the key of calendarEntriesProvider. A
 * successful block or unblock bumps the bookings revision, which that provider watches, so the
 * editor does not touch loaded entries itself.
 */
#include "features/calendar/presentation/calendar_state.h"

#include "core/calendar_dates.h"
#include "features/calendar/providers/calendar_providers.h"
#include "kit/di/kit_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

#include <QLocale>

namespace velmora {

namespace {

// Six rows of seven, enough for any month: 31 days starting in the last column need 6 + 31 = 37
// cells, more than five rows hold.
constexpr int monthGridDays = 42;

} // namespace

CalendarFocus CalendarFocusController::build(Ref)
{
    return CalendarFocus{CalendarView::month, todayOfClock()};
}

QDate CalendarFocusController::todayOfClock() const
{
    return ref().read(clockProvider)->today();
}

void CalendarFocusController::show(CalendarView view)
{
    setState(state().copyWith(view));
}

void CalendarFocusController::move(int step)
{
    const CalendarFocus focus = state();
    switch (focus.view) {
    case CalendarView::day:
        setState(focus.copyWith(std::nullopt, focus.date.addDays(step)));
        return;
    case CalendarView::week:
        // Widened to qint64 before multiplying, so a large step cannot overflow int.
        setState(focus.copyWith(std::nullopt, focus.date.addDays(qint64(7) * step)));
        return;
    case CalendarView::month: {
        // Counting from the 1st avoids clamping to shorter months: 31 January plus one step gives
        // 1 February, where adding a month to the 31st would give the last day of February and
        // stepping back would not return to the 31st.
        const QDate first(focus.date.year(), focus.date.month(), 1);
        setState(focus.copyWith(std::nullopt, first.addMonths(step)));
        return;
    }
    }
}

void CalendarFocusController::today()
{
    setState(state().copyWith(std::nullopt, todayOfClock()));
}

void CalendarFocusController::openDay(QDate date)
{
    setState(CalendarFocus{CalendarView::day, date});
}

const NotifierProvider<CalendarFocusController> calendarFocusProvider{{.name = "calendarFocusProvider"}};

int firstWeekdayOf(const QLocale &locale)
{
    return int(locale.firstDayOfWeek());
}

CalendarRange visibleRange(const CalendarFocus &focus, int firstWeekday)
{
    switch (focus.view) {
    case CalendarView::month: {
        // For May 2024 with Monday first, the 1st is a Wednesday, so the range runs from 29 April
        // to 9 June, both included.
        const QDate from = CalendarDates::weekStart(QDate(focus.date.year(), focus.date.month(), 1), firstWeekday);
        return CalendarRange{from, from.addDays(monthGridDays - 1)};
    }
    case CalendarView::week: {
        const QDate from = CalendarDates::weekStart(focus.date, firstWeekday);
        return CalendarRange{from, from.addDays(6)};
    }
    case CalendarView::day:
        break;
    }
    return CalendarRange{focus.date.addDays(-1), focus.date};
}

const FutureProviderFamily<QList<CalendarEntry>, CalendarEntriesKey> calendarEntriesProvider{
    [](Ref ref, CalendarEntriesKey key) -> QCoro::Task<QList<CalendarEntry>> {
        ref.watch(bookingsRevisionProvider);
        // Nothing of one member's calendar outlives their sign-out.
        ref.watch(signedInUserIdProvider);
        const LoadCalendar load = ref.watch(loadCalendarProvider);
        Result<QList<CalendarEntry>> entries = co_await load.call(key.venueId, key.from, key.to);
        co_return valueOrRaise(std::move(entries));
    },
    {.name = "calendarEntriesProvider"}};

// Each action and step is a named local: GCC 12 destroys a lambda made inside a `co_await`
// expression twice.
QCoro::Task<Outcome<BlockEntry>> CalendarEditor::block(BlockTimeRequest request)
{
    const BlockTime blockTime = ref().read(blockTimeProvider);
    // The closures hold their own copies, so they do not depend on this coroutine's locals once
    // moved into execute.
    auto action = [blockTime, request] { return blockTime.call(request); };
    auto step = [current = ref()](const BlockEntry &) { current.read(bookingsRevisionProvider.notifier()).bump(); };
    Outcome<BlockEntry> blocked = co_await execute(std::move(action), std::move(step));
    co_return blocked;
}

QCoro::Task<Outcome<Unit>> CalendarEditor::unblock(QString id)
{
    const RemoveBlock removeBlock = ref().read(removeBlockProvider);
    auto action = [removeBlock, id] { return removeBlock.call(id); };
    auto step = [current = ref()](const Unit &) { current.read(bookingsRevisionProvider.notifier()).bump(); };
    Outcome<Unit> removed = co_await execute(std::move(action), std::move(step));
    co_return removed;
}

const NotifierProvider<CalendarEditor> calendarEditorProvider{{.name = "calendarEditorProvider", .autoDispose = true}};

} // namespace velmora

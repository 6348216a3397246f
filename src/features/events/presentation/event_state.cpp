/*
 * Connects the event use cases to what the screens watch and write. The readers watch revision
 * counters, so a bump makes them fetch again, and `EventActions` closes the loop: a successful
 * write ends in a bump of the operations revision those readers watch. The list folds the tab, the
 * search text and the shown venue, held in providers of their own, into one filter. The time off
 * and schedule readers feed the crew form's warnings. A failed reading of these providers is
 * raised by `valueOrRaise` and reaches the watcher as the provider's error.
 */
#include "features/events/presentation/event_state.h"

#include "features/events/providers/event_providers.h"
#include "features/staff/providers/staff_providers.h"
#include "kit/di/kit_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

#include <algorithm>

namespace velmora {

namespace {

// The step after every successful event write.
struct EventChanged {
    // Held by value, because this callback runs when the write has ended, after the method that
    // built it has returned.
    Ref ref;
    void operator()(const EventDetails &) const { ref.read(operationsRevisionProvider.notifier()).bump(); }
};

// The parameters are taken by value so that they live in the coroutine's frame and stay valid
// across its suspension.
QCoro::Task<Result<Paged<TimeOff>>> eventLeavePage(ListTimeOff list, TimeOffFilter filter, PageRequest page)
{
    // The task gets a name before it is awaited, which keeps it from being a temporary inside the
    // `co_await` expression; the comment above `EventActions::saveRunSheet` gives the reason.
    QCoro::Task<Result<Paged<TimeOff>>> reading = list.call(std::move(filter), page);
    Result<Paged<TimeOff>> result = co_await std::move(reading);
    co_return result;
}

// Not a coroutine: the page reader is made outside any `co_await` expression.
QCoro::Task<Result<QList<TimeOff>>> readEventLeave(ListTimeOff list, TimeOffFilter filter)
{
    // This lambda is a plain function that copies its captures into the parameters of
    // `eventLeavePage`. Were it a coroutine itself, its body would read the captures from the
    // closure, which could be gone after a suspension.
    PageFetch<TimeOff> fetch = [list = std::move(list), filter = std::move(filter)](PageRequest page) {
        return eventLeavePage(list, filter, page);
    };
    // With 100 entries a page, the cap of 20 pages bounds one reading at 2000 entries.
    return allPages<TimeOff>(std::move(fetch), PageCap::first(20));
}

} // namespace

// A shift from 18:00 on the 5th to 00:00 on the 6th has its last minute at 23:59 on the 5th, so
// the answer is the 5th to the 5th. Ending at 02:00 on the 6th instead, it gives the 5th to the
// 6th.
std::tuple<QDate, QDate> shiftLeaveDays(const WallClockSpan &shift)
{
    const QDate last = shift.end.addMinutes(-1).date();
    // A shift that starts and ends at 00:00 on the 6th would get the 5th as its last day; `max`
    // lifts it to the 6th so the range cannot run backwards.
    return {shift.start.date(), std::max(shift.start.date(), last)};
}

QList<EventTab> allEventTabs()
{
    return {EventTab::today, EventTab::upcoming, EventTab::past};
}

// Fields a tab does not set keep the filter's defaults, so `upcoming` has a first date but no last
// one.
EventFilter eventTabFilter(EventTab tab, QDate today, const std::optional<QString> &venueId, const QString &search)
{
    EventFilter filter;
    filter.venueId = venueId;
    const QString trimmed = search.trimmed();
    // A search of nothing but spaces leaves the field unset and asks the same as no search.
    if (!trimmed.isEmpty())
        filter.search = trimmed;
    switch (tab) {
    case EventTab::today:
        filter.from = today;
        filter.to = today;
        filter.stages = {EventStage::upcoming, EventStage::live, EventStage::done};
        break;
    case EventTab::upcoming:
        filter.from = today;
        filter.stages = {EventStage::upcoming, EventStage::live};
        break;
    // Chosen by stage alone: an event cancelled ahead of its date already belongs here, and one
    // done today matches both this tab and `today`.
    case EventTab::past:
        filter.stages = {EventStage::done, EventStage::cancelled};
        break;
    }
    return filter;
}

// This is no coroutine, so all the watches are registered before the request's task is handed
// back.
QCoro::Task<Result<Paged<EventSummary>>> EventList::fetch(Ref ref, PageRequest request)
{
    ref.watch(operationsRevisionProvider);
    ref.watch(bookingsRevisionProvider);
    const EventTab tab = ref.watch(eventTabProvider);
    const QString search = ref.watch(eventSearchProvider);
    const std::optional<QString> venueId = ref.watch(shownVenueIdProvider);
    // Passing midnight does not reload the list by itself; the next fetch picks up the new date.
    const QDate today = ref.read(clockProvider)->today();
    const ListEvents list = ref.read(listEventsProvider);
    return list.call(eventTabFilter(tab, today, venueId, search), request);
}

const NotifierProvider<Choice<EventTab>> eventTabProvider{
    [] { return std::make_unique<Choice<EventTab>>(EventTab::upcoming); },
    {.name = "eventTabProvider", .autoDispose = true}};
const NotifierProvider<SearchText> eventSearchProvider{{.name = "eventSearchProvider", .autoDispose = true}};
const AsyncNotifierProvider<EventList> eventListProvider{{.name = "eventListProvider", .autoDispose = true}};

const FutureProviderFamily<QSet<QString>, std::tuple<QDate, QDate>> membersOnLeaveProvider{
    [](Ref ref, std::tuple<QDate, QDate> days) -> QCoro::Task<QSet<QString>> {
        // The watches stand before the first `co_await`, so the dependencies are in place before
        // the body can suspend.
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        const ListTimeOff list = ref.watch(listTimeOffProvider);
        TimeOffFilter filter;
        filter.from = std::get<0>(days);
        filter.to = std::get<1>(days);
        QCoro::Task<Result<QList<TimeOff>>> reading = readEventLeave(list, std::move(filter));
        Result<QList<TimeOff>> entries = co_await std::move(reading);
        QSet<QString> onLeave;
        // A failed reading raises here before any id is collected, so watchers get an error and
        // not a partial set. Several entries of one member collapse into a single id.
        for (const TimeOff &entry : valueOrRaise(std::move(entries)))
            onLeave.insert(entry.staffId);
        co_return onLeave;
    },
    {.name = "membersOnLeaveProvider", .autoDispose = true}};

const FutureProviderFamily<WorkSchedule, QString> memberScheduleProvider{
    [](Ref ref, QString staffId) -> QCoro::Task<WorkSchedule> {
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        const LoadWorkSchedule load = ref.watch(loadWorkScheduleProvider);
        QCoro::Task<Result<WorkSchedule>> reading = load.call(std::move(staffId));
        // A failure becomes the provider's error when unwrapped below; the crew form treats that
        // as a schedule it does not know and gives no warning from it.
        Result<WorkSchedule> schedule = co_await std::move(reading);
        co_return valueOrRaise(std::move(schedule));
    },
    {.name = "memberScheduleProvider", .autoDispose = true}};

const FutureProviderFamily<EventDetails, QString> eventProvider{
    [](Ref ref, QString eventId) -> QCoro::Task<EventDetails> {
        ref.watch(operationsRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        const GetEvent get = ref.watch(getEventProvider);
        Result<EventDetails> event = co_await get.call(eventId);
        co_return valueOrRaise(std::move(event));
    },
    {.name = "eventProvider", .autoDispose = true}};

const NotifierProvider<EventActions> eventActionsProvider{{.name = "eventActionsProvider", .autoDispose = true}};

// Each write hands `execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<EventDetails>> EventActions::saveRunSheet(EventDetails details, QList<RunSheetEntry> entries)
{
    // The use case is read now and copied into the action, which therefore needs nothing from this
    // object when it runs. The action is not `mutable`, so it passes its captures on as const
    // values and keeps them intact.
    const UpdateRunSheet update = ref().read(updateRunSheetProvider);
    return execute([update, details = std::move(details), entries = std::move(entries)] {
        return update.call(details, entries);
    }, EventChanged{ref()});
}

// `update` tells a change to an existing crew place (true) from a new one (false); the crew form
// derives it from whether it was opened with a place.
QCoro::Task<Outcome<EventDetails>> EventActions::saveCrew(EventDetails details, CrewInput input, bool update)
{
    const SaveCrewAssignment save = ref().read(saveCrewAssignmentProvider);
    return execute([save, details = std::move(details), input = std::move(input), update] {
        return save.call(details, input, update);
    }, EventChanged{ref()});
}

QCoro::Task<Outcome<EventDetails>> EventActions::removeCrew(EventDetails details, CrewAssignment crew)
{
    const RemoveCrew remove = ref().read(removeCrewProvider);
    // The ids are copied out of the parameters, since those end with this method while the action
    // may still be running.
    return execute([remove, eventId = details.id(), staffId = crew.staffId] { return remove.call(eventId, staffId); },
                   EventChanged{ref()});
}

QCoro::Task<Outcome<EventDetails>> EventActions::addChecklistItem(EventDetails details, ChecklistPhase phase,
                                                                  QString title)
{
    const AddChecklistItem add = ref().read(addChecklistItemProvider);
    return execute([add, eventId = details.id(), phase, title = std::move(title)] {
        return add.call(eventId, phase, title);
    }, EventChanged{ref()});
}

// `done` is the state wanted and is handed on as given; nothing here flips the item's present
// state.
QCoro::Task<Outcome<EventDetails>> EventActions::setChecklistDone(EventDetails details, ChecklistItem item, bool done)
{
    const SetChecklistDone tick = ref().read(setChecklistDoneProvider);
    return execute([tick, eventId = details.id(), itemId = item.id, done] { return tick.call(eventId, itemId, done); },
                   EventChanged{ref()});
}

QCoro::Task<Outcome<EventDetails>> EventActions::removeChecklistItem(EventDetails details, ChecklistItem item)
{
    const RemoveChecklistItem remove = ref().read(removeChecklistItemProvider);
    return execute([remove, eventId = details.id(), itemId = item.id] { return remove.call(eventId, itemId); },
                   EventChanged{ref()});
}

QCoro::Task<Outcome<EventDetails>> EventActions::recordUsage(EventDetails details, StockUseInput input)
{
    const RecordStockUse record = ref().read(recordStockUseProvider);
    return execute([record, eventId = details.id(), input = std::move(input)] { return record.call(eventId, input); },
                   EventChanged{ref()});
}

// The notes form sends an empty string where the event has no notes, so clearing them takes the
// same path as changing them.
QCoro::Task<Outcome<EventDetails>> EventActions::saveNotes(EventDetails details, QString notes)
{
    const UpdateEventNotes update = ref().read(updateEventNotesProvider);
    return execute([update, eventId = details.id(), notes = std::move(notes)] { return update.call(eventId, notes); },
                   EventChanged{ref()});
}

} // namespace velmora

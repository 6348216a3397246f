#include "features/events/presentation/event_state.h"

#include "features/events/providers/event_providers.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// The step after every successful event write.
struct EventChanged {
    Ref ref;
    void operator()(const EventDetails &) const { ref.read(operationsRevisionProvider.notifier()).bump(); }
};

} // namespace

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
    const UpdateRunSheet update = ref().read(updateRunSheetProvider);
    return execute([update, details = std::move(details), entries = std::move(entries)] {
        return update.call(details, entries);
    }, EventChanged{ref()});
}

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

QCoro::Task<Outcome<EventDetails>> EventActions::saveNotes(EventDetails details, QString notes)
{
    const UpdateEventNotes update = ref().read(updateEventNotesProvider);
    return execute([update, eventId = details.id(), notes = std::move(notes)] { return update.call(eventId, notes); },
                   EventChanged{ref()});
}

} // namespace velmora

#pragma once

// What the event screens share: the event shown, per id, and `EventActions`, the one controller
// through which every event sheet, card and page writes.

#include "features/events/domain/event.h"
#include "kit/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

namespace velmora {

// One event, per event id. Read again (GET "/events/{id}") on every bump of the operations, the
// bookings and the payroll revision; released when no view listens. A failure is the provider's
// error.
extern const FutureProviderFamily<EventDetails, QString> eventProvider;

// Every event write, one at a time: a write asked for while another runs is not run and shows
// nothing. A rule broken in the input gives its `ValidationFailure` without a request. After a
// success the operations revision is bumped before the busy flag falls, so the event, the events
// list, stock, staff time and tasks reload; a failure stays until a field edit removes its reason
// or the next write replaces it. No answered event is kept: the page reads the event again.
class EventActions final : public SubmitController {
public:
    QCoro::Task<Outcome<EventDetails>> saveRunSheet(EventDetails details, QList<RunSheetEntry> entries);
    QCoro::Task<Outcome<EventDetails>> saveCrew(EventDetails details, CrewInput input, bool update);
    QCoro::Task<Outcome<EventDetails>> removeCrew(EventDetails details, CrewAssignment crew);
    QCoro::Task<Outcome<EventDetails>> addChecklistItem(EventDetails details, ChecklistPhase phase, QString title);
    QCoro::Task<Outcome<EventDetails>> setChecklistDone(EventDetails details, ChecklistItem item, bool done);
    QCoro::Task<Outcome<EventDetails>> removeChecklistItem(EventDetails details, ChecklistItem item);
    QCoro::Task<Outcome<EventDetails>> recordUsage(EventDetails details, StockUseInput input);
    QCoro::Task<Outcome<EventDetails>> saveNotes(EventDetails details, QString notes);
};

// One instance while the event page or a sheet of it listens; a running write keeps it alive
// until the write ends.
extern const NotifierProvider<EventActions> eventActionsProvider;

} // namespace velmora

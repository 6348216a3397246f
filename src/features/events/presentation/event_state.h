#pragma once

// What the event screens share: the event shown, per id, and `EventActions`, the one controller
// through which every event sheet, card and page writes.

#include "features/events/domain/event.h"
#include "features/staff/domain/staff_pay.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <tuple>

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

// The staff ids with time off on any day from the first date to the second, both included: every
// page (100 a page, at most 20) of the time off overlapping those days, of any member, venue or
// type. Read again on the operations and payroll revisions; released when unwatched; a failure of
// any page is the provider's error.
extern const FutureProviderFamily<QSet<QString>, std::tuple<QDate, QDate>> membersOnLeaveProvider;

// One member's weekly schedule, per staff id; read again on the operations and payroll revisions.
extern const FutureProviderFamily<WorkSchedule, QString> memberScheduleProvider;

// The days whose time off touches a shift: from the shift start's date to the date of one minute
// before its end, so a shift ending exactly at midnight stays on its first date.
std::tuple<QDate, QDate> shiftLeaveDays(const WallClockSpan &shift);

// The events page: its tabs, the filter each asks with, and the list of the selected venue's
// events, 30 a page.
enum class EventTab { today, upcoming, past };
QList<EventTab> allEventTabs();
// today: today to today, upcoming, live and done; upcoming: from today, upcoming and live; past:
// no dates, done and cancelled. The venue when one is shown, the search when not blank.
EventFilter eventTabFilter(EventTab tab, QDate today, const std::optional<QString> &venueId, const QString &search);

// Reloads from page 1 on a change of tab, search or shown venue and on the operations and bookings
// revisions; reads the clock's today without watching it.
class EventList final : public PagedList<EventSummary> {
protected:
    QCoro::Task<Result<Paged<EventSummary>>> fetch(Ref ref, PageRequest request) override;
};

// Upcoming when the page opens; released with the page.
extern const NotifierProvider<Choice<EventTab>> eventTabProvider;
extern const NotifierProvider<SearchText> eventSearchProvider;
extern const AsyncNotifierProvider<EventList> eventListProvider;

} // namespace velmora

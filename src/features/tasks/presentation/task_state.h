#pragma once

// The state of tasks above the repository: the tasks page's tab, search and paged list, the tasks
// of one event, and the one controller of every task write. Every successful write bumps the
// operations revision, which restarts the page's list and reloads every event's tasks in use.

#include "features/events/domain/event.h"
#include "features/tasks/domain/task.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The tabs of the tasks page. Mine and Open ask for what is still to do (open and in progress),
// Mine for the signed-in member only; Done for finished tasks.
enum class TaskTab { mine, open, done };

QList<TaskTab> allTaskTabs();
// The statuses the tab asks for, in the enumeration's order.
QList<TaskStatus> taskTabStatuses(TaskTab tab);
// The list's filter for a tab and search text: `mine` on the mine tab only, the tab's statuses, the
// search unless empty, nothing else.
TaskFilter taskTabFilter(TaskTab tab, const QString &search);
// Every task of an event, of every status, whoever it is for.
TaskFilter eventTaskFilter(const QString &eventId);

// The tasks page's list: 30 a page, from page 1 again on a change of tab, of search text or of
// the operations revision.
class TaskList final : public PagedList<Task> {
protected:
    QCoro::Task<Result<Paged<Task>>> fetch(Ref ref, PageRequest request) override;
};

// Every task write, one at a time for the whole program: a write asked for while another runs is
// not run (and gives none). After each success the operations revision is bumped before the busy
// flag falls; a failure stays for the sheet (or the tile's snack bar) to show.
class TaskActions final : public SubmitController {
public:
    // Saves the details (creates without an id); then, when `status` is given and differs from the
    // saved task's, sets it, and that answer is the result. A save that succeeds followed by a
    // failed status change is a failure (the details are stored; saving again repeats both).
    QCoro::Task<Outcome<Task>> save(TaskDetails details, std::optional<QString> id = std::nullopt,
                                    std::optional<TaskStatus> status = std::nullopt);
    QCoro::Task<Outcome<Task>> setStatus(Task task, TaskStatus status);
    QCoro::Task<Outcome<Unit>> remove(Task task);
};

extern const NotifierProvider<Choice<TaskTab>> taskTabProvider;
extern const NotifierProvider<SearchText> taskSearchProvider;
extern const AsyncNotifierProvider<TaskList> taskListProvider;
// Every task of the event (pages of 100 while the server has more, at most 20 requests), in the
// server's order; the first failure is the provider's error. Reloads on the operations revision.
extern const FutureProviderFamily<QList<Task>, QString> eventTasksProvider;
extern const NotifierProvider<TaskActions> taskActionsProvider;
// The events a task may be tied to: every upcoming or live event (pages of 100, at most 20), in
// the server's order; the first failure is the provider's error. Reloads on the operations
// revision; released when no view listens.
extern const FutureProvider<QList<EventSummary>> taskEventOptionsProvider;
// The filter it reads with: the stages upcoming and live, nothing else.
EventFilter taskEventOptionsFilter();

} // namespace velmora

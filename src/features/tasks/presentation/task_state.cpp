/*
 * Connects the task use cases to the providers the views watch. The reads watch the operations
 * revision and fetch through a use case; the writes give `execute` an action and a follow-up step
 * that bumps that revision, so one successful write makes the reads run again. The coroutine
 * helpers take their use cases and inputs by value and keep each request in a named local before
 * awaiting it.
 */
#include "features/tasks/presentation/task_state.h"

#include "features/events/providers/event_providers.h"
#include "features/tasks/providers/task_providers.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// The step after every successful task write: every task list, the event page and the form's
// pickers reload.
struct BumpOperationsAfterTaskWrite {
    Ref ref;
    // A template, so that the same step can follow the writes that give a Task and the one that
    // gives a Unit; the value itself is not used.
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(operationsRevisionProvider.notifier()).bump();
    }
};

// Holds everything by value: the controller may be released while the requests run.
QCoro::Task<Result<Task>> saveThenSetStatus(SaveTask save, SetTaskStatus setStatus, TaskDetails details,
                                            std::optional<QString> id, std::optional<TaskStatus> status)
{
    // The details go first: a new task has no id until this answer, and the status request below
    // takes its id from the saved task.
    QCoro::Task<Result<Task>> saving = save.call(std::move(details), std::move(id));
    Result<Task> saved = co_await std::move(saving);
    // Ends after one request when the save failed, no status was asked for, or the saved task
    // already has it. The error test has to stay first, since `value()` is only meaningful on a
    // success.
    if (saved.isErr() || !status || *status == saved.value().status)
        co_return saved;
    QCoro::Task<Result<Task>> changing = setStatus.call(saved.value().id, *status);
    Result<Task> changed = co_await std::move(changing);
    co_return changed;
}

QCoro::Task<Result<Paged<Task>>> eventTaskPage(ListTasks list, QString eventId, PageRequest page)
{
    QCoro::Task<Result<Paged<Task>>> reading = list.call(eventTaskFilter(eventId), page);
    Result<Paged<Task>> result = co_await std::move(reading);
    co_return result;
}

// Not a coroutine: the page reader is made outside any `co_await` expression.
QCoro::Task<Result<QList<Task>>> readEventTasks(ListTasks list, QString eventId)
{
    // The reader owns the use case and the id, because it is called for page after page once this
    // function's parameters are gone. Each call copies the id, so later pages still find it.
    PageFetch<Task> fetch = [list = std::move(list), eventId = std::move(eventId)](PageRequest page) {
        return eventTaskPage(list, eventId, page);
    };
    // The cap bounds the reading: 20 requests of 100 tasks give at most 2000.
    return allPages<Task>(std::move(fetch), PageCap::first(20));
}

QCoro::Task<Result<Paged<EventSummary>>> taskEventOptionPage(ListEvents list, PageRequest page)
{
    QCoro::Task<Result<Paged<EventSummary>>> reading = list.call(taskEventOptionsFilter(), page);
    Result<Paged<EventSummary>> result = co_await std::move(reading);
    co_return result;
}

// Not a coroutine: the page reader is made outside any `co_await` expression.
QCoro::Task<Result<QList<EventSummary>>> readTaskEventOptions(ListEvents list)
{
    PageFetch<EventSummary> fetch = [list = std::move(list)](PageRequest page) { return taskEventOptionPage(list, page); };
    return allPages<EventSummary>(std::move(fetch), PageCap::first(20));
}

} // namespace

EventFilter taskEventOptionsFilter()
{
    EventFilter filter;
    // A task already tied to an event of another stage does not lose it: the form adds the task's
    // own event to these options.
    filter.stages = {EventStage::upcoming, EventStage::live};
    return filter;
}

QList<TaskTab> allTaskTabs()
{
    return {TaskTab::mine, TaskTab::open, TaskTab::done};
}

QList<TaskStatus> taskTabStatuses(TaskTab tab)
{
    switch (tab) {
    case TaskTab::mine:
    case TaskTab::open:
        return {TaskStatus::open, TaskStatus::inProgress};
    case TaskTab::done:
        break;
    }
    return {TaskStatus::done};
}

TaskFilter taskTabFilter(TaskTab tab, const QString &search)
{
    // For example, the Mine tab with the text "van" gives `mine` true, the statuses open and
    // inProgress, and the search "van"; the Done tab without text gives `mine` false, the status
    // done and no search.
    TaskFilter filter;
    filter.mine = tab == TaskTab::mine;
    filter.statuses = taskTabStatuses(tab);
    if (!search.isEmpty())
        filter.search = search;
    return filter;
}

TaskFilter eventTaskFilter(const QString &eventId)
{
    TaskFilter filter;
    filter.eventId = eventId;
    return filter;
}

QCoro::Task<Result<Paged<Task>>> TaskList::fetch(Ref ref, PageRequest request)
{
    // These three watched values are what start the list again. The use case is only read, so it
    // is no such trigger.
    ref.watch(operationsRevisionProvider);
    const TaskTab tab = ref.watch(taskTabProvider);
    const QString search = ref.watch(taskSearchProvider);
    const ListTasks list = ref.read(listTasksProvider);
    return list.call(taskTabFilter(tab, search), request);
}

// Each write hands `execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<Task>> TaskActions::save(TaskDetails details, std::optional<QString> id,
                                             std::optional<TaskStatus> status)
{
    // Both use cases are read before `execute`, so the action carries its own copies and needs no
    // `ref` while it runs.
    const SaveTask saveTask = ref().read(saveTaskProvider);
    const SetTaskStatus setTaskStatus = ref().read(setTaskStatusProvider);
    return execute(
        [saveTask, setTaskStatus, details = std::move(details), id = std::move(id), status] {
            return saveThenSetStatus(saveTask, setTaskStatus, details, id, status);
        },
        BumpOperationsAfterTaskWrite{ref()});
}

QCoro::Task<Outcome<Task>> TaskActions::setStatus(Task task, TaskStatus status)
{
    const SetTaskStatus setTaskStatus = ref().read(setTaskStatusProvider);
    // Only the id is taken from `task`; its other fields are not sent.
    return execute([setTaskStatus, id = task.id, status] { return setTaskStatus.call(id, status); },
                   BumpOperationsAfterTaskWrite{ref()});
}

QCoro::Task<Outcome<Unit>> TaskActions::remove(Task task)
{
    const DeleteTask deleteTask = ref().read(deleteTaskProvider);
    return execute([deleteTask, id = task.id] { return deleteTask.call(id); }, BumpOperationsAfterTaskWrite{ref()});
}

const NotifierProvider<Choice<TaskTab>> taskTabProvider{[] { return std::make_unique<Choice<TaskTab>>(TaskTab::mine); },
                                                        {.name = "taskTabProvider", .autoDispose = true}};
const NotifierProvider<SearchText> taskSearchProvider{{.name = "taskSearchProvider", .autoDispose = true}};
const AsyncNotifierProvider<TaskList> taskListProvider{{.name = "taskListProvider", .autoDispose = true}};

const FutureProviderFamily<QList<Task>, QString> eventTasksProvider{
    [](Ref ref, QString eventId) -> QCoro::Task<QList<Task>> {
        ref.watch(operationsRevisionProvider);
        const ListTasks list = ref.watch(listTasksProvider);
        QCoro::Task<Result<QList<Task>>> reading = readEventTasks(list, std::move(eventId));
        Result<QList<Task>> tasks = co_await std::move(reading);
        // A failed result leaves here as the provider's error, which is how a listening view sees
        // it.
        co_return valueOrRaise(std::move(tasks));
    },
    {.name = "eventTasksProvider", .autoDispose = true}};

// Released once nothing holds it, so a view that writes through it should keep it alive, as the
// tasks page does with `keepAliveWhile`.
const NotifierProvider<TaskActions> taskActionsProvider{{.name = "taskActionsProvider", .autoDispose = true}};

const FutureProvider<QList<EventSummary>> taskEventOptionsProvider{
    [](Ref ref) -> QCoro::Task<QList<EventSummary>> {
        ref.watch(operationsRevisionProvider);
        const ListEvents list = ref.watch(listEventsProvider);
        QCoro::Task<Result<QList<EventSummary>>> reading = readTaskEventOptions(list);
        Result<QList<EventSummary>> events = co_await std::move(reading);
        co_return valueOrRaise(std::move(events));
    },
    {.name = "taskEventOptionsProvider", .autoDispose = true}};

} // namespace velmora

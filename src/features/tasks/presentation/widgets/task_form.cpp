/*
 * Builds the sheet that creates or edits one task, and runs its saving and deletion. The priority,
 * status, assignee, event and due time are held in members, while the title and notes live in
 * their fields; `details` joins the two into what is saved. A choice updates its member first,
 * then the controls are redrawn from it and the sheet is marked as edited. The pickers start out
 * as loading, and `opened` observes the providers whose answers refill them.
 */
#include "features/tasks/presentation/widgets/task_form.h"

#include "features/staff/presentation/staff_state.h"
#include "features/tasks/presentation/task_labels.h"
#include "features/tasks/presentation/task_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

constexpr int taskPickerRowWidth = 420;
constexpr int taskDueRowWidth = 300;
// The due dates the picker offers around today, unless the task's own lies further out.
constexpr int taskDueDaysBack = 365;
constexpr int taskDueDaysAhead = 730;
// The time a due date starts at until one is chosen.
constexpr LocalTime taskDefaultDueTime(12, 0);

// `unknown` is left out of both lists, so a person can only pick values this client knows. A
// value's position is also its tab index, so the order here is the order of the tabs, and
// `indexOf` gives -1 for an unknown priority.
const QList<TaskPriority> taskFormPriorities{TaskPriority::low, TaskPriority::normal, TaskPriority::high};
const QList<TaskStatus> taskFormStatuses{TaskStatus::open, TaskStatus::inProgress, TaskStatus::done};

// Waits for the sheet and drops its answer, so callers get a plain task that ends when the form
// closes.
QCoro::Task<void> untilTaskFormClosed(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}

AppText *taskFormLabel()
{
    return new AppText(QString(), AppTextStyle::labelLarge);
}

} // namespace

// A given task wins over `eventId`: the preset is used only for a new task, even when the existing
// task has no event. The later initialisers read `m_task`, because `task` has been moved from by
// then. Members are initialised in the order the class declares them, so `m_task` must be declared
// before those that read it.
TaskForm::TaskForm(std::optional<Task> task, std::optional<QString> eventId, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_task(std::move(task)), m_today(today),
      m_priority(m_task ? m_task->details.priority : NewTask::priority),
      m_status(m_task ? m_task->status : NewTask::status),
      m_assigneeId(m_task ? m_task->details.assigneeId : std::nullopt),
      m_eventId(m_task ? m_task->details.eventId : std::move(eventId)),
      m_dueClock(taskDefaultDueTime), m_team(AsyncValue<QList<StaffMember>>::loading()),
      m_events(AsyncValue<QList<EventSummary>>::loading()), m_title(new AppTextField(QString())),
      m_priorityLabel(taskFormLabel()), m_assignee(new AsyncDropdownField(QString())),
      m_event(new AsyncDropdownField(QString())),
      m_addDue(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium)), m_dueRow(new QWidget),
      m_dueDate(new AppDateField(QString(), today.addDays(-taskDueDaysBack), today.addDays(taskDueDaysAhead))),
      m_dueTime(new AppTimeField(QString(), taskDefaultDueTime)),
      m_removeDue(new AppIconButton(AppIcon::close(), QString())), m_notes(new AppTextField(QString())),
      m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    if (m_task && m_task->details.dueAt) {
        // The stored time is split into a local day and clock time, and `details` joins them again
        // as local time. Skipping the conversion would shift the hour of a value held in another
        // zone. A due day 400 days back widens the range below to start 400 days back, while its
        // end stays 730 days ahead.
        const QDateTime due = m_task->details.dueAt->toLocalTime();
        m_dueDay = due.date();
        m_dueClock = LocalTime::fromQTime(due.time());
        // A due date outside the usual range widens it, so the picker opens on it unchanged.
        m_dueDate->setRange(std::min(*m_dueDay, today.addDays(-taskDueDaysBack)),
                            std::max(*m_dueDay, today.addDays(taskDueDaysAhead)));
    }
    if (!m_task)
        m_title->setAutofocus(true);
    m_notes->setMaxLines(3);
    m_notes->setMinLines(3);

    m_priorityBar = AppTabBar::of<TaskPriority>(
        taskFormPriorities, m_priority,
        [this](const TaskPriority &priority) {
            return TaskLabels::taskPriority(AppLocalizations::of(this), VelmoraKitLocalizations::of(this), priority);
        },
        {}, [this](const TaskPriority &priority) { choosePriority(priority); });
    addField(m_title);
    addField(m_priorityLabel);
    addField(m_priorityBar);
    // A new task gets no status bar, and neither does one whose status this client does not know.
    // Without the bar `save` passes no status, so the server's own value is left alone. The bar's
    // pointer is tested elsewhere for the same reason.
    if (m_task && m_task->status != TaskStatus::unknown) {
        m_statusLabel = taskFormLabel();
        m_statusBar = AppTabBar::of<TaskStatus>(
            taskFormStatuses, m_status,
            [this](const TaskStatus &status) {
                return TaskLabels::taskStatus(AppLocalizations::of(this), VelmoraKitLocalizations::of(this), status);
            },
            {}, [this](const TaskStatus &status) { chooseStatus(status); });
        addField(m_statusLabel);
        addField(m_statusBar);
    }
    addField(new AppFieldRow({m_assignee, m_event}, taskPickerRowWidth));

    m_addDue->setLeadingIcon(AppIcon::calendar());
    auto *dueLine = new QHBoxLayout(m_dueRow);
    dueLine->setContentsMargins(0, 0, 0, 0);
    dueLine->setSpacing(AppGaps::m);
    dueLine->addWidget(new AppFieldRow({m_dueDate, m_dueTime}, taskDueRowWidth), 1);
    dueLine->addWidget(m_removeDue, 0, Qt::AlignBottom);
    // The button and the date row share one place in the form; `refreshDue` shows one of them at a
    // time.
    auto *due = new QWidget;
    auto *dueColumn = new QVBoxLayout(due);
    dueColumn->setContentsMargins(0, 0, 0, 0);
    dueColumn->addWidget(m_addDue, 0, Qt::AlignLeading);
    dueColumn->addWidget(m_dueRow);
    addField(due);
    addField(m_notes);

    using T = AppLocalizations;
    // Only the title and the notes name a member of `TaskDetails`, so `load` and `read` carry just
    // those two. The pickers and the date are bound by key and label, and their values pass
    // through the form's own members.
    m_fields->bind(TaskFields::title, m_title, &T::taskFormTitle, &TaskDetails::title);
    m_fields->bind(TaskFields::assigneeId, m_assignee, &T::taskFormAssignee);
    m_fields->bind(TaskFields::eventId, m_event, &T::taskFormEvent);
    m_fields->bind(TaskFields::dueAt, m_dueDate, &T::taskFormDueOn);
    m_fields->bind(TaskFields::notes, m_notes, &T::taskFormNotes, &TaskDetails::notes);
    if (m_task)
        m_fields->load(m_task->details);
    connect(m_addDue, &AppButton::clicked, this, [this] {
        addDueDate();
        // The button hides itself: the focus goes on to the date it brought, not past it.
        m_dueDate->button()->setFocus();
    });
    connect(m_dueDate, &AppDateField::changed, this, &TaskForm::chooseDueDate);
    connect(m_dueTime, &AppTimeField::changed, this, &TaskForm::chooseDueTime);
    connect(m_removeDue, &AppIconButton::clicked, this, &TaskForm::removeDueDate);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a task"); });
    connect(this, &AppFormSheet::deleteRequested, this, [this] { fireAndForget(remove(), "deleting a task"); });
    // These two come last because they need the widgets and bindings above. `retranslate` ends in
    // `refreshPickers`, which gives both pickers their first, loading state.
    refreshDue();
    retranslate();
}

TaskDetails TaskForm::details() const
{
    TaskDetails details;
    m_fields->read(details); // texts only: they read
    // The day decides whether there is a due time at all; without one `m_dueClock` is ignored.
    // Adding a date and touching nothing else gives today at 12:00 local time.
    if (m_dueDay)
        details.dueAt = QDateTime(*m_dueDay, m_dueClock.toQTime());
    details.priority = m_priority;
    details.assigneeId = m_assigneeId;
    details.eventId = m_eventId;
    // The form has no control for the venue, so the task's own is carried over; otherwise saving
    // would hand on details without it.
    details.venueId = m_task ? m_task->details.venueId : std::nullopt;
    return details;
}

void TaskForm::choosePriority(TaskPriority priority)
{
    m_priority = priority;
    m_priorityBar->setSelectedIndex(int(taskFormPriorities.indexOf(priority)));
    setEdited(true);
}

void TaskForm::chooseStatus(TaskStatus status)
{
    // Without a bar the status is not sent, so a choice is ignored here and does not mark the
    // sheet as edited.
    if (!m_statusBar)
        return;
    m_status = status;
    m_statusBar->setSelectedIndex(int(taskFormStatuses.indexOf(status)));
    setEdited(true);
}

void TaskForm::chooseAssignee(const QString &id)
{
    m_fields->edited({TaskFields::assigneeId});
    // The "unassigned" entry has an empty id. It is stored as no value, so the details never carry
    // an empty assignee id.
    m_assigneeId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    refreshPickers();
    setEdited(true);
}

void TaskForm::chooseEvent(const QString &id)
{
    m_fields->edited({TaskFields::eventId});
    m_eventId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    refreshPickers();
    setEdited(true);
}

void TaskForm::addDueDate()
{
    m_fields->edited({TaskFields::dueAt});
    // Uses the day the form was opened on, together with the time in `m_dueClock`: 12:00 at first,
    // or the time left over from a date that was removed.
    m_dueDay = m_today;
    refreshDue();
    setEdited(true);
}

void TaskForm::chooseDueDate(QDate day)
{
    m_fields->edited({TaskFields::dueAt});
    m_dueDay = day;
    refreshDue();
    setEdited(true);
}

void TaskForm::chooseDueTime(LocalTime time)
{
    m_fields->edited({TaskFields::dueAt});
    m_dueClock = time;
    refreshDue();
    setEdited(true);
}

void TaskForm::removeDueDate()
{
    m_fields->edited({TaskFields::dueAt});
    m_dueDay.reset(); // the time stays for a later date
    refreshDue();
    setEdited(true);
}

void TaskForm::refreshDue()
{
    // `m_dueDay` alone decides which half is visible. Without a day the date field gets an invalid
    // QDate, while the time field keeps its value, ready for the next date.
    m_addDue->setVisible(!m_dueDay);
    m_dueRow->setVisible(m_dueDay.has_value());
    m_dueDate->setValue(m_dueDay.value_or(QDate()));
    m_dueTime->setValue(m_dueClock);
}

void TaskForm::showTeam(const AsyncValue<QList<StaffMember>> &team)
{
    // Stored before the pickers are rebuilt, because both the ids and the labels are looked up in
    // `m_team`.
    m_team = team;
    refreshPickers();
}

void TaskForm::showEvents(const AsyncValue<QList<EventSummary>> &events)
{
    m_events = events;
    refreshPickers();
}

QString TaskForm::assigneeLabel(const QString &id) const
{
    if (id.isEmpty())
        return AppLocalizations::of(this).tasksUnassigned();
    if (const QList<StaffMember> *team = m_team.valueOrNull()) {
        for (const StaffMember &member : *team) {
            if (member.id == id)
                return member.name();
        }
    }
    // No longer an active member: the task's own name for them, so what shows is what is saved.
    if (m_task && m_task->details.assigneeId == id && m_task->assigneeName)
        return *m_task->assigneeName;
    // The last resort, when neither the team nor the task has a name for the id.
    return id;
}

QString TaskForm::eventLabel(const QString &id) const
{
    const AppFormatters &formatters = AppFormatters::of(this);
    if (id.isEmpty())
        return AppLocalizations::of(this).taskFormNoEvent();
    // A listed event reads as reference, title and short date. The task's own record of its event
    // holds no date, so the fallback further down joins two parts only.
    if (const QList<EventSummary> *events = m_events.valueOrNull()) {
        for (const EventSummary &event : *events) {
            if (event.id == id)
                return formatters.details({event.reference, event.title, formatters.dateShort(event.window.date)});
        }
    }
    if (m_task && m_task->event && m_task->event->id == id)
        return formatters.details({m_task->event->reference, m_task->event->title});
    // A preset event ends up here while the events are loading, or when the loaded ones do not
    // include it.
    return id;
}

void TaskForm::refreshPickers()
{
    // The assignees: none, the active team in its order, then the task's own assignee when the
    // team no longer holds them.
    m_assigneeIds = {QString()};
    if (const QList<StaffMember> *team = m_team.valueOrNull()) {
        for (const StaffMember &member : *team)
            m_assigneeIds.append(member.id);
    }
    // With a team of a and b and a task assigned to c, the ids become empty, a, b, c. The
    // `contains` test keeps a current member from being listed twice.
    if (m_task && m_task->details.assigneeId && !m_assigneeIds.contains(*m_task->details.assigneeId))
        m_assigneeIds.append(*m_task->details.assigneeId);
    // The value is asked for first, so a state holding both a value and an error still offers the
    // people it has. The ids gathered above are handed over only in that case.
    const AsyncValue<QList<QString>> assignees =
        m_team.hasValue() ? AsyncValue<QList<QString>>::data(m_assigneeIds)
        : m_team.hasError() ? AsyncValue<QList<QString>>::error(m_team.error())
                            : AsyncValue<QList<QString>>::loading();
    m_assignee->showOptions<QString>(
        assignees, m_assigneeId.value_or(QString()), [this](const QString &id) { return assigneeLabel(id); },
        [this](const QString &id) { chooseAssignee(id); });

    // The events: none, those offered in their order, then the task's own (or the preset) event.
    m_eventIds = {QString()};
    if (const QList<EventSummary> *events = m_events.valueOrNull()) {
        for (const EventSummary &event : *events)
            m_eventIds.append(event.id);
    }
    // The task's own event stays on offer after another one is chosen, so the choice can be taken
    // back.
    if (m_task && m_task->details.eventId && !m_eventIds.contains(*m_task->details.eventId))
        m_eventIds.append(*m_task->details.eventId);
    // For a new task opened from an event there is no task to name that event, so this is what
    // guarantees it a place in the list.
    if (m_eventId && !m_eventIds.contains(*m_eventId))
        m_eventIds.append(*m_eventId);
    const AsyncValue<QList<QString>> events =
        m_events.hasValue() ? AsyncValue<QList<QString>>::data(m_eventIds)
        : m_events.hasError() ? AsyncValue<QList<QString>>::error(m_events.error())
                              : AsyncValue<QList<QString>>::loading();
    // No event is passed as an empty id, to match the first entry of the list.
    m_event->showOptions<QString>(
        events, m_eventId.value_or(QString()), [this](const QString &id) { return eventLabel(id); },
        [this](const QString &id) { chooseEvent(id); });
}

void TaskForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(m_task ? texts.taskFormTitle() : texts.tasksNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    // A new task gets an empty label, as there is nothing stored that `remove` could delete.
    setDeleteLabel(m_task ? texts.taskFormDelete() : QString());
    m_title->setHint(texts.taskFormTitleHint());
    m_priorityLabel->setText(texts.taskFormPriority());
    QList<AppTabBar::Tab> priorities;
    for (TaskPriority priority : taskFormPriorities)
        priorities.append({TaskLabels::taskPriority(texts, kit, priority), AppIcon()});
    m_priorityBar->setTabs(priorities);
    // Selected again from `m_priority` after the tabs are replaced, so a choice not yet saved
    // survives a change of language.
    m_priorityBar->setSelectedIndex(int(taskFormPriorities.indexOf(m_priority)));
    if (m_statusBar) {
        m_statusLabel->setText(texts.taskFormStatus());
        QList<AppTabBar::Tab> statuses;
        for (TaskStatus status : taskFormStatuses)
            statuses.append({TaskLabels::taskStatus(texts, kit, status), AppIcon()});
        m_statusBar->setTabs(statuses);
        m_statusBar->setSelectedIndex(int(taskFormStatuses.indexOf(m_status)));
    }
    m_assignee->setHint(texts.tasksUnassigned());
    m_event->setHint(texts.taskFormNoEvent());
    m_addDue->setLabel(texts.taskFormAddDue());
    m_dueTime->setLabel(texts.taskFormDueAt());
    m_dueDate->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_removeDue->setToolTip(texts.taskFormRemoveDue());
    m_removeDue->setAccessibleName(texts.taskFormRemoveDue());
    m_fields->retranslate();
    // The entries carry translated words and formatted dates too, so the options are built again
    // with the new texts.
    refreshPickers();
}

void TaskForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void TaskForm::opened(ProviderContainer &container)
{
    // The providers are connected here and not in the constructor, which is given no container.
    m_fields->follow(this, container, taskActionsProvider);
    observe(this, container, teamProvider(std::nullopt),
            [this](const AsyncValue<QList<StaffMember>> &team) { showTeam(team); });
    // Retrying invalidates the provider so that it runs again. The key must be the one observed
    // above, or a different team list would reload while this picker kept its error. The container
    // is looked up at the click, and without one nothing happens.
    m_assignee->setOnRetry([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->invalidate(teamProvider(std::nullopt));
    });
    observe(this, container, taskEventOptionsProvider,
            [this](const AsyncValue<QList<EventSummary>> &events) { showEvents(events); });
    m_event->setOnRetry([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->invalidate(taskEventOptionsProvider);
    });
}

QCoro::Task<void> TaskForm::save()
{
    // Without a container in reach there is no controller to write through, so nothing is sent and
    // the sheet stays open.
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    const std::optional<QString> id = m_task ? std::optional<QString>(m_task->id) : std::nullopt;
    // A task that is done and left on Done costs one request; moved to the open status it costs
    // two, because `saveThenSetStatus` compares this value with the saved task's.
    const std::optional<TaskStatus> status = m_statusBar ? std::optional<TaskStatus>(m_status) : std::nullopt;
    // Kept in a named local and moved on, not made inside the `co_await` expression, for the
    // reason given above the writes in task_state.cpp.
    QCoro::Task<Outcome<Task>> saving = container->read(taskActionsProvider.notifier()).save(details(), id, status);
    auto done = [this](const Task &) { return AppLocalizations::of(this).taskFormSaved(); };
    ActionReport<Task> closing = closingForm<Task>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

QCoro::Task<void> TaskForm::remove()
{
    if (!m_task)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The action carries its own copy of the task, taken before the question is asked.
    const Task task = *m_task;
    const ConfirmTexts question{.title = texts.taskFormDeleteTitle(),
                                .message = texts.taskFormDeleteMessage(),
                                .confirmLabel = texts.taskFormDelete(),
                                .destructive = true};
    // Wrapped in a callable, so the deletion is not started until the question has been confirmed.
    auto action = [this, task] { return containerOf(this).read(taskActionsProvider.notifier()).remove(task); };
    // The sheet's banner shows a failure; a deleted task closes the sheet and the page says so.
    auto done = [this](const Unit &) { return AppLocalizations::of(this).taskFormDeleted(); };
    const ActionReport<Unit> report = closingForm<Unit>(this, {.done = done}, FormCloses::withNone);
    QCoro::Task<void> asking = confirmAndRun(this, std::move(action), question, report);
    co_await std::move(asking);
}

QCoro::Task<void> showTaskForm(QWidget *context, std::optional<QString> eventId, std::optional<Task> task)
{
    // Read once for the life of the form: it fixes both the range of the date picker and the day a
    // newly added due date starts on.
    const QDate today = containerOf(context).read(clockProvider)->today();
    // This function is not a coroutine, so the form is created before it returns; the task it
    // gives back ends when the sheet closes.
    return untilTaskFormClosed(
        showAppSheet<bool>(context, new TaskForm(std::move(task), std::move(eventId), today)));
}

} // namespace velmora

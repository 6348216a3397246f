#pragma once

// The task sheet: one form creates and edits tasks (title, priority, status of an existing task,
// assignee, event, due date and time, notes), saves through `TaskActions` and deletes after a
// question.

#include "core/local_time.h"
#include "features/events/domain/event.h"
#include "features/staff/domain/staff.h"
#include "features/tasks/domain/task.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>

#include <optional>

namespace velmora {

class AppButton;
class AppDateField;
class AppIconButton;
class AppTabBar;
class AppText;
class AppTextField;
class AppTimeField;
class AsyncDropdownField;
class FormBinder;

class TaskForm final : public AppFormSheet {
    Q_OBJECT
public:
    // `task`: the task to edit, else a new one tied to `eventId` when given. `today`: the first
    // due date offered and the middle of the due date's range.
    TaskForm(std::optional<Task> task, std::optional<QString> eventId, QDate today, QWidget *parent = nullptr);

    // What a save sends now.
    TaskDetails details() const;
    TaskStatus status() const { return m_status; }

    AppTextField *titleField() const { return m_title; }
    AppTabBar *priorityBar() const { return m_priorityBar; }
    // Null for a new task or a task of unknown status.
    AppTabBar *statusBar() const { return m_statusBar; }
    AsyncDropdownField *assigneeField() const { return m_assignee; }
    AsyncDropdownField *eventField() const { return m_event; }
    AppButton *addDueButton() const { return m_addDue; }
    AppDateField *dueDateField() const { return m_dueDate; }
    AppTimeField *dueTimeField() const { return m_dueTime; }
    AppIconButton *removeDueButton() const { return m_removeDue; }
    AppTextField *notesField() const { return m_notes; }
    // The ids the pickers offer now, "" standing for none.
    QStringList assigneeOptions() const { return m_assigneeIds; }
    QStringList eventOptions() const { return m_eventIds; }

    // The sheet's own moves, as the fields do them.
    void choosePriority(TaskPriority priority);
    void chooseStatus(TaskStatus status);
    void chooseAssignee(const QString &id);
    void chooseEvent(const QString &id);
    void addDueDate();
    void chooseDueDate(QDate day);
    void chooseDueTime(LocalTime time);
    void removeDueDate();

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void showTeam(const AsyncValue<QList<StaffMember>> &team);
    void showEvents(const AsyncValue<QList<EventSummary>> &events);
    void refreshPickers();
    void refreshDue();
    void retranslate();
    QString assigneeLabel(const QString &id) const;
    QString eventLabel(const QString &id) const;
    QCoro::Task<void> save();
    QCoro::Task<void> remove();

    std::optional<Task> m_task;
    QDate m_today;
    TaskPriority m_priority;
    TaskStatus m_status;
    std::optional<QString> m_assigneeId;
    std::optional<QString> m_eventId;
    std::optional<QDate> m_dueDay;
    LocalTime m_dueClock;
    AsyncValue<QList<StaffMember>> m_team;
    AsyncValue<QList<EventSummary>> m_events;
    QStringList m_assigneeIds;
    QStringList m_eventIds;

    AppTextField *m_title;
    AppText *m_priorityLabel;
    AppTabBar *m_priorityBar;
    AppText *m_statusLabel = nullptr;
    AppTabBar *m_statusBar = nullptr;
    AsyncDropdownField *m_assignee;
    AsyncDropdownField *m_event;
    AppButton *m_addDue;
    QWidget *m_dueRow;
    AppDateField *m_dueDate;
    AppTimeField *m_dueTime;
    AppIconButton *m_removeDue;
    AppTextField *m_notes;
    FormBinder *m_fields;
};

// Opens the task sheet over the page of `context` and completes when it closes: `task` to edit, else
// a new task (tied to `eventId` when given). A save says "Task saved." and a delete "Task deleted."
// on that page; a failure stays in the sheet.
QCoro::Task<void> showTaskForm(QWidget *context, std::optional<QString> eventId = std::nullopt,
                               std::optional<Task> task = std::nullopt);

} // namespace velmora

#pragma once

// Tasks: the team's to-dos, each with a title, optional notes, a priority, a status, an optional
// due time and assignee, and optionally the event and the venue it belongs to. The server keeps
// them and decides which are overdue; the status is written on its own, never with the details.

#include "core/failure.h"
#include "core/paging.h"
#include "core/result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// In wire order; `unknown` is a value this client does not know (its server name is kept beside it).
enum class TaskStatus { open, inProgress, done, unknown };
enum class TaskPriority { low, normal, high, unknown };

// The validation keys of a task's fields: the local rules, the server's 422 errors and the form.
namespace TaskFields {
inline const QString title = QStringLiteral("title");
inline const QString notes = QStringLiteral("notes");
inline const QString dueAt = QStringLiteral("dueAt");
inline const QString assigneeId = QStringLiteral("assigneeId");
inline const QString eventId = QStringLiteral("eventId");
} // namespace TaskFields

inline constexpr int taskTitleMaxLength = 160;
inline constexpr int taskNotesMaxLength = 2000;

// What a new task starts with in the form.
namespace NewTask {
inline constexpr TaskPriority priority = TaskPriority::normal;
inline constexpr TaskStatus status = TaskStatus::open;
} // namespace NewTask

// What a person writes. Texts are kept as typed; the mapper trims what it sends.
struct TaskDetails {
    QString title;
    std::optional<QString> notes;
    // Local time.
    std::optional<QDateTime> dueAt;
    TaskPriority priority = NewTask::priority;
    std::optional<QString> assigneeId;
    std::optional<QString> eventId;
    std::optional<QString> venueId;

    // "title" required (blank once trimmed) then at most 160 characters once trimmed; "notes" at
    // most 2000 characters as typed. One reason a field, the first found; null when it passes.
    ValidationFailurePtr validate() const;

    friend bool operator==(const TaskDetails &, const TaskDetails &) = default;
};

// The event a task belongs to, as the task names it.
struct TaskEventRef {
    QString id;
    QString reference;
    QString title;

    friend bool operator==(const TaskEventRef &, const TaskEventRef &) = default;
};

// A stored task.
struct Task {
    QString id;
    TaskDetails details;
    TaskStatus status = TaskStatus::unknown;
    // The server's name of an unknown status; none for known ones.
    std::optional<QString> statusName;
    // As the server says.
    bool isOverdue = false;
    std::optional<QString> assigneeName;
    std::optional<TaskEventRef> event;

    bool isDone() const { return status == TaskStatus::done; }

    friend bool operator==(const Task &, const Task &) = default;
};

// What a list asks for. `mine`: only the signed-in member's tasks. An empty status list asks for
// every status; the list is sent in its own order.
struct TaskFilter {
    bool mine = false;
    std::optional<QString> assigneeId;
    std::optional<QString> eventId;
    std::optional<QString> venueId;
    QList<TaskStatus> statuses;
    std::optional<QString> search;

    friend bool operator==(const TaskFilter &, const TaskFilter &) = default;
};

// The tasks on the backend. Every call gives a result and never throws for data errors.
class TaskRepository {
public:
    virtual ~TaskRepository() = default;

    virtual QCoro::Task<Result<Paged<Task>>> listTasks(TaskFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<Task>> createTask(TaskDetails details) = 0;
    virtual QCoro::Task<Result<Task>> updateTask(QString id, TaskDetails details) = 0;
    virtual QCoro::Task<Result<Task>> setStatus(QString id, TaskStatus status) = 0;
    virtual QCoro::Task<Result<Unit>> deleteTask(QString id) = 0;
};

class ListTasks {
public:
    explicit ListTasks(std::shared_ptr<TaskRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<Task>>> call(TaskFilter filter, PageRequest page) const
    {
        return m_repository->listTasks(std::move(filter), page);
    }

private:
    std::shared_ptr<TaskRepository> m_repository;
};

// Creates (no id) or updates a task after `TaskDetails::validate`; a broken rule gives its
// validation failure and sends nothing. Never writes the status.
class SaveTask {
public:
    explicit SaveTask(std::shared_ptr<TaskRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Task>> call(TaskDetails details, std::optional<QString> id = std::nullopt) const;

private:
    std::shared_ptr<TaskRepository> m_repository;
};

class SetTaskStatus {
public:
    explicit SetTaskStatus(std::shared_ptr<TaskRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Task>> call(QString id, TaskStatus status) const
    {
        return m_repository->setStatus(std::move(id), status);
    }

private:
    std::shared_ptr<TaskRepository> m_repository;
};

class DeleteTask {
public:
    explicit DeleteTask(std::shared_ptr<TaskRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->deleteTask(std::move(id)); }

private:
    std::shared_ptr<TaskRepository> m_repository;
};

} // namespace velmora

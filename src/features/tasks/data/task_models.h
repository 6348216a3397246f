#pragma once

// The wire form of a task as the backend answers it (the list, the writes, and the dashboard's
// "my_tasks"). Public: the dashboard reads the same objects with `TaskModel::fromJson`.

#include "features/tasks/domain/task.h"
#include "network/wire_enum.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// "TaskStatus": open 0, inProgress 1, done 2; any other number reads as `unknown`.
const WireEnum<TaskStatus> &taskStatusWire();
// "TaskPriority": low 0, normal 1, high 2; any other number reads as `unknown`.
const WireEnum<TaskPriority> &taskPriorityWire();

// The event of a task: present only with "event_id", and then its reference, title and date are
// required.
struct TaskEventModel {
    QString id;
    QString reference;
    QString title;
    QDate date;

    friend bool operator==(const TaskEventModel &, const TaskEventModel &) = default;
};

// One task object, every key read strictly: a missing required key or a value of the wrong type
// throws a ContractException naming the key.
struct TaskModel {
    QString id;
    QString title;
    std::optional<QString> notes;
    TaskStatus status = TaskStatus::unknown;
    std::optional<QString> statusName;
    TaskPriority priority = TaskPriority::unknown;
    std::optional<QString> priorityName;
    bool isOverdue = false;
    // As sent (UTC); the mapper moves it to local time.
    std::optional<QDateTime> dueAt;
    std::optional<QString> assigneeId;
    std::optional<QString> assigneeName;
    std::optional<TaskEventModel> event;
    std::optional<QString> venueId;
    std::optional<QString> createdByName;
    QDateTime createdAt;
    std::optional<QDateTime> completedAt;
    std::optional<QString> completedByName;

    static TaskModel fromJson(const QJsonObject &json);
};

} // namespace velmora

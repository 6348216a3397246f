/*
 * Reads task objects from JSON and holds the tables that tie task statuses and priorities to their
 * wire numbers. `TaskModel::fromJson` uses these tables for reading, and the mapper uses the same
 * ones for writing, so a change to a table affects both directions.
 */
#include "features/tasks/data/task_models.h"

#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

// A value's place in the second list is its wire number, so `inProgress` is 1; reordering or
// inserting values changes what is sent. The names follow the same order, with "unknown" last. The
// table is built on the first call and the reference stays valid afterwards.
const WireEnum<TaskStatus> &taskStatusWire()
{
    static const WireEnum<TaskStatus> table(
        QStringLiteral("TaskStatus"), QStringLiteral("TaskStatus"),
        {QStringLiteral("open"), QStringLiteral("inProgress"), QStringLiteral("done"), QStringLiteral("unknown")},
        {TaskStatus::open, TaskStatus::inProgress, TaskStatus::done}, TaskStatus::unknown);
    return table;
}

const WireEnum<TaskPriority> &taskPriorityWire()
{
    static const WireEnum<TaskPriority> table(
        QStringLiteral("TaskPriority"), QStringLiteral("TaskPriority"),
        {QStringLiteral("low"), QStringLiteral("normal"), QStringLiteral("high"), QStringLiteral("unknown")},
        {TaskPriority::low, TaskPriority::normal, TaskPriority::high}, TaskPriority::unknown);
    return table;
}

TaskModel TaskModel::fromJson(const QJsonObject &json)
{
    TaskModel model;
    // Read first because it decides whether the other event keys are required.
    const std::optional<QString> eventId = JsonRead::strOrNull(json, "event_id");
    model.id = JsonRead::str(json, "id");
    model.title = JsonRead::str(json, "title");
    model.notes = JsonRead::strOrNull(json, "notes");
    model.status = JsonRead::wire(json, "status", taskStatusWire());
    // The same key is read a second time, to keep a name for a status the table does not know.
    model.statusName = JsonRead::unknownName(json, "status", taskStatusWire());
    model.priority = JsonRead::wire(json, "priority", taskPriorityWire());
    model.priorityName = JsonRead::unknownName(json, "priority", taskPriorityWire());
    model.isOverdue = JsonRead::boolean(json, "is_overdue");
    model.dueAt = JsonRead::dateTimeOrNull(json, "due_at");
    model.assigneeId = JsonRead::strOrNull(json, "assignee_id");
    model.assigneeName = JsonRead::strOrNull(json, "assignee_name");
    // Without an event id, the reference, title and date are not read at all, so their absence is
    // no error.
    if (eventId) {
        TaskEventModel event;
        event.id = *eventId;
        event.reference = JsonRead::str(json, "event_reference");
        event.title = JsonRead::str(json, "event_title");
        event.date = WireValues::date(json, "event_date");
        model.event = event;
    }
    model.venueId = JsonRead::strOrNull(json, "venue_id");
    model.createdByName = JsonRead::strOrNull(json, "created_by_name");
    model.createdAt = JsonRead::dateTime(json, "created_at");
    model.completedAt = JsonRead::dateTimeOrNull(json, "completed_at");
    model.completedByName = JsonRead::strOrNull(json, "completed_by_name");
    return model;
}

} // namespace velmora

#pragma once

#include "features/tasks/data/task_models.h"
#include "network/api_client.h"

#include <QJsonObject>

namespace velmora {

// Task wire models to records and the bodies and queries back; no state. Public: the dashboard
// maps its "my_tasks" with `toDomain`.
class TaskMapper {
public:
    // The due instant in local time; the event's date, the priority's unknown name and the
    // creation and completion keys are read but not kept.
    Task toDomain(const TaskModel &model) const;
    // The body of a create (`update` false) or an update: "title" trimmed, always; "priority" its
    // wire position unless unknown (then never); "notes", "due_at" (UTC, whole seconds, "Z"),
    // "assignee_id", "event_id", "venue_id" trimmed when set, and when blank or none "" on an
    // update and left out of a create. Never a status.
    QJsonObject detailsToJson(const TaskDetails &details, bool update = false) const;
    // {"status": wire position}; ContractException naming "TaskStatus" for `unknown`.
    QJsonObject statusToJson(TaskStatus status) const;
    // "assignee_id" ("me" with `mine`), "event_id", "venue_id", "status" (the positions in the
    // list's own order, joined by ","; none for an empty list), "search"; absent values are null
    // (dropped by the API client). ContractException for an unknown status in the list.
    ApiQuery filterToQuery(const TaskFilter &filter) const;
};

} // namespace velmora

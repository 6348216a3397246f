// Tasks: the list with its filters and pages, create, update, the status and delete.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/task_rules.h"

#include <memory>

namespace velmora::demo {

// Hooks one shared TaskRules up to the backend: its seeded-task tie runs after the bookings are
// seeded, and the five task endpoints, each asking for the tasks permission, hand their requests
// to its methods.
void registerTaskRoutes(DemoBackend &backend)
{
    // The hook's lambda copies this pointer, so the object outlives this function; it holds a
    // reference to the backend.
    auto tasks = std::make_shared<TaskRules>(backend);
    backend.afterBookingsSeeded([tasks](const DemoRequest &request) { tasks->tieSeededTasks(request); });
    backend.route("GET", QStringLiteral("/tasks"), PermissionKey::tasks, handledBy(tasks, &TaskRules::list));
    backend.route("POST", QStringLiteral("/tasks"), PermissionKey::tasks, handledBy(tasks, &TaskRules::create));
    backend.route("PATCH", QStringLiteral("/tasks/{id}"), PermissionKey::tasks, handledBy(tasks, &TaskRules::update));
    backend.route("PATCH", QStringLiteral("/tasks/{id}/status"), PermissionKey::tasks,
                  handledBy(tasks, &TaskRules::setStatus));
    backend.route("DELETE", QStringLiteral("/tasks/{id}"), PermissionKey::tasks, handledBy(tasks, &TaskRules::remove));
}

} // namespace velmora::demo

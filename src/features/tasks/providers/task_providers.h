#pragma once

// The task repository and use cases as providers. The repository is bound by the composition root
// (TaskRepositoryImpl over RestTaskRemoteDataSource and TaskMapper); the use cases are made over
// the watched repository on first use.

#include "features/tasks/domain/task.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound ("TaskRepository") until the composition root binds it.
extern const Provider<std::shared_ptr<TaskRepository>> taskRepositoryProvider;

extern const Provider<ListTasks> listTasksProvider;
extern const Provider<SaveTask> saveTaskProvider;
extern const Provider<SetTaskStatus> setTaskStatusProvider;
extern const Provider<DeleteTask> deleteTaskProvider;

} // namespace velmora

/*
 * Defines the task providers: a repository slot without a value of its own, and four use cases
 * that each get the repository from it.
 */
#include "features/tasks/providers/task_providers.h"

namespace velmora {

const Provider<std::shared_ptr<TaskRepository>> taskRepositoryProvider{Unbound{"TaskRepository"}};

// The repository is looked up inside the lambda, when the use case is made, so defining these
// globals needs no bound repository.
const Provider<ListTasks> listTasksProvider{[](Ref ref) { return ListTasks(ref.watch(taskRepositoryProvider)); },
                                            {.name = "listTasksProvider"}};
const Provider<SaveTask> saveTaskProvider{[](Ref ref) { return SaveTask(ref.watch(taskRepositoryProvider)); },
                                          {.name = "saveTaskProvider"}};
const Provider<SetTaskStatus> setTaskStatusProvider{
    [](Ref ref) { return SetTaskStatus(ref.watch(taskRepositoryProvider)); }, {.name = "setTaskStatusProvider"}};
const Provider<DeleteTask> deleteTaskProvider{[](Ref ref) { return DeleteTask(ref.watch(taskRepositoryProvider)); },
                                              {.name = "deleteTaskProvider"}};

} // namespace velmora

#pragma once

#include "features/tasks/data/task_mapper.h"
#include "features/tasks/data/task_remote_data_source.h"

#include <memory>

namespace velmora {

// The task repository over the REST data source: every request inside the network guard. No zone
// is involved: due instants travel as UTC and are held in the computer's local time.
class TaskRepositoryImpl final : public TaskRepository {
public:
    explicit TaskRepositoryImpl(std::shared_ptr<const RestTaskRemoteDataSource> remote, TaskMapper mapper = {});

    QCoro::Task<Result<Paged<Task>>> listTasks(TaskFilter filter, PageRequest page) override;
    QCoro::Task<Result<Task>> createTask(TaskDetails details) override;
    QCoro::Task<Result<Task>> updateTask(QString id, TaskDetails details) override;
    QCoro::Task<Result<Task>> setStatus(QString id, TaskStatus status) override;
    QCoro::Task<Result<Unit>> deleteTask(QString id) override;

private:
    std::shared_ptr<const RestTaskRemoteDataSource> m_remote;
    TaskMapper m_mapper;
};

} // namespace velmora

#include "features/tasks/data/task_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using TaskRemote = std::shared_ptr<const RestTaskRemoteDataSource>;

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first. The body and the query are
// made inside, so a status without a wire position fails as a result, not a throw.

QCoro::Task<Paged<Task>> taskPage(TaskRemote remote, TaskMapper mapper, TaskFilter filter, PageRequest page)
{
    QCoro::Task<RestTaskRemoteDataSource::TaskPage> reading = remote->list(mapper.filterToQuery(filter), page);
    const RestTaskRemoteDataSource::TaskPage answer = co_await std::move(reading);
    Paged<Task> tasks;
    tasks.meta = answer.second;
    tasks.items.reserve(answer.first.size());
    for (const TaskModel &model : answer.first)
        tasks.items.append(mapper.toDomain(model));
    co_return tasks;
}

QCoro::Task<Task> savedTask(TaskRemote remote, TaskMapper mapper, std::optional<QString> id, TaskDetails details)
{
    const QJsonObject body = mapper.detailsToJson(details, id.has_value());
    QCoro::Task<TaskModel> writing = id ? remote->update(*id, body) : remote->create(body);
    const TaskModel model = co_await std::move(writing);
    co_return mapper.toDomain(model);
}

QCoro::Task<Task> taskWithStatus(TaskRemote remote, TaskMapper mapper, QString id, TaskStatus status)
{
    const QJsonObject body = mapper.statusToJson(status);
    QCoro::Task<TaskModel> writing = remote->setStatus(std::move(id), body);
    const TaskModel model = co_await std::move(writing);
    co_return mapper.toDomain(model);
}

QCoro::Task<Unit> taskRemoved(TaskRemote remote, QString id)
{
    QCoro::Task<void> removing = remote->remove(std::move(id));
    co_await std::move(removing);
    co_return Unit{};
}

} // namespace

TaskRepositoryImpl::TaskRepositoryImpl(std::shared_ptr<const RestTaskRemoteDataSource> remote, TaskMapper mapper)
    : m_remote(std::move(remote)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<Task>>> TaskRepositoryImpl::listTasks(TaskFilter filter, PageRequest page)
{
    return guard(taskPage(m_remote, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<Task>> TaskRepositoryImpl::createTask(TaskDetails details)
{
    return guard(savedTask(m_remote, m_mapper, std::nullopt, std::move(details)));
}

QCoro::Task<Result<Task>> TaskRepositoryImpl::updateTask(QString id, TaskDetails details)
{
    return guard(savedTask(m_remote, m_mapper, std::move(id), std::move(details)));
}

QCoro::Task<Result<Task>> TaskRepositoryImpl::setStatus(QString id, TaskStatus status)
{
    return guard(taskWithStatus(m_remote, m_mapper, std::move(id), status));
}

QCoro::Task<Result<Unit>> TaskRepositoryImpl::deleteTask(QString id)
{
    return guard(taskRemoved(m_remote, std::move(id)));
}

} // namespace velmora

/*
 * Sends the task requests and turns each answer into models, leaving failures to propagate as
 * exceptions to the awaiting caller. Parameters are taken by value, so they live in the coroutine
 * while it is suspended.
 */
#include "features/tasks/data/task_remote_data_source.h"

namespace velmora {

namespace {

const QString tasksPath = QStringLiteral("/tasks");

// Encoding the id as one segment keeps a "/" inside it from changing the path.
QString taskPath(const QString &id)
{
    return tasksPath + QLatin1Char('/') + pathSegment(id);
}

TaskModel taskOf(const ApiResponse &response)
{
    return TaskModel::fromJson(response.one("task"));
}

} // namespace

RestTaskRemoteDataSource::RestTaskRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<RestTaskRemoteDataSource::TaskPage> RestTaskRemoteDataSource::list(ApiQuery query, PageRequest page) const
{
    // `query` is this coroutine's own copy, so the paging entries do not reach the caller's
    // filter.
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(tasksPath, query);
    QList<TaskModel> tasks;
    // One malformed item throws and loses the whole page; no partial list is returned.
    for (const QJsonObject &item : response.items(QStringLiteral("tasks")))
        tasks.append(TaskModel::fromJson(item));
    co_return TaskPage{tasks, response.pageMeta()};
}

QCoro::Task<TaskModel> RestTaskRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(tasksPath, body);
    co_return taskOf(response);
}

QCoro::Task<TaskModel> RestTaskRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(taskPath(id), body);
    co_return taskOf(response);
}

QCoro::Task<TaskModel> RestTaskRemoteDataSource::setStatus(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(taskPath(id) + QStringLiteral("/status"), body);
    co_return taskOf(response);
}

QCoro::Task<void> RestTaskRemoteDataSource::remove(QString id) const
{
    // Awaited although the answer is unused, so that a failed delete still reaches the caller.
    const ApiResponse response = co_await m_api->del(taskPath(id));
    Q_UNUSED(response);
}

} // namespace velmora

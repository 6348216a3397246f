#pragma once

#include "features/tasks/data/task_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The task endpoints under "/tasks", every request signed in; a task's id goes into a path as one
// percent-encoded segment. Answers are read strictly: a missing key or a value of the wrong type
// fails the whole answer with a ContractException.
class RestTaskRemoteDataSource {
public:
    using TaskPage = std::pair<QList<TaskModel>, PageMeta>;

    explicit RestTaskRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/tasks" with a copy of the query plus "page" and "per_page": the list under "tasks"
    // and the page meta.
    QCoro::Task<TaskPage> list(ApiQuery query, PageRequest page) const;
    // POST "/tasks": the task under "task".
    QCoro::Task<TaskModel> create(QJsonObject body) const;
    // PATCH "/tasks/{id}".
    QCoro::Task<TaskModel> update(QString id, QJsonObject body) const;
    // PATCH "/tasks/{id}/status".
    QCoro::Task<TaskModel> setStatus(QString id, QJsonObject body) const;
    // DELETE "/tasks/{id}"; only the envelope is read.
    QCoro::Task<void> remove(QString id) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

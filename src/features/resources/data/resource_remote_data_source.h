#pragma once

#include "features/resources/data/resource_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>

namespace velmora {

// The resource endpoints under "/resources", every request signed in. Resource and maintenance
// record ids go into paths as one percent-encoded segment each. Answers are read strictly: a
// missing key or a value of the wrong type fails the whole answer with a ContractException.
class RestResourceRemoteDataSource {
public:
    explicit RestResourceRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/resources" with "venue_id" when one is given: the list under "resources".
    QCoro::Task<QList<ResourceModel>> list(std::optional<QString> venueId) const;
    // GET "/resources/{id}".
    QCoro::Task<ResourceDetailsModel> get(QString id) const;
    // POST "/resources/{id}/maintenance" with the body.
    QCoro::Task<ResourceDetailsModel> startMaintenance(QString id, QJsonObject body) const;
    // POST "/resources/{id}/maintenance/{recordId}/return", no body.
    QCoro::Task<ResourceDetailsModel> endMaintenance(QString id, QString recordId) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

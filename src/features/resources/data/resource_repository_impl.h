#pragma once

#include "features/resources/data/resource_mapper.h"
#include "features/resources/data/resource_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The resource repository over the REST data source: every request inside the network guard.
// Details wait for the zone of the resource's venue (the organization context loads the venue
// zones when that venue is not known yet) and place the reservations in it.
class ResourceRepositoryImpl final : public ResourceRepository {
public:
    ResourceRepositoryImpl(std::shared_ptr<const RestResourceRemoteDataSource> remote,
                           std::shared_ptr<OrganizationContext> context, ResourceMapper mapper = {});

    QCoro::Task<Result<QList<Resource>>> listResources(std::optional<QString> venueId) override;
    QCoro::Task<Result<ResourceDetails>> getResource(QString id) override;
    QCoro::Task<Result<ResourceDetails>> startMaintenance(QString id, MaintenanceInput input) override;
    QCoro::Task<Result<ResourceDetails>> endMaintenance(QString id, QString recordId) override;

private:
    std::shared_ptr<const RestResourceRemoteDataSource> m_remote;
    std::shared_ptr<OrganizationContext> m_context;
    ResourceMapper m_mapper;
};

} // namespace velmora

#pragma once

#include "features/dashboard/data/dashboard_mapper.h"
#include "features/dashboard/data/dashboard_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The dashboard over its data source, inside the network guard. The answer's venues record every
// venue's zone in the organization context (and mark the zones loaded), so its booking and event
// times read in their own venue's zone without another request; money is in the organization's
// currency ("No organization currency: not signed in." without one).
class DashboardRepositoryImpl final : public DashboardRepository {
public:
    DashboardRepositoryImpl(std::shared_ptr<const DashboardRemoteDataSource> remote,
                            std::shared_ptr<OrganizationContext> context, DashboardMapper mapper = {});

    QCoro::Task<Result<Dashboard>> dashboard(std::optional<QString> financeVenueId,
                                             std::optional<QString> venueId) override;

    struct Parts {
        std::shared_ptr<const DashboardRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        DashboardMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora

#pragma once

#include "features/dashboard/data/dashboard_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace velmora {

// What the dashboard's repository asks of the backend.
class DashboardRemoteDataSource {
public:
    virtual ~DashboardRemoteDataSource() = default;
    virtual QCoro::Task<DashboardModel> dashboard(std::optional<QString> financeVenueId,
                                                  std::optional<QString> venueId) const = 0;
};

// GET "/dashboard", signed in, with "venue_id" then "finance_venue_id" (each left out when absent
// or empty); the data's "dashboard" read strictly.
class RestDashboardRemoteDataSource final : public DashboardRemoteDataSource {
public:
    explicit RestDashboardRemoteDataSource(std::shared_ptr<const ApiClient> api);

    QCoro::Task<DashboardModel> dashboard(std::optional<QString> financeVenueId,
                                          std::optional<QString> venueId) const override;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

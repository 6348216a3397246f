/*
 * Declares the dashboard's repository without an implementation and builds the use case from
 * whichever repository is bound.
 */
#include "features/dashboard/providers/dashboard_providers.h"

namespace velmora {

const Provider<std::shared_ptr<DashboardRepository>> dashboardRepositoryProvider{Unbound{"DashboardRepository"}};

const Provider<LoadDashboard> loadDashboardProvider{
    [](Ref ref) { return LoadDashboard(ref.watch(dashboardRepositoryProvider)); }, {.name = "loadDashboardProvider"}};

} // namespace velmora

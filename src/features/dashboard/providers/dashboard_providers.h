#pragma once

// The dashboard repository and use case as providers. The repository is bound by the composition
// root (DashboardRepositoryImpl over RestDashboardRemoteDataSource, the organization context and
// DashboardMapper).

#include "features/dashboard/domain/dashboard.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound ("DashboardRepository") until the composition root binds it.
extern const Provider<std::shared_ptr<DashboardRepository>> dashboardRepositoryProvider;
extern const Provider<LoadDashboard> loadDashboardProvider;

} // namespace velmora

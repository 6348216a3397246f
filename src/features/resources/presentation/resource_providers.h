#pragma once

// The resource repository and its use cases as providers. The repository is bound by the
// composition root (ResourceRepositoryImpl over RestResourceRemoteDataSource on the one ApiClient,
// with the organization context); until then reading it raises the unbound error for
// "ResourceRepository". Each use case is made once and kept for the program's life.

#include "features/resources/domain/resource.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

extern const Provider<std::shared_ptr<ResourceRepository>> resourceRepositoryProvider;

extern const Provider<ListResources> listResourcesProvider;
extern const Provider<GetResource> getResourceProvider;
// Checks the return day against `clockProvider`'s today.
extern const Provider<StartMaintenance> startMaintenanceProvider;
extern const Provider<EndMaintenance> endMaintenanceProvider;

} // namespace velmora

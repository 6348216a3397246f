/*
 * Builds the resource use cases on one shared repository: each provider watches the repository
 * provider and constructs its use case from what that yields. The repository provider starts
 * unbound, so it has to be given a value before a use case is read.
 */
#include "features/resources/presentation/resource_providers.h"

#include "kit/di/kit_providers.h"

namespace velmora {

const Provider<std::shared_ptr<ResourceRepository>> resourceRepositoryProvider{Unbound{"ResourceRepository"}};

const Provider<ListResources> listResourcesProvider{
    [](Ref ref) { return ListResources(ref.watch(resourceRepositoryProvider)); }, {.name = "listResourcesProvider"}};

const Provider<GetResource> getResourceProvider{
    [](Ref ref) { return GetResource(ref.watch(resourceRepositoryProvider)); }, {.name = "getResourceProvider"}};

const Provider<StartMaintenance> startMaintenanceProvider{
    [](Ref ref) { return StartMaintenance(ref.watch(resourceRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "startMaintenanceProvider"}};

const Provider<EndMaintenance> endMaintenanceProvider{
    [](Ref ref) { return EndMaintenance(ref.watch(resourceRepositoryProvider)); }, {.name = "endMaintenanceProvider"}};

} // namespace velmora

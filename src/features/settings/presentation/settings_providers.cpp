/*
 * The use cases are built over the repository bound to `settingsRepositoryProvider`. That provider
 * has no builder of its own, so the binding has to come before either use case is first read.
 */
#include "features/settings/presentation/settings_providers.h"

namespace velmora {

const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider{Unbound{"SettingsRepository"}};

const Provider<GetOrganizationSettings> getOrganizationSettingsProvider{
    [](Ref ref) { return GetOrganizationSettings(ref.watch(settingsRepositoryProvider)); },
    {.name = "getOrganizationSettingsProvider"}};

const Provider<UpdateOrganizationSettings> updateOrganizationSettingsProvider{
    [](Ref ref) { return UpdateOrganizationSettings(ref.watch(settingsRepositoryProvider)); },
    {.name = "updateOrganizationSettingsProvider"}};

} // namespace velmora

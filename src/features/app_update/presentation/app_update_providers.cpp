/*
 * Wires the update check's use cases to what they need. The three use-case providers watch one
 * repository provider, so a single binding in the composition root serves them all, and two of
 * them take the shared clock as well.
 */
#include "features/app_update/presentation/app_update_providers.h"

#include "kit/di/kit_providers.h"

namespace velmora {

const Provider<InstalledApp> installedAppProvider{[](Ref) { return InstalledApp{}; },
                                                  {.name = "installedAppProvider"}};
const Provider<std::shared_ptr<AppUpdateRepository>> appUpdateRepositoryProvider{Unbound{"AppUpdateRepository"}};

const Provider<CheckForUpdate> checkForUpdateProvider{
    [](Ref ref) {
        // The installed program comes from the same provider the gate reads, so both judge one
        // record.
        return CheckForUpdate(ref.watch(appUpdateRepositoryProvider), ref.watch(installedAppProvider),
                              ref.watch(clockProvider));
    },
    {.name = "checkForUpdateProvider"}};
const Provider<SnoozeUpdate> snoozeUpdateProvider{
    [](Ref ref) { return SnoozeUpdate(ref.watch(appUpdateRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "snoozeUpdateProvider"}};
const Provider<WatchUpdateRequired> watchUpdateRequiredProvider{
    [](Ref ref) { return WatchUpdateRequired(ref.watch(appUpdateRepositoryProvider)); },
    {.name = "watchUpdateRequiredProvider"}};

} // namespace velmora

/*
 * Declares the repository provider without a value and builds the three use cases from whatever
 * repository it yields, so a single binding serves starting, wiping and watching alike; the
 * builders name that provider and read it through their `Ref`.
 */
#include "features/offline_copy/providers/offline_copy_providers.h"

namespace velmora {

const Provider<std::shared_ptr<OfflineCopyRepository>> offlineCopyRepositoryProvider{
    Unbound{"OfflineCopyRepository"}};

const Provider<StartOfflineCopy> startOfflineCopyProvider{
    [](Ref ref) { return StartOfflineCopy(ref.watch(offlineCopyRepositoryProvider)); },
    {.name = "startOfflineCopyProvider"}};

const Provider<WipeOfflineCopy> wipeOfflineCopyProvider{
    [](Ref ref) { return WipeOfflineCopy(ref.watch(offlineCopyRepositoryProvider)); },
    {.name = "wipeOfflineCopyProvider"}};

const Provider<WatchOfflineCopy> watchOfflineCopyProvider{
    [](Ref ref) { return WatchOfflineCopy(ref.watch(offlineCopyRepositoryProvider)); },
    {.name = "watchOfflineCopyProvider"}};

} // namespace velmora

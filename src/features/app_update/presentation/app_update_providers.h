#pragma once

// The update check's parts as providers. The composition root binds the repository and the
// installed program it read at start-up.

#include "features/app_update/domain/app_update_use_cases.h"
#include "network/installed_app.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// The installed program as read at start-up. Its default has neither platform nor build number,
// so that nothing is checked (the gate stays open); the composition root binds the record it read.
extern const Provider<InstalledApp> installedAppProvider;
// Unbound until the composition root binds it ("AppUpdateRepository").
extern const Provider<std::shared_ptr<AppUpdateRepository>> appUpdateRepositoryProvider;

extern const Provider<CheckForUpdate> checkForUpdateProvider;
extern const Provider<SnoozeUpdate> snoozeUpdateProvider;
extern const Provider<WatchUpdateRequired> watchUpdateRequiredProvider;

} // namespace velmora

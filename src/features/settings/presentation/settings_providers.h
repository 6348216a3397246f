#pragma once

// The settings repository and the settings use cases as providers. The repository is bound by the
// composition root (SettingsRepositoryImpl over the one RestSettingsRemoteDataSource, the
// organization context and SettingsMapper); the use cases are made over it on first use.

#include "features/settings/domain/settings_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("SettingsRepository").
extern const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider;

extern const Provider<GetOrganizationSettings> getOrganizationSettingsProvider;
extern const Provider<UpdateOrganizationSettings> updateOrganizationSettingsProvider;

} // namespace velmora

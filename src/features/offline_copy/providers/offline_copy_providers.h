#pragma once

// The offline copy repository and its use cases as providers. The composition root binds the
// repository to `OfflineCopyRepositoryImpl` over the synchroniser and the status, and stops the
// synchroniser when the binding is released at the end of the run.

#include "features/offline_copy/domain/offline_copy_repository.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound ("OfflineCopyRepository") until the composition root binds it.
extern const Provider<std::shared_ptr<OfflineCopyRepository>> offlineCopyRepositoryProvider;

extern const Provider<StartOfflineCopy> startOfflineCopyProvider;
extern const Provider<WipeOfflineCopy> wipeOfflineCopyProvider;
extern const Provider<WatchOfflineCopy> watchOfflineCopyProvider;

} // namespace velmora

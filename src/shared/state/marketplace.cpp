#include "shared/state/marketplace.h"

#include "kit/config/app_config.h"

namespace velmora {

const Provider<bool> marketplaceEnabledProvider{
    [](Ref ref) {
        // Follows the configuration, which has no marketplace setting in any build yet.
        ref.watch(appConfigProvider);
        return false;
    },
    {.name = "marketplaceEnabledProvider"}};

} // namespace velmora

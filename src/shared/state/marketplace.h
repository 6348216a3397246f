#pragma once

// The one switch of the marketplace features: the module list and the router, the dashboard, the
// More and no-access pages, the requests page, the venue and hall forms, cards and details, the
// staff access form and the marketplace listing views read it. Off in every configuration of this
// program.

#include "platform/state/providers.h"

namespace velmora {

extern const Provider<bool> marketplaceEnabledProvider;

} // namespace velmora

#pragma once

#include "shared/navigation/app_module.h"
#include "kit/design_system/app_icon.h"

namespace velmora {

// The outlined icon of a module, and the filled one it shows when selected.
AppIcon moduleIcon(AppModule module);
AppIcon moduleSelectedIcon(AppModule module);

} // namespace velmora

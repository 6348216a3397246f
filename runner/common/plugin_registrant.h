#pragma once

#include "platform/engine/engine_client.h"

namespace velmora {

// Registers the native plugins with the engine, in this order: file selector, secure storage,
// printing, URL launcher.
void RegisterPlugins(engine::Engine *engine);

} // namespace velmora

#pragma once

// The state behind the messenger and registrar handles of the engine's exported functions, shared
// by every engine that implements them.

#include "platform/engine/engine_c_api.h"
#include "platform/engine/messenger_core.h"

#include <string>
#include <utility>
#include <vector>

struct VelmoraMessengerState {
    // Null once the engine is gone; the handle itself lives while someone holds it.
    velmora::engine::MessengerCore *core = nullptr;
    int references = 1;
};

struct VelmoraMessageResponseHandle {
    velmora::engine::BinaryReply reply;
};

struct VelmoraPluginRegistrarState {
    std::string pluginName;
    VelmoraMessengerRef messenger = nullptr;
    std::vector<std::pair<void *, void (*)(void *)>> plugins;

    // Destroys the plugins handed over, newest first.
    void destroyPlugins();
};

namespace velmora::engine {

// A messenger handle over `core`, held once by its engine.
VelmoraMessengerRef createMessengerHandle(MessengerCore *core);
// Called by the engine as it goes: the handle stays valid for its other holders but delivers
// nothing more.
void detachMessengerHandle(VelmoraMessengerRef messenger);

} // namespace velmora::engine

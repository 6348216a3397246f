#pragma once

// What the engine hands the application module's entry point. The application reaches the runner
// only through the messenger (the window channel "velmora/window") and shows its root view with
// runApp.

#include "platform/engine/binary_messenger.h"

#include <string>
#include <vector>

class QWidget;

namespace velmora::engine {

class AppHost {
public:
    virtual ~AppHost() = default;

    // The program's arguments without its own path, as UTF-8.
    virtual const std::vector<std::string> &arguments() const = 0;
    // Lives until the engine goes; the root view goes before it.
    virtual BinaryMessenger *messenger() = 0;
    // Makes `root` the content of the engine's view; the view owns it. The engine draws its first
    // frame once the content is there.
    virtual void runApp(QWidget *root) = 0;
};

// The type of the module's entry point (default name: VELMORA_DEFAULT_ENTRY_POINT). It runs once,
// on the UI thread, after the runner has finished creating its window.
using AppEntryPoint = void (*)(AppHost *host);

} // namespace velmora::engine

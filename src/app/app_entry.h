#pragma once

#include "platform/engine/app_host.h"

#if defined(VELMORA_APP_BUILDING)
#if defined(_WIN32)
#define VELMORA_APP_EXPORT __declspec(dllexport)
#else
#define VELMORA_APP_EXPORT __attribute__((visibility("default")))
#endif
#else
#define VELMORA_APP_EXPORT
#endif

extern "C" {
// The application module's default entry point, which the engine runs once on the UI thread after
// the runner has created its window. `host` gives the program's arguments (the application reads
// none of them), the messenger that reaches the runner's window channel "velmora/window" and the
// native plugins, and runApp to show the root view. The host lives until the program ends.
VELMORA_APP_EXPORT void velmora_app_main(velmora::engine::AppHost *host);
}

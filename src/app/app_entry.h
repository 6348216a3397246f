#pragma once

#if defined(VELMORA_APP_BUILDING)
#define VELMORA_APP_EXPORT __attribute__((visibility("default")))
#else
#define VELMORA_APP_EXPORT
#endif

class QWidget;

extern "C" {
// Builds the application's root view. The runner owns the returned widget.
VELMORA_APP_EXPORT QWidget *velmora_app_create_root_view();
}

#pragma once

/* The engine's exported functions: what a runner calls to start the application module in a view,
 * to reach the messenger and to register native plugins. The Qt engine implements them; the
 * Windows tests link a stand-in that implements the same functions without Qt. Runners reach them
 * through the C++ client wrapper (engine_client.h).
 *
 * Everything here runs on the one UI thread. Texts are UTF-8. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VelmoraEngineState *VelmoraEngineRef;
typedef struct VelmoraViewControllerState *VelmoraViewControllerRef;
typedef struct VelmoraViewState *VelmoraViewRef;
typedef struct VelmoraMessengerState *VelmoraMessengerRef;
typedef struct VelmoraPluginRegistrarState *VelmoraPluginRegistrarRef;
typedef struct VelmoraMessageResponseHandle VelmoraMessageResponseHandle;

/* What the engine is started with. Relative paths are resolved against the program's folder. */
typedef struct {
    const char *assets_path;
    const char *icu_data_path;
    const char *app_module_path;
    /* The module's entry point; null for its default entry point. */
    const char *entry_point;
    /* The arguments handed to the entry point. */
    int entry_point_argc;
    const char **entry_point_argv;
} VelmoraEngineProperties;

/* The name of the application module's default entry point. */
#define VELMORA_DEFAULT_ENTRY_POINT "velmora_app_main"

/* Engine */

/* Prepares an engine; it does not run the module yet. Null when the properties are unusable. */
VelmoraEngineRef VelmoraEngineCreate(const VelmoraEngineProperties *properties);
/* Destroys an engine that no view controller took over. */
bool VelmoraEngineDestroy(VelmoraEngineRef engine);
VelmoraMessengerRef VelmoraEngineGetMessenger(VelmoraEngineRef engine);
/* The registrar handed to the registration function of the plugin `plugin_name`. */
VelmoraPluginRegistrarRef VelmoraEngineGetPluginRegistrar(VelmoraEngineRef engine,
                                                          const char *plugin_name);
typedef void (*VelmoraNextFrameCallback)(void *user_data);
/* `callback` runs once, after the next frame has been drawn. */
void VelmoraEngineSetNextFrameCallback(VelmoraEngineRef engine, VelmoraNextFrameCallback callback,
                                       void *user_data);
void VelmoraEngineReloadSystemFonts(VelmoraEngineRef engine);

/* View controller */

/* Runs the engine's module with a view of width x height physical pixels and takes the engine
 * over, also on failure. Null when the module cannot be started: no view exists then. */
VelmoraViewControllerRef VelmoraViewControllerCreate(int width, int height, VelmoraEngineRef engine);
/* Destroys the view and the engine. */
void VelmoraViewControllerDestroy(VelmoraViewControllerRef controller);
VelmoraEngineRef VelmoraViewControllerGetEngine(VelmoraViewControllerRef controller);
VelmoraViewRef VelmoraViewControllerGetView(VelmoraViewControllerRef controller);
/* Schedules a new frame. */
void VelmoraViewControllerForceRedraw(VelmoraViewControllerRef controller);

#if defined(_WIN32)
/* Offers a message of the top-level window to the engine and its plugins; true when one of them
 * handled it, with its result in `result`. */
bool VelmoraViewControllerHandleTopLevelWindowProc(VelmoraViewControllerRef controller, HWND window,
                                                   UINT message, WPARAM wparam, LPARAM lparam,
                                                   LRESULT *result);
/* The view's native child window. */
HWND VelmoraViewGetHWND(VelmoraViewRef view);
/* The DPI of a monitor as the engine scales for it. */
UINT VelmoraGetDpiForMonitor(HMONITOR monitor);
#else
/* The view's toolkit widget (a QWidget). */
void *VelmoraViewGetWidget(VelmoraViewRef view);
#endif

/* Makes the engine's own output follow the process's standard streams after they were reopened. */
void VelmoraResyncOutputStreams(void);

/* Messenger */

typedef struct {
    size_t struct_size;
    const char *channel;
    const uint8_t *message;
    size_t message_size;
    /* Must be answered exactly once with VelmoraMessengerSendResponse. */
    const VelmoraMessageResponseHandle *response_handle;
} VelmoraPlatformMessage;

typedef void (*VelmoraMessageCallback)(VelmoraMessengerRef messenger,
                                       const VelmoraPlatformMessage *message, void *user_data);
typedef void (*VelmoraBinaryReply)(const uint8_t *data, size_t size, void *user_data);

/* Installs the platform side's handler of `channel` (null removes it). */
void VelmoraMessengerSetCallback(VelmoraMessengerRef messenger, const char *channel,
                                 VelmoraMessageCallback callback, void *user_data);
bool VelmoraMessengerSendResponse(VelmoraMessengerRef messenger,
                                  const VelmoraMessageResponseHandle *handle, const uint8_t *data,
                                  size_t size);
/* Sends a message to the application's handler of `channel`; `reply` (may be null) gets the
 * answer later, no bytes when nobody handled it. */
bool VelmoraMessengerSendWithReply(VelmoraMessengerRef messenger, const char *channel,
                                   const uint8_t *message, size_t size, VelmoraBinaryReply reply,
                                   void *user_data);
/* A messenger outlives its engine while it is held; it is unavailable once the engine is gone. */
VelmoraMessengerRef VelmoraMessengerAddRef(VelmoraMessengerRef messenger);
void VelmoraMessengerRelease(VelmoraMessengerRef messenger);
bool VelmoraMessengerIsAvailable(VelmoraMessengerRef messenger);

/* Plugin registrar */

VelmoraMessengerRef VelmoraPluginRegistrarGetMessenger(VelmoraPluginRegistrarRef registrar);
/* Hands a plugin object to the engine: `destroy` runs with it when the engine goes, before the
 * messenger stops delivering. */
void VelmoraPluginRegistrarAddPlugin(VelmoraPluginRegistrarRef registrar, void *plugin,
                                     void (*destroy)(void *plugin));

#ifdef __cplusplus
}
#endif

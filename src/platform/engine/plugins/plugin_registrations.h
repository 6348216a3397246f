#pragma once

/* The native plugins the runner registers, each under its own plugin name, in this order. Each
 * opens a method channel on the engine's messenger that the application calls. */

#include "platform/engine/engine_c_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VELMORA_FILE_SELECTOR_PLUGIN "velmora_file_selector"
#define VELMORA_SECURE_STORAGE_PLUGIN "velmora_secure_storage"
#define VELMORA_PRINTING_PLUGIN "velmora_printing"
#define VELMORA_URL_LAUNCHER_PLUGIN "velmora_url_launcher"

/* Channel "velmora/file_selector": openFiles {title, filters: [text], multiple} -> [path]
 * (empty when cancelled). */
void VelmoraFileSelectorPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar);
/* Channel "velmora/secure_storage": read {key} -> text or null; write {key, value}; delete {key}.
 * Errors: "secure_storage_unavailable". */
void VelmoraSecureStoragePluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar);
/* Channel "velmora/printing": printPdf {bytes, name} and sharePdf {bytes, name} -> true when
 * printed or saved, false when the user cancelled. */
void VelmoraPrintingPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar);
/* Channel "velmora/url_launcher": launch {url} -> whether the system opened it. */
void VelmoraUrlLauncherPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

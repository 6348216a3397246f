/*
 * Connects the native plugins to one engine by asking it for a registrar under each plugin's own
 * name and passing that to the plugin's registration function; the engine must not be null.
 */
#include "plugin_registrant.h"

#include "platform/engine/plugins/plugin_registrations.h"

namespace velmora {

void RegisterPlugins(engine::Engine *engine)
{
    VelmoraFileSelectorPluginRegisterWithRegistrar(
        engine->registrarForPlugin(VELMORA_FILE_SELECTOR_PLUGIN));
    VelmoraSecureStoragePluginRegisterWithRegistrar(
        engine->registrarForPlugin(VELMORA_SECURE_STORAGE_PLUGIN));
    VelmoraPrintingPluginRegisterWithRegistrar(engine->registrarForPlugin(VELMORA_PRINTING_PLUGIN));
    VelmoraUrlLauncherPluginRegisterWithRegistrar(
        engine->registrarForPlugin(VELMORA_URL_LAUNCHER_PLUGIN));
}

} // namespace velmora

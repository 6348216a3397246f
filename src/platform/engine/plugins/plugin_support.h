#pragma once

// Shared by the native plugins: the plugin object lives as long as the engine, with its channel.

#include "platform/engine/engine_client.h"
#include "platform/engine/method_channel.h"

#include <QString>

#include <memory>
#include <optional>

namespace velmora::engine {

// A plugin: one method channel on the registrar's messenger, answered by handle().
class ChannelPlugin {
public:
    ChannelPlugin(VelmoraPluginRegistrarRef registrar, std::string channel);
    virtual ~ChannelPlugin() = default;

protected:
    virtual void handle(const MethodCall &call, std::unique_ptr<MethodResult> result) = 0;

private:
    PluginRegistrar m_registrar;
    MethodChannel m_channel;
};

// Makes a Plugin and hands it to the engine, which destroys it when it goes.
template <typename Plugin>
void registerChannelPlugin(VelmoraPluginRegistrarRef registrar)
{
    if (!registrar)
        return;
    auto *plugin = new Plugin(registrar);
    VelmoraPluginRegistrarAddPlugin(registrar, plugin,
                                    [](void *object) { delete static_cast<Plugin *>(object); });
}

// The text under `key` of a map argument; absent when missing or not a text.
std::optional<QString> textArgument(const MethodCall &call, const char *key);
// The bytes under `key` of a map argument; null when missing or not bytes.
const EncodableBytes *bytesArgument(const MethodCall &call, const char *key);
// The boolean under `key`, or `fallback` when missing or not a boolean.
bool boolArgument(const MethodCall &call, const char *key, bool fallback);

} // namespace velmora::engine

/*
 * Shared base for plugins that serve one method channel, with helpers that read named arguments
 * from a call. The constructor routes the channel's calls to the virtual handle; the helpers treat
 * a missing argument and one of the wrong type alike.
 */
#include "platform/engine/plugins/plugin_support.h"

namespace velmora::engine {

// m_channel is built from m_registrar's messenger, so m_registrar must be declared before it in
// the class.
ChannelPlugin::ChannelPlugin(VelmoraPluginRegistrarRef registrar, std::string channel)
    : m_registrar(registrar), m_channel(m_registrar.messenger(), std::move(channel))
{
    // The handler captures this, so the plugin must stay at its address while the handler is
    // installed.
    m_channel.setMethodCallHandler(
        [this](const MethodCall &call, std::unique_ptr<MethodResult> result) {
            handle(call, std::move(result));
        });
}

namespace {

// Null when the arguments are not a map or lack the key. The pointer leads into the call and is
// valid only as long as the call is.
const EncodableValue *argument(const MethodCall &call, const char *key)
{
    const EncodableMap *map = call.arguments.get<EncodableMap>();
    if (!map)
        return nullptr;
    auto it = map->find(EncodableValue(key));
    return it == map->end() ? nullptr : &it->second;
}

} // namespace

// A text that is present but empty gives an empty QString, not nullopt.
std::optional<QString> textArgument(const MethodCall &call, const char *key)
{
    const EncodableValue *value = argument(call, key);
    const std::string *text = value ? value->get<std::string>() : nullptr;
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

const EncodableBytes *bytesArgument(const MethodCall &call, const char *key)
{
    const EncodableValue *value = argument(call, key);
    return value ? value->get<EncodableBytes>() : nullptr;
}

// A value of another type also gives the fallback: "multiple" sent as the text "true" with
// fallback false reads as false.
bool boolArgument(const MethodCall &call, const char *key, bool fallback)
{
    const EncodableValue *value = argument(call, key);
    const bool *flag = value ? value->get<bool>() : nullptr;
    return flag ? *flag : fallback;
}

} // namespace velmora::engine

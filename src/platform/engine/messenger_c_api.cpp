// The messenger and registrar functions of the engine's exported interface, over MessengerCore.

#include "platform/engine/messenger_state.h"

#include <vector>

namespace velmora::engine {

// The count starts at one for the engine's own hold, which detachMessengerHandle gives back.
VelmoraMessengerRef createMessengerHandle(MessengerCore *core)
{
    auto *messenger = new VelmoraMessengerState;
    messenger->core = core;
    return messenger;
}

void detachMessengerHandle(VelmoraMessengerRef messenger)
{
    if (!messenger)
        return;
    // Cleared before the release, since the release may delete the handle, and the remaining
    // holders must find no core from here on.
    messenger->core = nullptr;
    VelmoraMessengerRelease(messenger);
}

} // namespace velmora::engine

using velmora::engine::BinaryReply;

void VelmoraPluginRegistrarState::destroyPlugins()
{
    while (!plugins.empty()) {
        // The entry leaves the list before its destroy function runs, so a plugin is no longer
        // listed while it goes. Plugins added as A, B, C go as C, B, A.
        auto [plugin, destroy] = plugins.back();
        plugins.pop_back();
        if (destroy)
            destroy(plugin);
    }
}

extern "C" {

// A null callback removes the channel's handler. The stored handler keeps the messenger pointer
// without adding a reference, and user_data as given, so both must stay valid while the handler
// can run.
void VelmoraMessengerSetCallback(VelmoraMessengerRef messenger, const char *channel,
                                 VelmoraMessageCallback callback, void *user_data)
{
    if (!messenger || !messenger->core || !channel)
        return;
    if (!callback) {
        messenger->core->setPlatformHandler(channel, nullptr);
        return;
    }
    const std::string name(channel);
    messenger->core->setPlatformHandler(
        name, [messenger, name, callback, user_data](const std::uint8_t *data, std::size_t size,
                                                      BinaryReply reply) {
            // Freed by VelmoraMessengerSendResponse.
            auto *handle = new VelmoraMessageResponseHandle{std::move(reply)};
            // The channel name and the data are only borrowed: the callback must copy what it
            // needs after it returns. The response handle stays usable until it is answered.
            VelmoraPlatformMessage message{sizeof(VelmoraPlatformMessage), name.c_str(), data,
                                           size, handle};
            callback(messenger, &message, user_data);
        });
}

// Spends the handle whatever the outcome: it is deleted even when the core is gone and the result
// is false, so each handle may be passed here only once.
bool VelmoraMessengerSendResponse(VelmoraMessengerRef messenger,
                                  const VelmoraMessageResponseHandle *handle, const uint8_t *data,
                                  size_t size)
{
    if (!handle)
        return false;
    auto *owned = const_cast<VelmoraMessageResponseHandle *>(handle);
    const bool delivered = messenger && messenger->core;
    if (delivered)
        owned->reply(data, size);
    delete owned;
    return delivered;
}

// True means that the message was queued, not that a handler took it. The bytes are copied, so the
// caller may free its buffer on return.
bool VelmoraMessengerSendWithReply(VelmoraMessengerRef messenger, const char *channel,
                                   const uint8_t *message, size_t size, VelmoraBinaryReply reply,
                                   void *user_data)
{
    if (!messenger || !messenger->core || !channel)
        return false;
    BinaryReply answer;
    if (reply) {
        answer = [reply, user_data](const std::uint8_t *data, std::size_t length) {
            reply(data, length, user_data);
        };
    }
    messenger->core->sendToApp(channel, std::vector<std::uint8_t>(message, message + size),
                               std::move(answer));
    return true;
}

VelmoraMessengerRef VelmoraMessengerAddRef(VelmoraMessengerRef messenger)
{
    if (messenger)
        ++messenger->references;
    return messenger;
}

// A new handle counts 1, AddRef makes it 2, detaching brings it to 1 and the holder's own release
// deletes it at 0. The count is a plain int, so holders must not change it from two threads at
// once.
void VelmoraMessengerRelease(VelmoraMessengerRef messenger)
{
    if (messenger && --messenger->references == 0)
        delete messenger;
}

bool VelmoraMessengerIsAvailable(VelmoraMessengerRef messenger)
{
    return messenger && messenger->core;
}

// Adds no reference; a caller that keeps the messenger for longer needs VelmoraMessengerAddRef.
VelmoraMessengerRef VelmoraPluginRegistrarGetMessenger(VelmoraPluginRegistrarRef registrar)
{
    return registrar ? registrar->messenger : nullptr;
}

void VelmoraPluginRegistrarAddPlugin(VelmoraPluginRegistrarRef registrar, void *plugin,
                                     void (*destroy)(void *plugin))
{
    if (registrar)
        registrar->plugins.emplace_back(plugin, destroy);
}

} // extern "C"

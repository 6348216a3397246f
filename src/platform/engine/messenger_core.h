#pragma once

// The engine's side of the messenger: the handler tables of both ends and the delivery between
// them. Messages and answers are delivered through `post`, so nothing arrives during the call that
// sent it; once the core is gone, what is still posted is dropped.

#include "platform/engine/binary_messenger.h"

#include <map>
#include <memory>
#include <vector>

namespace velmora::engine {

class MessengerCore {
public:
    using Task = std::function<void()>;
    using Post = std::function<void(Task)>;

    explicit MessengerCore(Post post);
    ~MessengerCore();
    MessengerCore(const MessengerCore &) = delete;
    MessengerCore &operator=(const MessengerCore &) = delete;

    // The platform side: the runner's window channel and the native plugins.
    void setPlatformHandler(const std::string &channel, BinaryMessageHandler handler);
    // The application side.
    void setAppHandler(const std::string &channel, BinaryMessageHandler handler);

    // From the application to the platform side, and the other way.
    void sendToPlatform(const std::string &channel, std::vector<std::uint8_t> message, BinaryReply reply);
    void sendToApp(const std::string &channel, std::vector<std::uint8_t> message, BinaryReply reply);

    bool hasPlatformHandler(const std::string &channel) const;

    // A messenger for the application: sends to the platform side, listens on the app side.
    BinaryMessenger &appMessenger() { return *m_appMessenger; }

private:
    using Table = std::map<std::string, BinaryMessageHandler>;
    void deliver(Table MessengerCore::*table, const std::string &channel, std::vector<std::uint8_t> message,
                 BinaryReply reply);

    Post m_post;
    Table m_platform;
    Table m_app;
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<BinaryMessenger> m_appMessenger;
};

} // namespace velmora::engine

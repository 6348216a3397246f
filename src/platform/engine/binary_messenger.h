#pragma once

// Named channels of bytes between the application and the platform side (the runner and the native
// plugins). Plain standard C++.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velmora::engine {

// Answers one message. The first call counts; later calls are ignored. When every copy is dropped
// without a call, the sender gets an empty answer (nobody handled the message).
using BinaryReply = std::function<void(const std::uint8_t *data, std::size_t size)>;

// Receives the messages of one channel.
using BinaryMessageHandler =
    std::function<void(const std::uint8_t *message, std::size_t size, BinaryReply reply)>;

class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;

    // Sends `message` on `channel`; `reply`, when given, receives the answer later, never during
    // this call. A channel nobody listens to answers with no bytes.
    virtual void send(const std::string &channel, const std::uint8_t *message, std::size_t size,
                      BinaryReply reply = nullptr) = 0;
    // Installs the handler of `channel` on this side, replacing an earlier one; an empty handler
    // removes it.
    virtual void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) = 0;
};

// Wraps `answer` so that it runs at most once and runs with no bytes when dropped unanswered.
BinaryReply makeOnceReply(std::function<void(const std::uint8_t *, std::size_t)> answer);

} // namespace velmora::engine

#pragma once

// Awaiting the answer of a method call from a coroutine, for the application side:
//
//     MethodAnswer answer = co_await callMethod(messenger, "velmora/window",
//                                               "setCaptureProtection", true);
//
// The answer arrives on a later turn of the event loop. If the engine goes first, the coroutine
// is never resumed: await only while the engine lives (the application always does).

#include "platform/engine/method_channel.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace velmora::engine {

class MethodCallAwaiter {
public:
    MethodCallAwaiter(BinaryMessenger *messenger, std::string channel, std::string method,
                      EncodableValue arguments);

    bool await_ready() const noexcept { return false; }
    // False (no suspension) when there is no messenger: nobody can answer then.
    bool await_suspend(std::coroutine_handle<> waiting);
    MethodAnswer await_resume();

private:
    struct State {
        std::optional<MethodAnswer> answer;
        std::coroutine_handle<> waiting;
    };
    BinaryMessenger *m_messenger;
    std::string m_channel;
    std::string m_method;
    EncodableValue m_arguments;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

inline MethodCallAwaiter callMethod(BinaryMessenger *messenger, std::string channel,
                                    std::string method, EncodableValue arguments = {})
{
    return MethodCallAwaiter(messenger, std::move(channel), std::move(method), std::move(arguments));
}

} // namespace velmora::engine

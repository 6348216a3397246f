/*
 * Turns a method call into something a coroutine can await: await_suspend sends the call, and the
 * answer's callback stores the result and resumes the coroutine.
 */
#include "platform/engine/method_call_awaiter.h"

#include <utility>

namespace velmora::engine {

MethodCallAwaiter::MethodCallAwaiter(BinaryMessenger *messenger, std::string channel,
                                     std::string method, EncodableValue arguments)
    : m_messenger(messenger), m_channel(std::move(channel)), m_method(std::move(method)),
      m_arguments(std::move(arguments))
{
}

bool MethodCallAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    if (!m_messenger) {
        m_state->answer = MethodAnswer::notImplemented();
        return false;
    }
    m_state->waiting = waiting;
    // May be a local: it installs no handler, so its destructor leaves the channel alone.
    MethodChannel channel(m_messenger, m_channel);
    channel.invokeMethod(m_method, std::move(m_arguments), [state = m_state](MethodAnswer answer) {
        state->answer = std::move(answer);
        // The handle is cleared before resuming, so it cannot be resumed twice. The callback's
        // share of the state outlives an awaiter destroyed by the resumed coroutine.
        if (state->waiting)
            std::exchange(state->waiting, nullptr).resume();
    });
    return true;
}

MethodAnswer MethodCallAwaiter::await_resume()
{
    return m_state->answer ? std::move(*m_state->answer) : MethodAnswer::notImplemented();
}

} // namespace velmora::engine

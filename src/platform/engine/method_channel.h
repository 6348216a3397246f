#pragma once

// A named channel of method calls over a messenger, in the standard method codec. Plain standard
// C++; the same class serves the platform side (the runner's window channel, the plugins) and the
// application side.

#include "platform/engine/binary_messenger.h"
#include "platform/engine/standard_codec.h"

#include <functional>
#include <memory>
#include <string>

namespace velmora::engine {

// The answer to one method call: success, error or not implemented. Only the first answer counts;
// a result dropped unanswered answers not implemented.
class MethodResult {
public:
    explicit MethodResult(BinaryReply reply) : m_reply(std::move(reply)) {}

    void success(EncodableValue value = {});
    void error(std::string code, std::string message = {}, EncodableValue details = {});
    void notImplemented();

private:
    void answer(const MethodAnswer &answer);
    BinaryReply m_reply;
};

using MethodCallHandler = std::function<void(const MethodCall &call, std::unique_ptr<MethodResult> result)>;
using MethodAnswerCallback = std::function<void(MethodAnswer answer)>;

class MethodChannel {
public:
    // Error code of an answer that the codec cannot read.
    static constexpr const char *malformedAnswerCode = "malformed_answer";

    MethodChannel(BinaryMessenger *messenger, std::string name);
    // Removes the handler installed through this channel.
    ~MethodChannel();
    MethodChannel(const MethodChannel &) = delete;
    MethodChannel &operator=(const MethodChannel &) = delete;

    const std::string &name() const { return m_name; }

    // Installs the handler of the channel's method calls on this side; an empty handler removes it.
    // A message that is not a method call never reaches it: it is answered not implemented and a
    // line naming the channel goes to the error stream.
    void setMethodCallHandler(MethodCallHandler handler);

    // Calls `method` on the other side. `onAnswer` gets the answer later: not implemented also when
    // nobody handles the channel there.
    void invokeMethod(const std::string &method, EncodableValue arguments = {},
                      MethodAnswerCallback onAnswer = {});

private:
    BinaryMessenger *m_messenger;
    std::string m_name;
    bool m_handlerInstalled = false;
};

} // namespace velmora::engine

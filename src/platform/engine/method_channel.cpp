/*
 * Puts method calls and their answers on top of a byte messenger by encoding and decoding them
 * with StandardMethodCodec. An incoming message is decoded and passed to the handler with a
 * MethodResult, which encodes the one answer that goes back. An outgoing call is encoded and sent,
 * and its reply is decoded for the caller's callback.
 */
#include "platform/engine/method_channel.h"

#include <cstdio>

namespace velmora::engine {

void MethodResult::success(EncodableValue value)
{
    answer(MethodAnswer::success(std::move(value)));
}

void MethodResult::error(std::string code, std::string message, EncodableValue details)
{
    answer(MethodAnswer::error(std::move(code), std::move(message), std::move(details)));
}

void MethodResult::notImplemented()
{
    answer(MethodAnswer::notImplemented());
}

void MethodResult::answer(const MethodAnswer &answer)
{
    if (!m_reply)
        return;
    const ByteBuffer bytes = StandardMethodCodec::encodeAnswer(answer);
    // The member is emptied before the reply runs, so a second success, error or notImplemented
    // finds nothing to call and returns early.
    BinaryReply reply = std::move(m_reply);
    m_reply = nullptr;
    reply(bytes.data(), bytes.size());
}

MethodChannel::MethodChannel(BinaryMessenger *messenger, std::string name)
    : m_messenger(messenger), m_name(std::move(name))
{
}

MethodChannel::~MethodChannel()
{
    // A channel used only for invokeMethod must not remove a handler that another channel object
    // installed under the same name.
    if (m_handlerInstalled && m_messenger)
        m_messenger->setMessageHandler(m_name, nullptr);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    if (!m_messenger)
        return;
    if (!handler) {
        m_messenger->setMessageHandler(m_name, nullptr);
        m_handlerInstalled = false;
        return;
    }
    // The stored function owns copies of the name and the handler and does not refer to this
    // object.
    m_messenger->setMessageHandler(
        m_name, [name = m_name, handler = std::move(handler)](const std::uint8_t *message,
                                                              std::size_t size, BinaryReply reply) {
            std::optional<MethodCall> call = StandardMethodCodec::decodeMethodCall(message, size);
            if (!call) {
                std::fprintf(stderr, "Unable to read a method call on channel %s\n", name.c_str());
                reply(nullptr, 0);
                return;
            }
            // The handler may keep the result and answer after it has returned, but the call is a
            // local and must be copied if needed later.
            handler(*call, std::make_unique<MethodResult>(std::move(reply)));
        });
    m_handlerInstalled = true;
}

void MethodChannel::invokeMethod(const std::string &method, EncodableValue arguments,
                                 MethodAnswerCallback onAnswer)
{
    if (!m_messenger)
        return;
    const ByteBuffer message = StandardMethodCodec::encodeMethodCall({method, std::move(arguments)});
    BinaryReply reply;
    if (onAnswer) {
        reply = [onAnswer = std::move(onAnswer)](const std::uint8_t *data, std::size_t size) {
            std::optional<MethodAnswer> answer = StandardMethodCodec::decodeAnswer(data, size);
            // The callback runs even for unreadable bytes, so the caller sees an error with
            // malformedAnswerCode and is not left without an answer.
            onAnswer(answer ? std::move(*answer)
                            : MethodAnswer::error(malformedAnswerCode,
                                                  "The answer could not be read."));
        };
    }
    // The encoded message is a local buffer, so send must be done with the bytes when it returns;
    // AppMessenger copies them.
    m_messenger->send(m_name, message.data(), message.size(), std::move(reply));
}

} // namespace velmora::engine

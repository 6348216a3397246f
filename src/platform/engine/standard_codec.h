#pragma once

// The standard codec of the engine's channels: values to bytes and back, and method calls and
// their answers on top of that. Plain standard C++ (no Qt) so that the Windows runner shares it.
//
// Wire form of a value: one type byte, then the payload, little-endian.
//   0 null, 1 true, 2 false, 3 int32, 4 int64, 6 float64 (aligned to 8 bytes from the start of
//   the message), 7 UTF-8 text, 8 bytes, 12 list, 13 map.
// Sizes are 1 byte below 254, else 254 + 2 bytes, or 255 + 4 bytes.
// A method call is the method name (a text value) followed by its arguments (one value).
// An answer is empty (not implemented), 0 + value (success), or 1 + code + message + details
// (error; code is text, message text or null).

#include "platform/engine/encodable_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::engine {

using ByteBuffer = std::vector<std::uint8_t>;

class StandardMessageCodec {
public:
    static ByteBuffer encode(const EncodableValue &value);
    // The one value held by `size` bytes; absent when they are not exactly one well-formed value.
    static std::optional<EncodableValue> decode(const std::uint8_t *data, std::size_t size);
    static std::optional<EncodableValue> decode(const ByteBuffer &bytes)
    {
        return decode(bytes.data(), bytes.size());
    }
};

struct MethodCall {
    std::string method;
    // Null when the call carries no arguments.
    EncodableValue arguments;
};

// One answer to a method call.
struct MethodAnswer {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    EncodableValue value;        // the result of a success; the details of an error
    std::string errorCode;
    std::string errorMessage;    // empty when the error has no message

    static MethodAnswer success(EncodableValue value = {});
    static MethodAnswer error(std::string code, std::string message = {}, EncodableValue details = {});
    static MethodAnswer notImplemented();
};

class StandardMethodCodec {
public:
    static ByteBuffer encodeMethodCall(const MethodCall &call);
    // Absent when the bytes are not a method call (no text name, or trailing bytes).
    static std::optional<MethodCall> decodeMethodCall(const std::uint8_t *data, std::size_t size);

    static ByteBuffer encodeAnswer(const MethodAnswer &answer);
    // An empty reply decodes as not implemented; absent when the bytes are malformed.
    static std::optional<MethodAnswer> decodeAnswer(const std::uint8_t *data, std::size_t size);
};

} // namespace velmora::engine

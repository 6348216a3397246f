/*
 * Turns value trees, method calls and their answers into a tagged binary form and back. Writer
 * appends to a buffer and Reader walks a byte range; they mirror each other, so a change of layout
 * has to be made in both. Padding is counted from the start of the message, which is why one
 * Writer or one Reader handles a message from its first byte to its last. Decoding reports
 * malformed input as an empty optional, and bytes left over after the expected values count as
 * malformed too.
 */
#include "platform/engine/standard_codec.h"

#include <cstring>
#include <limits>

namespace velmora::engine {
namespace {

// The tag byte in front of each value. The numbers are the wire format itself, so renumbering them
// breaks the exchange with the other side. Tags not listed, such as 5, are refused by
// Reader::value().
enum Type : std::uint8_t {
    Null = 0,
    True = 1,
    False = 2,
    Int32 = 3,
    Int64 = 4,
    Float64 = 6,
    String = 7,
    Bytes = 8,
    List = 12,
    Map = 13,
};

// Deeper nesting than this is refused rather than risking the stack on hostile input.
constexpr int maxDepth = 128;

// Keeps only a reference to the buffer, which has to outlive the writer.
class Writer {
public:
    explicit Writer(ByteBuffer &out) : m_out(out) {}

    void byte(std::uint8_t b) { m_out.push_back(b); }

    template <typename T>
    void raw(T value)
    {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The wire is little-endian; every platform the engine runs on is too.
        m_out.insert(m_out.end(), bytes, bytes + sizeof(T));
    }

    // Lengths take one, three or five bytes; 254 and 255 are markers for the longer forms, so 253
    // is the largest length stored directly. For example 253 gives FD, 254 gives FE FE 00 and
    // 70000 gives FF 70 11 01 00.
    void size(std::size_t n)
    {
        if (n < 254) {
            byte(std::uint8_t(n));
        } else if (n <= 0xffff) {
            byte(254);
            raw(std::uint16_t(n));
        } else {
            byte(255);
            raw(std::uint32_t(n));
        }
    }

    // Pads with zeros relative to the start of the buffer. A double encoded alone has its tag at
    // offset 0, seven zeros, and its eight bytes from offset 8.
    void alignTo(std::size_t alignment)
    {
        while (m_out.size() % alignment != 0)
            byte(0);
    }

    void value(const EncodableValue &v)
    {
        if (v.isNull()) {
            byte(Null);
        } else if (const bool *b = v.get<bool>()) {
            byte(*b ? True : False);
        } else if (const std::int64_t *i = v.get<std::int64_t>()) {
            // The narrower form is used whenever the number fits: 2147483647 takes five bytes with
            // its tag, 2147483648 takes nine. Reader widens both to 64 bits, so the choice does
            // not show after decoding.
            if (*i >= std::numeric_limits<std::int32_t>::min()
                && *i <= std::numeric_limits<std::int32_t>::max()) {
                byte(Int32);
                raw(std::int32_t(*i));
            } else {
                byte(Int64);
                raw(*i);
            }
        } else if (const double *d = v.get<double>()) {
            byte(Float64);
            alignTo(8);
            raw(*d);
        } else if (const std::string *s = v.get<std::string>()) {
            byte(String);
            // The length counts bytes, not characters.
            size(s->size());
            m_out.insert(m_out.end(), s->begin(), s->end());
        } else if (const EncodableBytes *bytes = v.get<EncodableBytes>()) {
            byte(Bytes);
            size(bytes->size());
            m_out.insert(m_out.end(), bytes->begin(), bytes->end());
        } else if (const EncodableList *list = v.get<EncodableList>()) {
            byte(List);
            size(list->size());
            for (const EncodableValue &item : *list)
                value(item);
        } else if (const EncodableMap *map = v.get<EncodableMap>()) {
            byte(Map);
            // The count is of pairs, each written as key and then item.
            size(map->size());
            for (const auto &[key, item] : *map) {
                value(key);
                value(item);
            }
        }
    }

private:
    ByteBuffer &m_out;
};

// Borrows the input, which has to stay alive while the reader is used. A failed read may already
// have moved the position, so a caller gives up on the message instead of trying again.
class Reader {
public:
    Reader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos == m_size; }
    // Cannot wrap around, because the position is advanced only after a check against this same
    // number.
    std::size_t remaining() const { return m_size - m_pos; }

    bool byte(std::uint8_t &b)
    {
        if (remaining() < 1)
            return false;
        b = m_data[m_pos++];
        return true;
    }

    template <typename T>
    bool raw(T &value)
    {
        if (remaining() < sizeof(T))
            return false;
        // Copied rather than read through a cast pointer, since the position need not be aligned
        // for T.
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }

    bool size(std::size_t &n)
    {
        std::uint8_t first = 0;
        if (!byte(first))
            return false;
        // The longer forms are accepted for small numbers too: FE 05 00 reads as 5.
        if (first < 254) {
            n = first;
        } else if (first == 254) {
            std::uint16_t v = 0;
            if (!raw(v))
                return false;
            n = v;
        } else {
            std::uint32_t v = 0;
            if (!raw(v))
                return false;
            n = v;
        }
        return true;
    }

    bool alignTo(std::size_t alignment)
    {
        const std::size_t mod = m_pos % alignment;
        if (mod == 0)
            return true;
        // At position 1 with an alignment of 8 this skips 7 bytes. The padding is passed over
        // without looking at its content.
        const std::size_t skip = alignment - mod;
        if (remaining() < skip)
            return false;
        m_pos += skip;
        return true;
    }

    // Hands out a pointer into the input, not a copy. Comparing n with what is left, instead of
    // adding it to the position, keeps a huge n from overflowing.
    bool bytes(std::size_t n, const std::uint8_t *&start)
    {
        if (remaining() < n)
            return false;
        start = m_data + m_pos;
        m_pos += n;
        return true;
    }

    std::optional<EncodableValue> value(int depth = 0)
    {
        // The outermost value has depth 0, so 128 further levels are accepted and the next one is
        // refused.
        if (depth > maxDepth)
            return std::nullopt;
        std::uint8_t type = 0;
        if (!byte(type))
            return std::nullopt;
        switch (type) {
        case Null:
            return EncodableValue();
        case True:
            return EncodableValue(true);
        case False:
            return EncodableValue(false);
        case Int32: {
            std::int32_t v = 0;
            if (!raw(v))
                return std::nullopt;
            return EncodableValue(std::int64_t(v));
        }
        case Int64: {
            std::int64_t v = 0;
            if (!raw(v))
                return std::nullopt;
            return EncodableValue(v);
        }
        case Float64: {
            double v = 0;
            if (!alignTo(8) || !raw(v))
                return std::nullopt;
            return EncodableValue(v);
        }
        case String:
        case Bytes: {
            std::size_t n = 0;
            // The pointer serves only until the string or byte vector below has made its own copy.
            const std::uint8_t *start = nullptr;
            if (!size(n) || !bytes(n, start))
                return std::nullopt;
            if (type == String)
                return EncodableValue(std::string(reinterpret_cast<const char *>(start), n));
            return EncodableValue(EncodableBytes(start, start + n));
        }
        case List: {
            std::size_t n = 0;
            // Every item takes at least one byte: a count beyond what is left is malformed.
            if (!size(n) || n > remaining())
                return std::nullopt;
            EncodableList list;
            // The count was bounded by the bytes left, so a short message cannot claim billions of
            // items and force a huge allocation.
            list.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::optional<EncodableValue> item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                list.push_back(std::move(*item));
            }
            return EncodableValue(std::move(list));
        }
        case Map: {
            std::size_t n = 0;
            // A pair needs at least two bytes, one tag each for key and item: with 5 bytes left,
            // at most two pairs are possible.
            if (!size(n) || n > remaining() / 2)
                return std::nullopt;
            EncodableMap map;
            for (std::size_t i = 0; i < n; ++i) {
                std::optional<EncodableValue> key = value(depth + 1);
                if (!key)
                    return std::nullopt;
                std::optional<EncodableValue> item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                // When a key is repeated the last item wins, so the map can end up with fewer than
                // n entries.
                map.insert_or_assign(std::move(*key), std::move(*item));
            }
            return EncodableValue(std::move(map));
        }
        default:
            return std::nullopt;
        }
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

ByteBuffer StandardMessageCodec::encode(const EncodableValue &value)
{
    ByteBuffer out;
    Writer(out).value(value);
    return out;
}

std::optional<EncodableValue> StandardMessageCodec::decode(const std::uint8_t *data, std::size_t size)
{
    Reader reader(data, size);
    std::optional<EncodableValue> value = reader.value();
    // A complete value followed by further bytes is refused as well.
    if (!value || !reader.atEnd())
        return std::nullopt;
    return value;
}

MethodAnswer MethodAnswer::success(EncodableValue value)
{
    MethodAnswer answer;
    answer.kind = Kind::Success;
    answer.value = std::move(value);
    return answer;
}

MethodAnswer MethodAnswer::error(std::string code, std::string message, EncodableValue details)
{
    MethodAnswer answer;
    answer.kind = Kind::Error;
    answer.errorCode = std::move(code);
    answer.errorMessage = std::move(message);
    answer.value = std::move(details);
    return answer;
}

MethodAnswer MethodAnswer::notImplemented()
{
    return MethodAnswer();
}

// The name and the arguments follow each other without an envelope or a count; decodeMethodCall()
// relies on that order.
ByteBuffer StandardMethodCodec::encodeMethodCall(const MethodCall &call)
{
    ByteBuffer out;
    Writer writer(out);
    writer.value(EncodableValue(call.method));
    writer.value(call.arguments);
    return out;
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(const std::uint8_t *data, std::size_t size)
{
    Reader reader(data, size);
    std::optional<EncodableValue> name = reader.value();
    // Any value may stand first on the wire, so its type is checked before the string is taken
    // from it.
    if (!name || !name->is<std::string>())
        return std::nullopt;
    std::optional<EncodableValue> arguments = reader.value();
    if (!arguments || !reader.atEnd())
        return std::nullopt;
    return MethodCall{*name->get<std::string>(), std::move(*arguments)};
}

ByteBuffer StandardMethodCodec::encodeAnswer(const MethodAnswer &answer)
{
    ByteBuffer out;
    Writer writer(out);
    switch (answer.kind) {
    // Not implemented is sent as an empty buffer. It cannot be mistaken for a success without a
    // value, which still takes two bytes: the envelope 0 and the Null tag.
    case MethodAnswer::Kind::NotImplemented:
        break;
    case MethodAnswer::Kind::Success:
        // The envelope byte counts for the alignment: with a double as the value, the tag is at
        // offset 1, six zeros follow, and the number again starts at offset 8.
        writer.byte(0);
        writer.value(answer.value);
        break;
    case MethodAnswer::Kind::Error:
        writer.byte(1);
        writer.value(EncodableValue(answer.errorCode));
        // An empty message travels as Null, and decodeAnswer() turns Null back into an empty
        // string.
        writer.value(answer.errorMessage.empty() ? EncodableValue()
                                                 : EncodableValue(answer.errorMessage));
        writer.value(answer.value);
        break;
    }
    return out;
}

std::optional<MethodAnswer> StandardMethodCodec::decodeAnswer(const std::uint8_t *data, std::size_t size)
{
    // Has to come before the envelope is read: no bytes at all is a valid answer, and past this
    // point the first byte is known to exist.
    if (size == 0)
        return MethodAnswer::notImplemented();
    Reader reader(data, size);
    std::uint8_t envelope = 0;
    reader.byte(envelope);
    if (envelope == 0) {
        std::optional<EncodableValue> value = reader.value();
        if (!value || !reader.atEnd())
            return std::nullopt;
        return MethodAnswer::success(std::move(*value));
    }
    if (envelope != 1)
        return std::nullopt;
    // All three are read before any is tested. If one fails, whatever the later reads return is
    // dropped, because the check below needs every one of them.
    std::optional<EncodableValue> code = reader.value();
    std::optional<EncodableValue> message = reader.value();
    std::optional<EncodableValue> details = reader.value();
    if (!code || !message || !details || !reader.atEnd() || !code->is<std::string>()
        || !(message->isNull() || message->is<std::string>()))
        return std::nullopt;
    return MethodAnswer::error(*code->get<std::string>(),
                               message->isNull() ? std::string() : *message->get<std::string>(),
                               std::move(*details));
}

} // namespace velmora::engine

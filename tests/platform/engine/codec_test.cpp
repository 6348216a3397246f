/*
 * Checks the binary form of values, method calls and answers, both by round trips and by bytes
 * written out by hand. Values go through the message codec; the method codec builds on the same
 * encoding for a call's name and arguments and for an answer's envelope. Decoding yields an empty
 * optional for input it cannot read in full, and the tests of malformed input rely on that.
 */
#include "support/test_support.h"

#include "platform/engine/standard_codec.h"

#include <cmath>
#include <limits>

using namespace velmora::engine;

// Qt Test keeps the data columns in QVariant, which needs these types declared as metatypes.
Q_DECLARE_METATYPE(velmora::engine::EncodableValue)
Q_DECLARE_METATYPE(velmora::engine::ByteBuffer)

namespace {

// Lets a test write a message as plain integers; the cast keeps the low 8 bits of each.
ByteBuffer bytes(std::initializer_list<int> values)
{
    ByteBuffer out;
    for (int v : values)
        out.push_back(std::uint8_t(v));
    return out;
}

} // namespace

class CodecTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsValueAndKind_data()
    {
        QTest::addColumn<EncodableValue>("value");
        QTest::newRow("null") << EncodableValue();
        QTest::newRow("true") << EncodableValue(true);
        QTest::newRow("false") << EncodableValue(false);
        QTest::newRow("zero") << EncodableValue(0);
        QTest::newRow("int32 min") << EncodableValue(std::int64_t(INT32_MIN));
        // One past the largest 32-bit integer, so it no longer fits in four bytes and must come
        // back whole.
        QTest::newRow("int32 max + 1") << EncodableValue(std::int64_t(INT32_MAX) + 1);
        QTest::newRow("int64 min") << EncodableValue(std::int64_t(INT64_MIN));
        QTest::newRow("double") << EncodableValue(-2.5);
        // Must return as a double: 1.0 has an integer value but is not the integer 1.
        QTest::newRow("whole double") << EncodableValue(1.0);
        QTest::newRow("empty text") << EncodableValue("");
        QTest::newRow("arabic text") << EncodableValue("قاعة الأفراح ✓");
        // Longer than one byte can count, and the next row, 70000, is more than two bytes can
        // count. Together with the short texts they cover each width of the size field.
        QTest::newRow("text of 300 bytes") << EncodableValue(std::string(300, 'x'));
        QTest::newRow("text of 70000 bytes") << EncodableValue(std::string(70000, 'y'));
        QTest::newRow("bytes") << EncodableValue(EncodableBytes{0, 255, 37});
        // Passes only because EncodableValue counts NaN as equal to itself; a plain comparison of
        // doubles would fail.
        QTest::newRow("not a number") << EncodableValue(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("nested") << EncodableValue(EncodableList{
            1, 2.5, "a", EncodableValue(),
            EncodableMap{{"k", EncodableList{true, false}}, {7, "seven"}, {1.5, EncodableMap{}}}});
    }
    void roundTripKeepsValueAndKind()
    {
        QFETCH(EncodableValue, value);
        const ByteBuffer encoded = StandardMessageCodec::encode(value);
        const std::optional<EncodableValue> decoded = StandardMessageCodec::decode(encoded);
        QVERIFY(decoded);
        QVERIFY2(*decoded == value, toDebugString(*decoded).substr(0, 200).c_str());
        // Compares the kind actually held, so the test would notice a changed kind even if == were
        // ever made to treat two kinds as equal.
        QCOMPARE(decoded->variant().index(), value.variant().index());
    }

    void kindsStayApart()
    {
        // The integer 1, the double 1.0, the text "true" and the boolean true are four values.
        const EncodableValue values[] = {EncodableValue(1), EncodableValue(1.0),
                                         EncodableValue("true"), EncodableValue(true)};
        for (const EncodableValue &a : values) {
            for (const EncodableValue &b : values) {
                // The four values are all different, so among the 16 pairs only an element paired
                // with itself may be equal, both as a value and as encoded bytes.
                const bool same = &a == &b;
                QCOMPARE(a == b, same);
                QCOMPARE(StandardMessageCodec::encode(a) == StandardMessageCodec::encode(b), same);
            }
        }
        QVERIFY(!StandardMessageCodec::decode(StandardMessageCodec::encode(1))->is<bool>());
        QVERIFY(!StandardMessageCodec::decode(StandardMessageCodec::encode("true"))->is<bool>());
    }

    // A NaN key must not collapse a map: with keys compared by `<` alone a NaN is equivalent to
    // every key, so inserting after it found "equal" keys and dropped entries.
    void notANumberKeysKeepTheMapApart()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        EncodableMap map;
        map.emplace(1.0, "one");
        map.emplace(nan, "nan");
        map.emplace(2.0, "two");
        // emplace() leaves an existing entry alone, so the text stays "nan" and five insertions
        // give a map of 4.
        map.emplace(-nan, "another nan"); // every NaN is the same key
        map.emplace(0.5, "half");
        QCOMPARE(map.size(), std::size_t(4));
        QCOMPARE(*map.at(2.0).get<std::string>(), std::string("two"));
        QCOMPARE(*map.at(0.5).get<std::string>(), std::string("half"));
        QCOMPARE(*map.at(nan).get<std::string>(), std::string("nan"));
        const double *last = std::prev(map.end())->first.get<double>();
        QVERIFY(last && std::isnan(*last)); // NaN sorts after every number

        // A map with a NaN key survives the codec, equal to itself.
        const EncodableValue value(map);
        QVERIFY(value == value);
        const std::optional<EncodableValue> decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(value));
        QVERIFY(decoded);
        QVERIFY(*decoded == value);
        // The order has to agree with ==: equal values must not sort before one another, or
        // lookups in a map keyed by them would miss.
        QVERIFY(!(*decoded < value) && !(value < *decoded));
    }

    void doubleIsAlignedFromTheMessageStart()
    {
        // After the method name (type, size, 3 bytes) the double's type byte sits at 5 and its
        // payload at 8, whatever came before it.
        const ByteBuffer call = StandardMethodCodec::encodeMethodCall({"abc", 0.5});
        // Bytes 6 and 7 are padding: 1 type + 1 size + 3 name bytes + 1 type + 2 padding + 8
        // payload = 16. Without the padding it would be 14.
        QCOMPARE(call.size(), std::size_t(16));
        QCOMPARE(int(call[5]), 6);
        const std::optional<MethodCall> decoded = StandardMethodCodec::decodeMethodCall(call.data(), call.size());
        QVERIFY(decoded);
        QCOMPARE(*decoded->arguments.get<double>(), 0.5);
    }

    void malformedBytesAreRefused_data()
    {
        QTest::addColumn<ByteBuffer>("input");
        QTest::newRow("empty") << ByteBuffer{};
        QTest::newRow("unknown type") << bytes({42});
        QTest::newRow("truncated int32") << bytes({3, 1, 0});
        // The size says 5 bytes but only 2 follow, so a decoder that trusted it would read past
        // the end.
        QTest::newRow("text longer than the message") << bytes({7, 5, 'a', 'b'});
        // The two bytes after 254 give a count of 65535, with a single byte left for the elements.
        QTest::newRow("list count beyond the message") << bytes({12, 254, 0xff, 0xff, 0});
        QTest::newRow("map missing its value") << bytes({13, 1, 0});
        // The first byte is already a complete value; whatever is left over makes the whole
        // message invalid.
        QTest::newRow("trailing bytes") << bytes({0, 0});
        QTest::newRow("truncated 4-byte size") << bytes({7, 255, 1});
        // 200 lists, each holding only the next, around one last value. The bytes are well formed,
        // so nothing but the depth limit can refuse them.
        ByteBuffer nested;
        for (int i = 0; i < 200; ++i) {
            nested.push_back(12);
            nested.push_back(1);
        }
        nested.push_back(0);
        QTest::newRow("nesting beyond the limit") << nested;
    }
    void malformedBytesAreRefused()
    {
        QFETCH(ByteBuffer, input);
        QVERIFY(!StandardMessageCodec::decode(input));
    }

    void methodCalls()
    {
        const ByteBuffer call = StandardMethodCodec::encodeMethodCall({"setCaptureProtection", true});
        std::optional<MethodCall> decoded = StandardMethodCodec::decodeMethodCall(call.data(), call.size());
        QVERIFY(decoded);
        QCOMPARE(decoded->method, std::string("setCaptureProtection"));
        QVERIFY(decoded->arguments == EncodableValue(true));

        // Empty arguments are still written, as a null value, and so the call can be read back.
        const ByteBuffer bare = StandardMethodCodec::encodeMethodCall({"ping", {}});
        decoded = StandardMethodCodec::decodeMethodCall(bare.data(), bare.size());
        QVERIFY(decoded && decoded->arguments.isNull());

        // A name that is not a text, or a missing argument value, is not a method call.
        const ByteBuffer numberName = bytes({3, 1, 0, 0, 0, 0});
        // Both values in this message can be read, an integer and a null; it is refused for the
        // kind of the name alone.
        QVERIFY(!StandardMethodCodec::decodeMethodCall(numberName.data(), numberName.size()));
        const ByteBuffer noArguments = bytes({7, 1, 'x'});
        QVERIFY(!StandardMethodCodec::decodeMethodCall(noArguments.data(), noArguments.size()));
    }

    void answers()
    {
        const MethodAnswer sent[] = {
            MethodAnswer::success(),
            MethodAnswer::success(EncodableMap{{"ok", 1}}),
            MethodAnswer::error("denied", "Not allowed", EncodableList{1, 2}),
            MethodAnswer::error("bare"),
        };
        // The first and last entries leave out the value, or the message and details; what is left
        // out must return equal to what was sent, not as a failed decode.
        for (const MethodAnswer &answer : sent) {
            const ByteBuffer encoded = StandardMethodCodec::encodeAnswer(answer);
            const std::optional<MethodAnswer> decoded = StandardMethodCodec::decodeAnswer(encoded.data(), encoded.size());
            QVERIFY(decoded);
            QCOMPARE(int(decoded->kind), int(answer.kind));
            QVERIFY(decoded->value == answer.value);
            QCOMPARE(decoded->errorCode, answer.errorCode);
            QCOMPARE(decoded->errorMessage, answer.errorMessage);
        }
        // Not implemented travels as no bytes at all.
        QVERIFY(StandardMethodCodec::encodeAnswer(MethodAnswer::notImplemented()).empty());
        // A null pointer is valid input when the size is 0.
        QCOMPARE(int(StandardMethodCodec::decodeAnswer(nullptr, 0)->kind), int(MethodAnswer::Kind::NotImplemented));

        // The first byte says whether a success or an error follows, and 2 is neither, although a
        // readable value comes after it.
        const ByteBuffer badEnvelope = bytes({2, 0});
        QVERIFY(!StandardMethodCodec::decodeAnswer(badEnvelope.data(), badEnvelope.size()));
        // An error envelope whose code is the integer 1, followed by two nulls. It is complete, so
        // only the kind of the code makes it unreadable.
        const ByteBuffer errorWithNumberCode = bytes({1, 3, 1, 0, 0, 0, 0, 0});
        QVERIFY(!StandardMethodCodec::decodeAnswer(errorWithNumberCode.data(), errorWithNumberCode.size()));
    }
};

VELMORA_TEST_CLASS(CodecTest)
#include "codec_test.moc"

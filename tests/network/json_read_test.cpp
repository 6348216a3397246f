/*
 * Checks the readers that take typed values out of decoded JSON, and the parser that turns date
 * text into instants. Faults are table rows: a reader's name, a JSON text and the exact contract
 * message, so a change of wording fails here too. Good values are read by direct calls. The date
 * rows hold a text and the instant it stands for in UTC, and they run with the device zone set to
 * UTC.
 */
#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_zone.h"
#include "network_test_support.h"
#include "support/test_support.h"

#include <functional>

using namespace velmora;
using velmora::test::contractMessage;
using velmora::test::json;

namespace {

// Runs one reader by name on key "k" and gives its contract message.
QString messageOf(const QString &reader, const QJsonObject &o)
{
    // Built on the first call and reused for later rows. The lambdas drop what the reader returns,
    // since only the message it throws is wanted. A reader needs an entry here before a row can
    // name it.
    static const QHash<QString, std::function<void(const QJsonObject &)>> readers{
        {"str", [](const QJsonObject &o) { JsonRead::str(o, "k"); }},
        {"strOrNull", [](const QJsonObject &o) { JsonRead::strOrNull(o, "k"); }},
        {"integer", [](const QJsonObject &o) { JsonRead::integer(o, "k"); }},
        {"intOrNull", [](const QJsonObject &o) { JsonRead::intOrNull(o, "k"); }},
        {"count", [](const QJsonObject &o) { JsonRead::count(o, "k"); }},
        {"countOrNull", [](const QJsonObject &o) { JsonRead::countOrNull(o, "k"); }},
        {"number", [](const QJsonObject &o) { JsonRead::number(o, "k"); }},
        {"numberOrNull", [](const QJsonObject &o) { JsonRead::numberOrNull(o, "k"); }},
        {"boolean", [](const QJsonObject &o) { JsonRead::boolean(o, "k"); }},
        {"object", [](const QJsonObject &o) { JsonRead::object(o, "k"); }},
        {"objectOrNull", [](const QJsonObject &o) { JsonRead::objectOrNull(o, "k"); }},
        {"objects", [](const QJsonObject &o) { JsonRead::objects(o, "k"); }},
        {"strings", [](const QJsonObject &o) { JsonRead::strings(o, "k"); }},
        {"dateTime", [](const QJsonObject &o) { JsonRead::dateTime(o, "k"); }},
        {"dateTimeOrNull", [](const QJsonObject &o) { JsonRead::dateTimeOrNull(o, "k"); }},
        {"lookup", [](const QJsonObject &o) { JsonRead::lookup(o, "k"); }},
        {"lookupOrNull", [](const QJsonObject &o) { JsonRead::lookupOrNull(o, "k"); }},
        {"lookups", [](const QJsonObject &o) { JsonRead::lookups(o, "k"); }},
        {"lookupNumber", [](const QJsonObject &o) { JsonRead::lookupNumber(o, "k"); }},
        {"lookupNumberOrNull", [](const QJsonObject &o) { JsonRead::lookupNumberOrNull(o, "k"); }},
    };
    // An unknown name stops here when assertions are on. Otherwise value() would give an empty
    // function, and calling that throws std::bad_function_call rather than a contract message.
    Q_ASSERT(readers.contains(reader));
    return contractMessage([&] { readers.value(reader)(o); });
}

} // namespace

class JsonReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typeNames()
    {
        const QJsonObject o = json(R"({"n":null,"i":1,"d":1.5,"s":"x","b":false,"o":{},"l":[]})");
        QCOMPARE(JsonRead::typeName(o.value("n")), QStringLiteral("null"));
        // Looking up a key that is not there gives an undefined value, which is named like null;
        // that is why messages for missing keys say "got null".
        QCOMPARE(JsonRead::typeName(o.value("missing")), QStringLiteral("null"));
        QCOMPARE(JsonRead::typeName(o.value("i")), QStringLiteral("number"));
        // JSON has one number type, so 1 and 1.5 share a name.
        QCOMPARE(JsonRead::typeName(o.value("d")), QStringLiteral("number"));
        QCOMPARE(JsonRead::typeName(o.value("s")), QStringLiteral("string"));
        QCOMPARE(JsonRead::typeName(o.value("b")), QStringLiteral("boolean"));
        QCOMPARE(JsonRead::typeName(o.value("o")), QStringLiteral("object"));
        QCOMPARE(JsonRead::typeName(o.value("l")), QStringLiteral("list"));
    }

    void wrongShapes_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        // Only the message is decoded as UTF-8; names of readers and inputs must stay within
        // Latin-1.
        auto row = [](const char *name, const char *reader, const char *input, const char *message) {
            QTest::newRow(name) << QString::fromLatin1(reader) << QString::fromLatin1(input)
                                << QString::fromUtf8(message);
        };
        row("str on number", "str", R"({"k":1})", R"(Expected "k" to be a string, got number.)");
        // Missing and null give the same message, so a caller cannot tell them apart from the
        // text.
        row("str on missing", "str", R"({})", R"(Expected "k" to be a string, got null.)");
        row("str on null", "str", R"({"k":null})", R"(Expected "k" to be a string, got null.)");
        // The readers that allow null say so in the message, but only null or a missing key is let
        // through, not another type.
        row("strOrNull on boolean", "strOrNull", R"({"k":true})", R"(Expected "k" to be a string or null, got boolean.)");
        row("integer on text", "integer", R"({"k":"2"})", R"(Expected "k" to be a number, got string.)");
        // The value is a JSON number but does not fit 64 bits, so the message names the same type
        // twice. It is refused rather than clamped to the largest integer.
        row("integer beyond 64 bits", "integer", R"({"k":1e300})", R"(Expected "k" to be a number, got number.)");
        row("intOrNull on list", "intOrNull", R"({"k":[1]})", R"(Expected "k" to be a number or null, got list.)");
        row("count of -1", "count", R"({"k":-1})", R"(Expected "k" to be a count, got number.)");
        // This is one more than 2147483647, the largest int, which is accepted further down.
        row("count of 2^31", "count", R"({"k":2147483648})", R"(Expected "k" to be a count, got number.)");
        // This is one more than the largest signed 64-bit integer, so the range has to be checked
        // before the value is narrowed; a wrapped value could look like a valid count.
        row("count of 2^63", "count", R"({"k":9223372036854775808})", R"(Expected "k" to be a count, got number.)");
        row("count of 1e308", "count", R"({"k":1e308})", R"(Expected "k" to be a count, got number.)");
        row("count on text", "count", R"({"k":"3"})", R"(Expected "k" to be a count, got string.)");
        row("count on missing", "count", R"({})", R"(Expected "k" to be a count, got null.)");
        row("countOrNull of -1", "countOrNull", R"({"k":-1})", R"(Expected "k" to be a count or null, got number.)");
        row("countOrNull of 2^31", "countOrNull", R"({"k":2147483648})", R"(Expected "k" to be a count or null, got number.)");
        row("number on object", "number", R"({"k":{}})", R"(Expected "k" to be a number, got object.)");
        row("numberOrNull on text", "numberOrNull", R"({"k":"1.5"})", R"(Expected "k" to be a number or null, got string.)");
        row("boolean on number", "boolean", R"({"k":1})", R"(Expected "k" to be a boolean, got number.)");
        row("boolean on missing", "boolean", R"({})", R"(Expected "k" to be a boolean, got null.)");
        row("object on list", "object", R"({"k":[]})", R"(Expected "k" to be an object, got list.)");
        row("objectOrNull on text", "objectOrNull", R"({"k":"x"})", R"(Expected "k" to be an object or null, got string.)");
        row("objects on object", "objects", R"({"k":{}})", R"(Expected "k" to be a list, got object.)");
        // One wrong item fails the whole list. The message still says "got list", naming the type
        // of the value under the key and not the type of the item.
        row("objects with a number item", "objects", R"({"k":[{},1]})", R"(Expected "k" to be a list of objects, got list.)");
        row("strings with a null item", "strings", R"({"k":["a",null]})", R"(Expected "k" to be a list of strings, got list.)");
        // A lone string is not taken as a list of one.
        row("strings on text", "strings", R"({"k":"a"})", R"(Expected "k" to be a list, got string.)");
        row("dateTime on number", "dateTime", R"({"k":5})", R"(Expected "k" to be a string, got number.)");
        row("dateTime on no date", "dateTime", R"({"k":"tomorrow"})", R"(Expected "k" to be an ISO 8601 date, got string.)");
        // The text has the right form, but the calendar has no such day; it is refused and not
        // moved on to 1 March.
        row("dateTime on 30 February", "dateTime", R"({"k":"2024-02-30T10:00:00Z"})", R"(Expected "k" to be an ISO 8601 date, got string.)");
        // Month 13 does not exist. The message is the same as for the reader that requires a date:
        // it does not add "or null", unlike the readers for text and numbers.
        row("dateTimeOrNull on bad text", "dateTimeOrNull", R"({"k":"2024-13-01"})", R"(Expected "k" to be an ISO 8601 date, got string.)");
        row("lookup on text", "lookup", R"({"k":"3"})", R"(Expected "k" to be an object, got string.)");
        // The id may be a number or text, as the good lookups below show, but no other type.
        row("lookup with boolean id", "lookup", R"({"k":{"id":true,"name":"x"}})", R"(Expected "k" to be a { id, name } lookup.)");
        row("lookup without name", "lookup", R"({"k":{"id":3}})", R"(Expected "k" to be a { id, name } lookup.)");
        row("lookup with numeric name", "lookup", R"({"k":{"id":3,"name":4}})", R"(Expected "k" to be a { id, name } lookup.)");
        // Here too the message leaves out "or null", although null itself is accepted.
        row("lookupOrNull on list", "lookupOrNull", R"({"k":[]})", R"(Expected "k" to be an object, got list.)");
        // The fault is in the second item's id, but the message names the key of the list and
        // gives no position.
        row("lookups names the list", "lookups", R"({"k":[{"id":1,"name":"a"},{"id":null,"name":"b"}]})", R"(Expected "k" to be a { id, name } lookup.)");
        row("lookups with a text item", "lookups", R"({"k":["a"]})", R"(Expected "k" to be a list of objects, got list.)");
        // The list is walked once; a bad item still fails the whole list before an earlier item's
        // own fault is reported, as when every item was checked first.
        row("lookups with a bad lookup before a text item", "lookups", R"({"k":[{"id":1},"a"]})",
            R"(Expected "k" to be a list of objects, got list.)");
        // The empty object in the middle is an object, so it passes the item type check and fails
        // as a lookup; the good items around it do not save the list.
        row("lookups with a bad lookup after good ones", "lookups", R"({"k":[{"id":1,"name":"a"},{},{"id":2,"name":"b"}]})",
            R"(Expected "k" to be a { id, name } lookup.)");
        row("lookups on a number", "lookups", R"({"k":4})", R"(Expected "k" to be a list, got number.)");
        // The object under "k" is fine, so the message names "id", the key at fault inside it. A
        // plain lookup would accept this text id.
        row("lookupNumber with text id", "lookupNumber", R"({"k":{"id":"3","name":"x"}})", R"(Expected "id" to be a number, got string.)");
        row("lookupNumber on missing", "lookupNumber", R"({})", R"(Expected "k" to be an object, got null.)");
        row("lookupNumberOrNull on number", "lookupNumberOrNull", R"({"k":3})", R"(Expected "k" to be an object, got number.)");
    }
    void wrongShapes()
    {
        QFETCH(QString, reader);
        QFETCH(QString, input);
        QFETCH(QString, message);
        // The text is parsed first, so a row has to be valid JSON even though its shape is wrong.
        QCOMPARE(messageOf(reader, json(input.toUtf8().constData())), message);
    }

    void readsValues()
    {
        // One object serves most of the checks below; its "n" is an explicit null, while "missing"
        // is a key it does not have.
        const QJsonObject o = json(R"({"s":"Hall A","i":2.9,"neg":-2.9,"big":9007199254740993,"d":0.1,
            "b":false,"o":{"x":1},"l":[{"a":1},{"b":2}],"ss":["a","b"],"n":null})");
        QCOMPARE(JsonRead::str(o, "s"), QStringLiteral("Hall A"));
        // Fractions are cut toward zero: 2.9 gives 2, and -2.9 gives -2 where rounding down would
        // give -3.
        QCOMPARE(JsonRead::integer(o, "i"), qint64(2));
        QCOMPARE(JsonRead::integer(o, "neg"), qint64(-2));
        // Passing through a double would give 9007199254740992, since this odd number has no
        // double of its own.
        QCOMPARE(JsonRead::integer(o, "big"), Q_INT64_C(9007199254740993)); // exact past 2^53
        QCOMPARE(JsonRead::number(o, "d"), 0.1);
        // Counts: whole numbers from 0 to the largest int, fractions cut off.
        const QJsonObject counts = json(R"({"zero":0,"most":2147483647,"fraction":2.9,"small":-0.5})");
        QCOMPARE(JsonRead::count(counts, "zero"), 0);
        QCOMPARE(JsonRead::count(counts, "most"), 2147483647);
        QCOMPARE(JsonRead::count(counts, "fraction"), 2);
        // Cutting -0.5 gives 0, which is in range, so it is accepted while -1 is refused.
        QCOMPARE(JsonRead::count(counts, "small"), 0);
        QCOMPARE(JsonRead::countOrNull(counts, "most"), std::optional<int>(2147483647));
        QVERIFY(!JsonRead::countOrNull(o, "n"));
        QCOMPARE(JsonRead::boolean(o, "b"), false);
        QCOMPARE(JsonRead::object(o, "o").value("x").toInt(), 1);
        QCOMPARE(JsonRead::objects(o, "l").size(), 2);
        // The extra brackets keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(JsonRead::strings(o, "ss"), (QStringList{"a", "b"}));
        // Null and missing: absent for the "or null" readers, empty for lists.
        QVERIFY(!JsonRead::strOrNull(o, "n"));
        QVERIFY(!JsonRead::intOrNull(o, "missing"));
        QVERIFY(!JsonRead::numberOrNull(o, "n"));
        QVERIFY(!JsonRead::objectOrNull(o, "n"));
        // Lists need no "or null" variant: null and a missing key both give an empty list, while a
        // value of another type still throws.
        QVERIFY(JsonRead::objects(o, "n").isEmpty());
        QVERIFY(JsonRead::objects(o, "missing").isEmpty());
        QVERIFY(JsonRead::strings(o, "missing").isEmpty());
        QVERIFY(!JsonRead::dateTimeOrNull(o, "n"));
        QVERIFY(!JsonRead::lookupOrNull(o, "missing"));
        QVERIFY(!JsonRead::lookupNumberOrNull(o, "n"));
        // Keys of every string kind reach the same value.
        QCOMPARE(JsonRead::str(o, QStringLiteral("s")), QStringLiteral("Hall A"));
        // The wide literal and the Latin-1 string use other key types than the plain literals
        // above and must find the same entry.
        QCOMPARE(JsonRead::str(o, u"s"), QStringLiteral("Hall A"));
        QCOMPARE(JsonRead::str(o, QLatin1String("s")), QStringLiteral("Hall A"));
    }

    void nonAsciiKeys()
    {
        const QJsonObject o{{QString::fromUtf8("اسم"), QStringLiteral("قاعة")}};
        // The key is a plain literal and so a run of UTF-8 bytes; read as Latin-1 it would not
        // match the key in the object.
        QCOMPARE(JsonRead::str(o, "اسم"), QString::fromUtf8("قاعة"));
        // The helper asks for "k", which this object lacks, hence "got null".
        QCOMPARE(messageOf("str", o), QStringLiteral("Expected \"k\" to be a string, got null."));
        try {
            JsonRead::integer(o, "اسم");
            // Reached only if the reader accepts the text value; without it a reader that no
            // longer throws would pass the test.
            QFAIL("no throw");
        } catch (const ContractException &e) {
            QCOMPARE(e.message(), QString::fromUtf8("Expected \"اسم\" to be a number, got string."));
        }
    }

    void lookups()
    {
        const QJsonObject o = json(R"({"n":{"id":7,"name":"Wedding"},"t":{"id":"abc","name":"X"},
            "f":{"id":2.5,"name":"Half"},"list":[{"id":1,"name":"A"},{"id":"2","name":"B"}],
            "role":{"id":3,"name":"Finance"}})");
        const Lookup numeric = JsonRead::lookup(o, "n");
        // Numeric ids are turned into text, so 7 and "7" give the same id.
        QCOMPARE(numeric.id, QStringLiteral("7"));
        QCOMPARE(numeric.name, QStringLiteral("Wedding"));
        QCOMPARE(numeric.toString(), QStringLiteral("Lookup(7, Wedding)"));
        QCOMPARE(JsonRead::lookup(o, "t").id, QStringLiteral("abc"));
        // As text the fraction is kept, while lookupNumber further down cuts the same id 2.5 to 2.
        QCOMPARE(JsonRead::lookup(o, "f").id, QStringLiteral("2.5"));
        // Equal by id; the name does not count.
        QCOMPARE(numeric, (Lookup{QStringLiteral("7"), QStringLiteral("Other name")}));
        const QList<Lookup> list = JsonRead::lookups(o, "list");
        QCOMPARE(list.size(), 2);
        // A list may mix numeric and text ids, as the first item has 1 and the second "2".
        QCOMPARE(list.at(1).id, QStringLiteral("2"));
        // Only the id is returned, as a number; the name is dropped.
        QCOMPARE(JsonRead::lookupNumber(o, "role"), qint64(3));
        QCOMPARE(JsonRead::lookupNumber(o, "f"), qint64(2));
    }

    void instants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // "" when the text must be refused
        QTest::newRow("UTC") << "2024-03-14T15:00:00Z" << "2024-03-14T15:00:00.000Z";
        // The offset is ahead of UTC, so it is taken away: 18:00 less 3 hours is 15:00.
        QTest::newRow("offset") << "2024-03-14T18:00:00+03:00" << "2024-03-14T15:00:00.000Z";
        // A negative offset is added back: 10:00 plus 5 hours is 15:00.
        QTest::newRow("negative offset, no colon") << "2024-03-14T10:00:00-0500" << "2024-03-14T15:00:00.000Z";
        // This row also has a space in place of the T, which is accepted.
        QTest::newRow("hour-only offset") << "2024-03-14 18:00:00+03" << "2024-03-14T15:00:00.000Z";
        // Instants are kept to the millisecond, so 123456 microseconds become 123 and the rest is
        // lost.
        QTest::newRow("microseconds") << "2024-03-14T15:00:00.123456Z" << "2024-03-14T15:00:00.123Z";
        // The digits are a decimal fraction and not a count of milliseconds: .5 is 500 ms, not 5.
        QTest::newRow("one fraction digit") << "2024-03-14T15:00:00.5Z" << "2024-03-14T15:00:00.500Z";
        QTest::newRow("lower-case t and z") << "2024-03-14t15:00:00z" << "2024-03-14T15:00:00.000Z";
        QTest::newRow("minutes only") << "2024-03-14T15:00Z" << "2024-03-14T15:00:00.000Z";
        QTest::newRow("basic form") << "20240314T150000Z" << "2024-03-14T15:00:00.000Z";
        QTest::newRow("no zone is device time (UTC here)") << "2024-03-14T15:00:00" << "2024-03-14T15:00:00.000Z";
        // A date alone stands for midnight at its start, again in device time.
        QTest::newRow("date only") << "2024-03-14" << "2024-03-14T00:00:00.000Z";
        // Taking 3 hours from 01:00 goes back past midnight, so the date must change to the 14th.
        QTest::newRow("offset across midnight") << "2024-03-15T01:00:00+03:00" << "2024-03-14T22:00:00.000Z";
        QTest::newRow("30 February") << "2024-02-30T10:00:00Z" << "";
        // Some notations write the end of a day as 24:00; here it is refused, as hours end at 23.
        QTest::newRow("hour 24") << "2024-03-14T24:00:00Z" << "";
        // This is the notation for a leap second; it is refused and not carried into the next
        // minute.
        QTest::newRow("second 60") << "2024-03-14T23:59:60Z" << "";
        QTest::newRow("offset hour 25") << "2024-03-14T10:00:00+25:00" << "";
        // The whole text has to match, so a valid date at the front is not enough.
        QTest::newRow("trailing text") << "2024-03-14T10:00:00Zjunk" << "";
        QTest::newRow("dangling T") << "2024-03-14T" << "";
        QTest::newRow("dangling colon") << "2024-03-14T10:" << "";
        // A point has to be followed by at least one digit.
        QTest::newRow("empty fraction") << "2024-03-14T10:00:00.Z" << "";
        QTest::newRow("leading space") << " 2024-03-14T10:00:00Z" << "";
        // Dashes are used in all places or in none: 2024-03-14 and 20240314 pass, a mixture does
        // not.
        QTest::newRow("mixed date form") << "2024-0314" << "";
        QTest::newRow("empty") << "" << "";
    }
    void instants()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        // Must come before the parse and stay alive until the end of the function: rows without an
        // offset are read in device time and would otherwise depend on the machine.
        const test::DeviceZone utcDevice("UTC");
        const std::optional<QDateTime> parsed = parseInstant(text);
        if (utc.isEmpty()) {
            // The message shows which instant was wrongly accepted. It tests parsed again because
            // the macro may build its message even when the check passes.
            QVERIFY2(!parsed, qPrintable(parsed ? parsed->toString(Qt::ISODateWithMs) : QString()));
            return;
        }
        QVERIFY(parsed && parsed->isValid());
        QCOMPARE(parsed->timeSpec(), Qt::UTC); // instants are held in UTC, never in device-local time
        QCOMPARE(parsed->toUTC().toString(Qt::ISODateWithMs), utc);
    }

    void dateTimeReader()
    {
        const QJsonObject o = json(R"({"at":"2024-03-14T18:00:00+03:00"})");
        const QDateTime at = JsonRead::dateTime(o, "at");
        QCOMPARE(at, QDateTime(QDate(2024, 3, 14), QTime(15, 0), Qt::UTC));
        // Comparing two date-times compares the moments they stand for, so the line above would
        // also pass for 18:00 at +03:00; the stored form needs its own check.
        QCOMPARE(at.timeSpec(), Qt::UTC);
        QCOMPARE(*JsonRead::dateTimeOrNull(o, "at"), at);
    }
};

VELMORA_TEST_CLASS(JsonReadTest)
#include "json_read_test.moc"

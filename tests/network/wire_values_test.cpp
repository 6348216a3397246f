/*
 * Checks how JSON numbers and text become money, percentages, waits, days, times, media and lookup
 * ids, and how some of these are written back. The tests hand a small JSON object or a bare value
 * to static WireValues functions, then compare either the result or the message of the contract
 * error. Messages are compared in full, so rewording one in the readers means changing it here
 * too. Where a rule has many cases, a _data slot lists them as rows and its partner slot runs once
 * per row. The tests share nothing but two constant currencies.
 */
#include "core/clock.h"
#include "network/data_exception.h"
#include "network/wire_values.h"
#include "network_test_support.h"
#include "support/test_support.h"

#include <limits>

using namespace velmora;
using velmora::test::contractMessage;
using velmora::test::json;

namespace {

const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};
const Currency kwd{QStringLiteral("KWD"), QStringLiteral("KD"), 3};

} // namespace

class WireValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moneyAndPercent()
    {
        const QJsonObject o = json(R"({"total":19.99,"kw":1.2345,"text":"19.99","none":null,"tax":15,"tiny":0.005})");
        // The amount is rounded, not cut off: 19.99 * 100 in double arithmetic falls slightly
        // below 1999, so truncation would give 1998.
        QCOMPARE(WireValues::money(o, "total", sar), Money(1999, sar));
        // 1.2345 is 1234.5 in thousandths, and the half goes up to 1235.
        QCOMPARE(WireValues::money(o, "kw", kwd).amount(), 1235);
        QCOMPARE(contractMessage([&] { WireValues::money(o, "text", sar); }),
                 QStringLiteral("Expected \"text\" to be a number, got string."));
        QVERIFY(!WireValues::moneyOrNull(o, "none", sar));
        // A Rate counts hundredths of a percent, so 15 % is 1500.
        QCOMPARE(WireValues::percent(o, "tax"), Rate{1500});
        // 0.005 % is half a hundredth and rounds up to 1; it must not vanish to zero.
        QCOMPARE(WireValues::percent(o, "tiny"), Rate{1});
        // Allowing null does not allow other types: a number sent as text is refused although it
        // would parse.
        QCOMPARE(contractMessage([&] { WireValues::percentOrNull(o, "text"); }),
                 QStringLiteral("Expected \"text\" to be a number or null, got string."));
        // Numbers beyond the integer forms are contract errors, never wrapped amounts.
        const QJsonObject huge = json(R"({"total":1e17,"tax":3e7})");
        // In minor units 1e17 SAR would be 1e19, past the signed 64-bit limit of about 9.22e18,
        // and 3e7 % would be 3e9 hundredths, past a signed 32-bit integer. The OrNull readers must
        // throw here as well, since an empty result would pass a broken answer off as an absent
        // one.
        QCOMPARE(contractMessage([&] { WireValues::money(huge, "total", sar); }),
                 QStringLiteral("Expected \"total\" to be an amount within range."));
        QCOMPARE(contractMessage([&] { WireValues::moneyOrNull(huge, "total", sar); }),
                 QStringLiteral("Expected \"total\" to be an amount within range."));
        QCOMPARE(contractMessage([&] { WireValues::percent(huge, "tax"); }),
                 QStringLiteral("Expected \"tax\" to be a percentage within range."));
        QCOMPARE(contractMessage([&] { WireValues::percentOrNull(huge, "tax"); }),
                 QStringLiteral("Expected \"tax\" to be a percentage within range."));
        QCOMPARE(WireValues::moneyToWire(Money(150000, sar)), 1500.0);
        QCOMPARE(WireValues::moneyToWire(Money(150000, kwd)), 150.0);
        // Writing keeps the sign: the zero-or-more rule belongs to the price readers, not to money
        // as such.
        QCOMPARE(WireValues::moneyToWire(Money(-1999, sar)), -19.99);
    }

    // Prices, fees and rates, and percentages, are zero or more: a negative one is a broken answer.
    void pricesAndPercentagesBelowZero_data()
    {
        // The reader column names the call to make. The message column holds what contractMessage
        // should return, which is "(no error)" when the call does not throw.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("price -1") << "price" << -1.0 << "Expected \"k\" to be an amount of zero or more.";
        // This is one minor unit below zero, the smallest negative amount a two-digit currency
        // has, so the sign check has no tolerance.
        QTest::newRow("price -0.01") << "price" << -0.01 << "Expected \"k\" to be an amount of zero or more.";
        QTest::newRow("price 1e17") << "price" << 1e17 << "Expected \"k\" to be an amount within range.";
        // The value breaks both rules, and the range message is the one expected, so the size has
        // to be judged before the sign.
        QTest::newRow("price -1e308") << "price" << -1e308 << "Expected \"k\" to be an amount within range.";
        // Percentages have no separate message for a negative value: below zero counts as out of
        // range.
        QTest::newRow("percent -1") << "percent" << -1.0 << "Expected \"k\" to be a percentage within range.";
        QTest::newRow("percentOrNull -0.5") << "percentOrNull" << -0.5 << "Expected \"k\" to be a percentage within range.";
        QTest::newRow("price 0") << "price" << 0.0 << "(no error)";
        QTest::newRow("percent 0") << "percent" << 0.0 << "(no error)";
        // Percent numbers a wire model already read go through the same check: a server's 1e12 %
        // once left a repository as a raw std::out_of_range.
        QTest::newRow("read percent 1e12") << "percentFromNumber" << 1e12 << "Expected \"k\" to be a percentage within range.";
        QTest::newRow("read percent -5") << "percentFromNumber" << -5.0 << "Expected \"k\" to be a percentage within range.";
        // NaN compares false with everything, so a check of the form "below the minimum or above
        // the maximum" would let it through.
        QTest::newRow("read percent NaN") << "percentFromNumber" << std::numeric_limits<double>::quiet_NaN()
                                          << "Expected \"k\" to be a percentage within range.";
        QTest::newRow("read percent 12.5") << "percentFromNumber" << 12.5 << "(no error)";
        // A margin may be a loss, so the signed reader accepts values below zero, yet it still has
        // a lower bound, as the next row shows.
        QTest::newRow("margin -12.5") << "signedPercentFromNumber" << -12.5 << "(no error)";
        QTest::newRow("margin -1e12") << "signedPercentFromNumber" << -1e12 << "Expected \"k\" to be a percentage within range.";
        // Amounts past the largest the program adds are refused though they fit 64 bits, either
        // side of zero; the largest itself is read.
        QTest::newRow("money past the largest") << "money" << 1e15 << "Expected \"k\" to be an amount within range.";
        // Times 100 this comes just under 2^63, so a check for 64-bit overflow alone would accept
        // it.
        QTest::newRow("money just fits 64 bits") << "money" << 92233720368547750.0 << "Expected \"k\" to be an amount within range.";
        QTest::newRow("money below minus the largest") << "money" << -1e15 << "Expected \"k\" to be an amount within range.";
        // One unit less than the refused 1e15, which pins the limit between the two.
        QTest::newRow("money at the largest") << "money" << 999999999999999.0 << "(no error)";
    }
    void pricesAndPercentagesBelowZero()
    {
        QFETCH(QString, reader);
        QFETCH(double, value);
        QFETCH(QString, message);
        // Only the percent and percentOrNull readers take the object. The others get the bare
        // value, with "k" passed just for the message.
        const QJsonObject o{{"k", value}};
        // The last branch catches every other name, so a new reader needs its own branch or its
        // rows would silently test percentOrNull.
        QCOMPARE(contractMessage([&] {
                     if (reader == "price")
                         WireValues::priceFromMajor(value, "k", sar);
                     else if (reader == "money")
                         WireValues::moneyFromMajor(value, "k", sar);
                     else if (reader == "percentFromNumber")
                         WireValues::percentFromNumber(value, "k");
                     else if (reader == "signedPercentFromNumber")
                         WireValues::signedPercentFromNumber(value, "k");
                     else if (reader == "percent")
                         WireValues::percent(o, "k");
                     else
                         WireValues::percentOrNull(o, "k");
                 }),
                 message);
    }

    // A wait (a cooldown) is rounded up and kept between none and a year: a server's 1e16 seconds
    // once overflowed when it became milliseconds.
    void waits_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("kept");
        QTest::newRow("whole") << 60.0 << qint64(60);
        // Rounding up means a client never retries early: 59.2 seconds becomes 60, not 59.
        QTest::newRow("fraction") << 59.2 << qint64(60);
        QTest::newRow("1e16") << 1e16 << qint64(longestWait.count());
        // Converting a double this large to an integer is undefined in C++, so the limit has to be
        // applied while the value is still a double.
        QTest::newRow("1e308") << 1e308 << qint64(longestWait.count());
        // A negative wait is brought up to zero, unlike a negative price, which is an error.
        QTest::newRow("-5") << -5.0 << qint64(0);
        QTest::newRow("-1e308") << -1e308 << qint64(0);
    }
    void waits()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, kept);
        const std::chrono::seconds wait = WireValues::wait(QJsonObject{{"cooldown_seconds", seconds}}, "cooldown_seconds");
        QCOMPARE(wait.count(), kept);
        // Held as milliseconds, as the verification address is built from it, it still fits.
        QCOMPARE(std::chrono::milliseconds(wait).count(), kept * 1000);
        // Clamping applies to numbers only; a wait sent as text is still a contract error. This
        // check does not depend on the row.
        QCOMPARE(contractMessage([&] { WireValues::wait(QJsonObject{{"cooldown_seconds", "60"}}, "cooldown_seconds"); }),
                 QStringLiteral("Expected \"cooldown_seconds\" to be a number, got string."));
    }

    void daysAndTimes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        // An empty message means that both fields are read. The failing rows break one field each,
        // so the message shows which reader refused.
        QTest::newRow("30 February") << R"({"d":"2024-02-30","t":"10:00"})" << R"(Expected "d" to be YYYY-MM-DD.)";
        QTest::newRow("one-digit month") << R"({"d":"2024-2-01","t":"10:00"})" << R"(Expected "d" to be YYYY-MM-DD.)";
        QTest::newRow("date as number") << R"({"d":20240201,"t":"10:00"})" << R"(Expected "d" to be a string, got number.)";
        // A missing key is reported the same way as an explicit null.
        QTest::newRow("date missing") << R"({"t":"10:00"})" << R"(Expected "d" to be a string, got null.)";
        QTest::newRow("hour 24") << R"({"d":"2024-02-01","t":"24:00"})" << R"(Expected "t" to be HH:mm.)";
        QTest::newRow("seconds") << R"({"d":"2024-02-01","t":"10:00:00"})" << R"(Expected "t" to be HH:mm.)";
        QTest::newRow("time as number") << R"({"d":"2024-02-01","t":10})" << R"(Expected "t" to be a string, got number.)";
        // 2024 is a leap year, so 29 February exists. The test body compares with exactly this day
        // and time, so another passing row would need its own expected values.
        QTest::newRow("both fine") << R"({"d":"2024-02-29","t":"23:59"})" << "";
    }
    void daysAndTimes()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        const QJsonObject o = json(input.toUtf8().constData());
        // Stays empty unless a reader throws. The date is read first, so a fault in "t" is reached
        // only when "d" is good.
        QString got;
        try {
            const QDate day = WireValues::date(o, "d");
            const LocalTime time = WireValues::time(o, "t");
            QCOMPARE(day, QDate(2024, 2, 29));
            QCOMPARE(time, LocalTime(23, 59));
        } catch (const ContractException &e) {
            got = e.message();
        }
        QCOMPARE(got, message);
    }

    void optionalDaysAndTimes()
    {
        const QJsonObject o = json(R"({"n":null,"d":"2024-03-01","t":"07:30","bad":"x"})");
        // Null and a missing key both give an empty optional, while text that is present but
        // malformed still throws, as "bad" shows below.
        QVERIFY(!WireValues::dateOrNull(o, "n"));
        QVERIFY(!WireValues::timeOrNull(o, "missing"));
        QCOMPARE(*WireValues::dateOrNull(o, "d"), QDate(2024, 3, 1));
        QCOMPARE(*WireValues::timeOrNull(o, "t"), LocalTime(7, 30));
        QCOMPARE(contractMessage([&] { WireValues::dateOrNull(o, "bad"); }), QStringLiteral("Expected \"bad\" to be YYYY-MM-DD."));
    }

    void media()
    {
        // Slashes in the JSON below are escaped: moc reads "//" inside a raw string as a comment.
        const QJsonObject o = json(R"({
            "gallery":[{"id":"m1","url":"https:\/\/cdn\/x.jpg","thumbnail_url":"https:\/\/cdn\/x_t.jpg"},
                       {"id":"m2","url":"https:\/\/cdn\/y.jpg","thumbnail_url":null},
                       {"id":"m3","url":"https:\/\/cdn\/z.jpg"}],
            "noUrl":[{"id":"m1"}],
            "numericId":[{"id":1,"url":"u"}],
            "badThumb":[{"id":"m1","url":"u","thumbnail_url":5}],
            "cover":{"id":"c","url":"https:\/\/cdn\/c.jpg"},
            "badThenText":[{"id":"m1"},"m2"],
            "none":null})");
        const QList<MediaItem> gallery = WireValues::media(o, "gallery");
        QCOMPARE(gallery.size(), 3);
        QCOMPARE(gallery.at(0).thumbnailUrl, std::optional<QString>(QStringLiteral("https://cdn/x_t.jpg")));
        // An explicit null (m2) and an absent key (m3) both mean no thumbnail; a number there is
        // an error.
        QVERIFY(!gallery.at(1).thumbnailUrl);
        QVERIFY(!gallery.at(2).thumbnailUrl);
        QVERIFY(WireValues::media(o, "none").isEmpty());
        QCOMPARE(contractMessage([&] { WireValues::media(o, "noUrl"); }), QStringLiteral("Expected \"url\" to be a string, got null."));
        QCOMPARE(contractMessage([&] { WireValues::media(o, "numericId"); }), QStringLiteral("Expected \"id\" to be a string, got number."));
        QCOMPARE(contractMessage([&] { WireValues::media(o, "badThumb"); }),
                 QStringLiteral("Expected \"thumbnail_url\" to be a string or null, got number."));
        // A single object is not taken as a list of one; mediaOrNull is the reader for that shape.
        QCOMPARE(contractMessage([&] { WireValues::media(o, "cover"); }), QStringLiteral("Expected \"cover\" to be a list, got object."));
        // A text item fails the list even after an earlier item's own fault.
        QCOMPARE(contractMessage([&] { WireValues::media(o, "badThenText"); }),
                 QStringLiteral("Expected \"badThenText\" to be a list of objects, got list."));
        QCOMPARE(WireValues::mediaOrNull(o, "cover")->url, QStringLiteral("https://cdn/c.jpg"));
        QVERIFY(!WireValues::mediaOrNull(o, "none"));

        const QJsonObject written = WireValues::mediaToWire(gallery.at(1));
        QCOMPARE(written.value("id").toString(), QStringLiteral("m2"));
        // The key must be written with an explicit null: for an absent key QJsonObject gives an
        // undefined value, whose isNull() is false.
        QVERIFY(written.value("thumbnail_url").isNull());
        QCOMPARE(WireValues::mediaItem(written), gallery.at(1));
    }

    void lookupIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonValue>("wire");
        // Ids in plain decimal form go out as JSON numbers and the rest as unchanged text.
        // QJsonValue comparison tells 12 from "12", so the rows check the type too.
        QTest::newRow("decimal") << "12" << QJsonValue(12);
        QTest::newRow("negative") << "-3" << QJsonValue(-3);
        // The zeros are lost: "007" is sent as 7.
        QTest::newRow("leading zeros") << "007" << QJsonValue(7);
        QTest::newRow("letters") << "12a" << QJsonValue(QStringLiteral("12a"));
        QTest::newRow("uuid") << "6f1c-22" << QJsonValue(QStringLiteral("6f1c-22"));
        QTest::newRow("empty") << "" << QJsonValue(QString());
        // A general number parser would read this as 1000, but only an optional minus sign and
        // digits count as a number here.
        QTest::newRow("exponent") << "1e3" << QJsonValue(QStringLiteral("1e3"));
        QTest::newRow("padded") << " 12" << QJsonValue(QStringLiteral(" 12"));
        // This is 2^53 + 1, which a double cannot hold; as a number it would become
        // 9007199254740992, a different id.
        QTest::newRow("beyond exact doubles") << "9007199254740993" << QJsonValue(QStringLiteral("9007199254740993"));
    }
    void lookupIds()
    {
        QFETCH(QString, id);
        QFETCH(QJsonValue, wire);
        QCOMPARE(WireValues::lookupToWire(id), wire);
    }
};

VELMORA_TEST_CLASS(WireValuesTest)
#include "wire_values_test.moc"

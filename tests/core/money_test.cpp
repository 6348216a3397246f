/*
 * Checks money held as a 64-bit count of minor units together with its currency, and percentages
 * held as hundredths in an int. Conversions from double are tested for rounding and for values
 * that do not fit, then arithmetic is tested in the middle of the range and at both ends. Errors
 * come as exceptions of three kinds: out_of_range for conversions, overflow_error for arithmetic
 * and invalid_argument for mixed currencies. The currencies below are shared by the tests and
 * differ in their decimals, which sets the scale of each conversion.
 */
#include "core/money.h"
#include "support/test_support.h"

#include <limits>
#include <stdexcept>

using namespace velmora;

namespace {
// The last field is the number of decimals: one major unit is 100 minor units for SAR, 1000 for
// KWD and 1 for JPY.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};
const Currency kwd{QStringLiteral("KWD"), QStringLiteral("KD"), 3};
const Currency jpy{QStringLiteral("JPY"), QStringLiteral("¥"), 0};
} // namespace

// QtTest keeps table cells as meta types, so Currency must be declared before it can be a column.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(velmora::Currency)

class MoneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromMajor_data()
    {
        QTest::addColumn<double>("major");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<qint64>("minor");
        // 12.345 × 100 = 1234.5, and the half goes up to 1235.
        QTest::newRow("12.345 rounds half up") << 12.345 << sar << qint64(1235);
        // In double, 19.99 × 100 comes out just under 1999, so cutting off the fraction would lose
        // one minor unit.
        QTest::newRow("19.99 float noise") << 19.99 << sar << qint64(1999);
        QTest::newRow("0.1+0.2") << (0.1 + 0.2) << sar << qint64(30);
        // JPY has no decimals, so -2.5 itself is rounded. Halves go away from zero, giving -3 and
        // not -2.
        QTest::newRow("-2.5 away from zero") << -2.5 << jpy << qint64(-3);
        QTest::newRow("-0.005 away from zero") << -0.005 << sar << qint64(-1);
        // Three decimals scale by 1000: 1234.5 becomes 1235.
        QTest::newRow("three decimals") << 1.2345 << kwd << qint64(1235);
        QTest::newRow("large") << 12345678.91 << sar << qint64(1234567891);
        QTest::newRow("zero") << 0.0 << sar << qint64(0);
    }
    void fromMajor()
    {
        QFETCH(double, major);
        QFETCH(Currency, currency);
        QFETCH(qint64, minor);
        QCOMPARE(Money::fromMajor(major, currency).amount(), minor);
    }

    // A number whose minor units do not fit 64 bits is refused rather than wrapped (1e17 EGP once
    // became -9223372036854775808 minor units); the largest that fits still converts.
    void fromMajorOutOfRange_data()
    {
        QTest::addColumn<double>("major");
        QTest::addColumn<Currency>("currency");
        // 1e17 × 100 = 1e19, while the largest 64-bit integer is about 9.22e18.
        QTest::newRow("1e17 with two decimals") << 1e17 << sar;
        QTest::newRow("-1e17 with two decimals") << -1e17 << sar;
        // 2^63 is one more than the largest 64-bit integer. That integer itself rounds to 2^63 as
        // a double, so a check for "greater than the maximum" made in double would let this value
        // through.
        QTest::newRow("2^63 with no decimals") << 9223372036854775808.0 << jpy;
        QTest::newRow("1e300") << 1e300 << kwd;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << sar;
        // NaN is neither above nor below a limit, so a check that only asks those two questions
        // would miss it.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << sar;
    }
    void fromMajorOutOfRange()
    {
        QFETCH(double, major);
        QFETCH(Currency, currency);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Money::fromMajor(major, currency));
    }
    void fromMajorAtTheEdges()
    {
        // -2^63 is the smallest 64-bit integer; 2^62 fits with room.
        QCOMPARE(Money::fromMajor(-9223372036854775808.0, jpy).amount(), std::numeric_limits<qint64>::min());
        QCOMPARE(Money::fromMajor(4611686018427387904.0, jpy).amount(), qint64(4611686018427387904));
        // 9e16 × 100 = 9e18, still below the limit of about 9.22e18.
        QCOMPARE(Money::fromMajor(9e16, sar).amount(), qint64(9000000000000000000));
    }

    void majorUnits()
    {
        QCOMPARE(Money(150000, sar).majorUnits(), 1500.0);
        // The same 150000 minor units are 1500 SAR but 150 KWD, because KWD divides by 1000.
        QCOMPARE(Money(150000, kwd).majorUnits(), 150.0);
        QCOMPARE(Money(-5, jpy).majorUnits(), -5.0);
    }

    void arithmeticAndComparison()
    {
        const Money a(1000, sar), b(250, sar);
        QCOMPARE((a + b).amount(), 1250);
        QCOMPARE((a - b).amount(), 750);
        QCOMPARE((-a).amount(), -1000);
        QCOMPARE((-a).currency(), sar);
        QVERIFY(b < a && a > b && a >= a && b <= a);
        QCOMPARE(b.max(a), a);
        QCOMPARE(a.max(b), a);
        QVERIFY(a.isPositive());
        QVERIFY(!Money(0, sar).isPositive());
        QCOMPARE(Money::sum(QList<Money>{a, b, b}, sar).amount(), 1500);
        // An empty list has no element to take a currency from, so the sum is zero in the currency
        // passed in.
        QCOMPARE(Money::sum(QList<Money>{}, kwd), Money(0, kwd));
        // The text shows the raw minor units, so ten riyals read as 1000.
        QCOMPARE(a.toString(), QStringLiteral("SAR 1000"));
    }

    // Adding, subtracting and negating past 64 bits throws rather than wrapping: an instalment of
    // 92233720368547750 with -1000 paid once showed 0 left to pay (and aborted a sanitized build).
    void arithmeticPastSixtyFourBits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        constexpr qint64 bottom = std::numeric_limits<qint64>::min();
        // The first amount is only 807 below the top, and taking away -100000 adds 100000.
        QTest::newRow("instalment less a negative paid") << "-" << qint64(9223372036854775000) << qint64(-100000);
        QTest::newRow("two plan rows past the top") << "+" << qint64(9223372036854775807) << qint64(9223372036854775807);
        QTest::newRow("one past the top") << "+" << top << qint64(1);
        QTest::newRow("one below the bottom") << "-" << bottom << qint64(1);
        // The lowest value is -2^63, and +2^63 does not fit. The second number is unused when
        // negating.
        QTest::newRow("negating the bottom") << "negate" << bottom << qint64(0);
    }
    void arithmeticPastSixtyFourBits()
    {
        QFETCH(QString, operation);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        const Money x(a, sar), y(b, sar);
        if (operation == "+") {
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, (void)(x + y));
            // The sum of a list has to refuse the same pair that the plus operator refuses.
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, (void)Money::sum(QList<Money>{x, y}, sar));
        } else if (operation == "-") {
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, (void)(x - y));
        } else {
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, (void)(-x));
        }
    }
    void arithmeticAtTheEdges()
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        constexpr qint64 bottom = std::numeric_limits<qint64>::min();
        QCOMPARE((Money(top - 1, sar) + Money(1, sar)).amount(), top);
        QCOMPARE((Money(bottom + 1, sar) - Money(1, sar)).amount(), bottom);
        // The range has one more negative value than positive ones, so the negated top is one
        // above the bottom.
        QCOMPARE((-Money(top, sar)).amount(), bottom + 1);
        // Sums of the largest amount the program takes in stay inside 64 bits.
        QCOMPARE(Money::sum(QList<Money>(92, Money(Money::largest, sar)), sar).amount(), 92 * Money::largest);
        // The limit is inclusive on both sides; the next line goes one past it each way.
        QVERIFY(Money(Money::largest, sar).isWithinLargest() && Money(-Money::largest, sar).isWithinLargest());
        QVERIFY(!Money(Money::largest + 1, sar).isWithinLargest() && !Money(-Money::largest - 1, sar).isWithinLargest());
    }

    void mixingCurrenciesThrows()
    {
        const Money a(100, sar), b(100, kwd);
        // Written as try and catch because the message is checked too; the macro used below checks
        // only the exception type.
        try {
            (void)(a + b);
            QFAIL("no throw");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Cannot combine SAR with KWD."));
        }
        // Ordering two currencies throws, whereas the test for inequality in
        // currencyIdentityIsTheCode() simply answers true.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)(a < b));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)a.max(b));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Money::sum(QList<Money>{a, b}, sar));
        // One element is enough to throw: each amount must match the currency passed in, not just
        // its neighbours.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)Money::sum(QList<Money>{b}, sar));
    }

    void currencyIdentityIsTheCode()
    {
        // Same code, but another symbol and three decimals instead of two. The values still count
        // as equal, so their hashes must agree as well.
        const Currency other{QStringLiteral("SAR"), QStringLiteral("SR"), 3};
        QCOMPARE(Money(100, sar), Money(100, other));
        QCOMPARE(qHash(Money(100, sar)), qHash(Money(100, other)));
        // Minor units are added as they are, 100 + 5, without rescaling for the different
        // decimals.
        QCOMPARE((Money(100, sar) + Money(5, other)).amount(), 105);
        QVERIFY(Money(100, sar) != Money(100, kwd));
        QVERIFY(Money(100, sar) != Money(101, sar));
    }

    void rates_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("text");
        QTest::newRow("15") << 15.0 << 1500 << "15.00%";
        QTest::newRow("12.5") << 12.5 << 1250 << "12.50%";
        QTest::newRow("33.333") << 33.333 << 3333 << "33.33%";
        // 0.005 × 100 = 0.5 hundredths, which rounds away from zero to 1.
        QTest::newRow("0.005 away from zero") << 0.005 << 1 << "0.01%";
        QTest::newRow("100") << 100.0 << 10000 << "100.00%";
    }
    void ratesOutOfRange_data()
    {
        QTest::addColumn<double>("percent");
        // 3e7 × 100 = 3e9, more than an int holds (2147483647).
        QTest::newRow("3e7 %") << 3e7;
        QTest::newRow("-3e7 %") << -3e7;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void ratesOutOfRange()
    {
        QFETCH(double, percent);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Rate::fromPercent(percent));
        // The largest rate that fits still converts.
        QCOMPARE(Rate::fromPercent(21474836.47).hundredths, std::numeric_limits<int>::max());
    }
    void rates()
    {
        QFETCH(double, percent);
        QFETCH(int, hundredths);
        QFETCH(QString, text);
        const Rate rate = Rate::fromPercent(percent);
        QCOMPARE(rate.hundredths, hundredths);
        QCOMPARE(rate.toString(), text);
    }
};

VELMORA_TEST_CLASS(MoneyTest)
#include "money_test.moc"

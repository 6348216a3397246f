/*
 * Pins the exact text AppFormatters writes for money, numbers, percents, dates and times in
 * English and Arabic. Most tests are tables: a row gives the language, an input and the expected
 * text, and the slot gets the formatter from AppFormatters::forLanguage and compares. Where one
 * table serves several methods, its "kind" column names the method and the slot branches on it.
 * The last tests cover joined detail lines and the sharing of one formatter object per language.
 */
#include "i18n/localization/app_formatters.h"
#include "support/test_support.h"

#include <QWidget>

using namespace velmora;

namespace {
// The last value is the number of decimals in the minor unit: 125050 is 1,250.50 with 2, 1234567
// is 1,234.567 with 3, and 1250 stays 1,250 with 0.
const Currency egp{QStringLiteral("EGP"), QStringLiteral("EGP"), 2};
// The two texts differ here, so the rows show that the second one, "KD", is what gets written.
const Currency kwd{QStringLiteral("KWD"), QStringLiteral("KD"), 3};
const Currency jpy{QStringLiteral("JPY"), QStringLiteral("¥"), 0};
// Arabic number texts start a negative number with an Arabic letter mark before the minus.
const QString arabicMinus = QStringLiteral("\u061C-");
} // namespace

// Lets Currency be a test data column and be fetched by type. The macro has to stand at global
// scope, outside the namespace, and so takes the qualified name.
Q_DECLARE_METATYPE(velmora::Currency)

class AppFormattersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void money_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<QString>("text");
        // Decimals go only when the minor part is zero: 125000 is exactly 1,250, while 125050
        // leaves 50 and shows both digits, not "1,250.5".
        QTest::newRow("en whole amount shows no decimals") << "en" << qint64(125000) << egp << "EGP 1,250";
        QTest::newRow("en fraction shows all decimals") << "en" << qint64(125050) << egp << "EGP 1,250.50";
        // Arabic puts the currency after the amount and uses its own digits, group separator and
        // decimal separator.
        QTest::newRow("ar whole amount") << "ar" << qint64(125000) << egp << "١٬٢٥٠ EGP";
        QTest::newRow("ar fraction") << "ar" << qint64(125050) << egp << "١٬٢٥٠٫٥٠ EGP";
        QTest::newRow("en zero") << "en" << qint64(0) << egp << "EGP 0";
        QTest::newRow("ar zero") << "ar" << qint64(0) << egp << "٠ EGP";
        // The minus belongs to the number, so it follows the currency: "EGP -1.50", not "-EGP
        // 1.50".
        QTest::newRow("en negative keeps two decimals") << "en" << qint64(-150) << egp << "EGP -1.50";
        // The + binds tighter than <<, so the mark and the amount are joined into one string
        // before the row receives it.
        QTest::newRow("ar negative") << "ar" << qint64(-150) << egp << arabicMinus + "١٫٥٠ EGP";
        QTest::newRow("en negative whole") << "en" << qint64(-200) << egp << "EGP -2";
        // Without decimals the minor units are the whole amount, so 1250 must not be divided by
        // 100.
        QTest::newRow("en no decimals currency") << "en" << qint64(1250) << jpy << "¥ 1,250";
        QTest::newRow("ar no decimals currency") << "ar" << qint64(1250) << jpy << "١٬٢٥٠ ¥";
        QTest::newRow("en three decimals") << "en" << qint64(1234567) << kwd << "KD 1,234.567";
        QTest::newRow("en three decimals, trailing zeros kept") << "en" << qint64(1234500) << kwd << "KD 1,234.500";
        // The remainder 5 has to be padded to the currency's three places; without that, 1234005
        // would read as 1,234.5.
        QTest::newRow("ar three decimals") << "ar" << qint64(1234005) << kwd << "١٬٢٣٤٫٠٠٥ KD";
        QTest::newRow("en three decimals whole") << "en" << qint64(-1234000) << kwd << "KD -1,234";
        // Past 2^53 a double would lose the last cents; the amount is written exactly.
        QTest::newRow("en exact beyond double") << "en" << qint64(900719925474099199) << egp
                                                << "EGP 9,007,199,254,740,991.99";
    }
    void money()
    {
        QFETCH(QString, language);
        QFETCH(qint64, minor);
        QFETCH(Currency, currency);
        QFETCH(QString, text);
        // The amount stays an integer up to this call, so the test itself adds no rounding.
        QCOMPARE(AppFormatters::forLanguage(language).money(Money(minor, currency)), text);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("en grouped") << "en" << "number" << 1234567.0 << "1,234,567";
        // The fourth decimal is rounded, not cut: 1234.5678 becomes 1,234.568.
        QTest::newRow("en three decimals at most") << "en" << "number" << 1234.5678 << "1,234.568";
        QTest::newRow("en trailing zeros dropped") << "en" << "number" << 1.5 << "1.5";
        // 0.0005 lies halfway between 0 and 0.001 as written, and goes up.
        QTest::newRow("en half away from zero") << "en" << "number" << 0.0005 << "0.001";
        QTest::newRow("ar digits and separators") << "ar" << "number" << 1234.5 << "١٬٢٣٤٫٥";
        QTest::newRow("ar negative") << "ar" << "number" << -3.0 << arabicMinus + "٣";
        QTest::newRow("en whole percent") << "en" << "percent" << 12.0 << "12%";
        QTest::newRow("en fraction percent") << "en" << "percent" << 12.5 << "12.5%";
        // 12.25 has an exact binary value, so this is a true tie at one decimal. It goes to 12.3,
        // where rounding half to even would give 12.2.
        QTest::newRow("en percent one decimal exactly") << "en" << "percent" << 12.25 << "12.3%";
        QTest::newRow("en hundred percent") << "en" << "percent" << 100.0 << "100%";
        // Arabic percents have Arabic-Indic digits but keep the Latin "%" sign.
        QTest::newRow("ar whole percent") << "ar" << "percent" << 12.0 << "١٢%";
        QTest::newRow("ar fraction percent") << "ar" << "percent" << 12.5 << "١٢٫٥%";
    }
    void numbers()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        const AppFormatters &f = AppFormatters::forLanguage(language);
        // Only "number" is looked for, and any other kind goes to percent, so a further kind needs
        // its own branch here.
        QCOMPARE(kind == QLatin1String("number") ? f.number(value) : f.percent(value), text);
    }

    void integersAndRates()
    {
        const AppFormatters &ar = AppFormatters::forLanguage(QStringLiteral("ar"));
        // The casts choose integer arguments instead of the double used in the table above.
        QCOMPARE(ar.number(qsizetype(30)), QStringLiteral("٣٠"));
        // 1 has to be widened before the shift, as 1 << 60 doesn't fit an int. All 19 digits of
        // the result are expected.
        QCOMPARE(ar.number(qint64(1) << 60), QStringLiteral("١٬١٥٢٬٩٢١٬٥٠٤٬٦٠٦٬٨٤٦٬٩٧٦"));
        // A Rate counts hundredths of a percent: 1250 is 12.5% and 1500 is 15%, again without a
        // trailing zero.
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("en")).percent(Rate{1250}), QStringLiteral("12.5%"));
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("en")).percent(Rate{1500}), QStringLiteral("15%"));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        // Each row carries a full date-time, even for kinds that use only its date, so that one
        // column type serves the whole table.
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        // The evening value shows the change to a twelve-hour clock (17:25 is 5:25 PM) and a
        // two-digit day.
        const QDateTime evening(QDate(2026, 12, 13), QTime(17, 25));
        // The morning value has a one-digit day, hour and minute: day and hour are written without
        // a leading zero, the minute with one (9:05).
        const QDateTime morning(QDate(2026, 3, 2), QTime(9, 5));
        QTest::newRow("en date") << "en" << "date" << evening << "Sun, 13 Dec 2026";
        QTest::newRow("ar date") << "ar" << "date" << evening << "الأحد، ١٣ ديسمبر ٢٠٢٦";
        QTest::newRow("en dateShort") << "en" << "dateShort" << evening << "13 Dec";
        QTest::newRow("ar dateShort") << "ar" << "dateShort" << evening << "١٣ ديسمبر";
        QTest::newRow("en dateLong") << "en" << "dateLong" << evening << "Sunday, 13 December";
        QTest::newRow("ar dateLong") << "ar" << "dateLong" << evening << "الأحد، ١٣ ديسمبر";
        QTest::newRow("en time") << "en" << "time" << evening << "5:25 PM";
        QTest::newRow("ar time") << "ar" << "time" << evening << "٥:٢٥ م";
        QTest::newRow("en morning time") << "en" << "time" << morning << "9:05 AM";
        QTest::newRow("ar morning time") << "ar" << "time" << morning << "٩:٠٥ ص";
        QTest::newRow("en dateTime") << "en" << "dateTime" << evening << "13 Dec, 5:25 PM";
        QTest::newRow("ar dateTime") << "ar" << "dateTime" << evening << "١٣ ديسمبر، ٥:٢٥ م";
        QTest::newRow("en weekday") << "en" << "weekday" << evening << "Sunday";
        QTest::newRow("ar weekday") << "ar" << "weekday" << evening << "الأحد";
        QTest::newRow("en weekdayShort") << "en" << "weekdayShort" << morning << "Mon";
        QTest::newRow("ar weekdayShort") << "ar" << "weekdayShort" << morning << "الاثنين";
        // The short month is in capitals in English only. Arabic has no letter case and writes the
        // month's full name.
        QTest::newRow("en monthShort upper case") << "en" << "monthShort" << evening << "DEC";
        QTest::newRow("ar monthShort") << "ar" << "monthShort" << morning << "مارس";
        QTest::newRow("en dayOfMonth") << "en" << "dayOfMonth" << morning << "2";
        QTest::newRow("ar dayOfMonth") << "ar" << "dayOfMonth" << evening << "١٣";
        QTest::newRow("en monthYear") << "en" << "monthYear" << evening << "December 2026";
        QTest::newRow("ar monthYear") << "ar" << "monthYear" << evening << "ديسمبر ٢٠٢٦";
        // A date-time in another zone is written with its own wall-clock fields.
        QTest::newRow("en wall clock of a zoned value")
            << "en" << "time"
            << QDateTime(QDate(2026, 6, 1), QTime(23, 30), QTimeZone(QByteArrayLiteral("Africa/Cairo"))) << "11:30 PM";
    }
    void dates()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        const AppFormatters &f = AppFormatters::forLanguage(language);
        // date() gives the date in the value's own time zone, without converting to local time.
        const QDate day = value.date();
        // Stays empty when the kind matches no branch, so a misspelled kind fails the comparison
        // instead of passing unnoticed.
        QString actual;
        if (kind == QLatin1String("date"))
            actual = f.date(day);
        else if (kind == QLatin1String("dateShort"))
            actual = f.dateShort(day);
        else if (kind == QLatin1String("dateLong"))
            actual = f.dateLong(day);
        else if (kind == QLatin1String("time"))
            actual = f.time(value);
        else if (kind == QLatin1String("dateTime"))
            actual = f.dateTime(value);
        else if (kind == QLatin1String("weekday"))
            actual = f.weekday(day);
        else if (kind == QLatin1String("weekdayShort"))
            actual = f.weekdayShort(day);
        else if (kind == QLatin1String("monthShort"))
            actual = f.monthShort(day);
        else if (kind == QLatin1String("dayOfMonth"))
            actual = f.dayOfMonth(day);
        else if (kind == QLatin1String("monthYear"))
            actual = f.monthYear(day);
        QCOMPARE(actual, text);
    }

    void timeOfDay()
    {
        // On the twelve-hour clock both midnight and noon are written as 12: hour 0 is 12:00 AM
        // and hour 12 is 12:00 PM.
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("en")).timeOfDay(0, 0), QStringLiteral("12:00 AM"));
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("en")).timeOfDay(12, 0), QStringLiteral("12:00 PM"));
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("ar")).timeOfDay(20, 0), QStringLiteral("٨:٠٠ م"));
        // The LocalTime overload has to give the same kind of text as the one taking hour and
        // minute.
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("en")).timeOfDay(LocalTime(20, 0)), QStringLiteral("8:00 PM"));
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("ar")).timeOfDay(LocalTime(1, 5)), QStringLiteral("١:٠٥ ص"));
        // An impossible time writes nothing rather than a made-up one.
        QCOMPARE(AppFormatters::forLanguage(QStringLiteral("en")).timeOfDay(25, 0), QString());
    }

    void detailsAndSeparators()
    {
        const AppFormatters &en = AppFormatters::forLanguage(QStringLiteral("en"));
        const AppFormatters &ar = AppFormatters::forLanguage(QStringLiteral("ar"));
        // Empty parts at the start and in the middle show that they are dropped together with
        // their separator: the English line is "A · B", with no leading or doubled dot.
        const QStringList parts{QString(), QStringLiteral("A"), QString(), QStringLiteral("B")};
        QCOMPARE(en.details(parts), QStringLiteral("A · B"));
        // A Latin part of an Arabic line is isolated; an Arabic one is not.
        QCOMPARE(ar.details(parts), QStringLiteral("\u2068A\u2069، \u2068B\u2069"));
        QCOMPARE(ar.details({QStringLiteral("أ"), QStringLiteral("ب")}), QStringLiteral("أ، ب"));
        QCOMPARE(en.details({}), QString());
        // The wide separator has two spaces on both sides of the English dot, but the Arabic comma
        // stays attached to the text before it and has them only after it.
        QCOMPARE(en.spacedDetailSeparator(), QStringLiteral("  ·  "));
        QCOMPARE(ar.spacedDetailSeparator(), QStringLiteral("،  "));
    }

    void oneSetPerLanguage()
    {
        // Compares addresses, not contents: a second lookup has to return the same object.
        QCOMPARE(&AppFormatters::forLanguage(QStringLiteral("ar")), &AppFormatters::forLanguage(QStringLiteral("ar")));
        QVERIFY(&AppFormatters::forLanguage(QStringLiteral("ar")) != &AppFormatters::forLanguage(QStringLiteral("en")));
        QWidget widget;
        // The region doesn't count: a widget set to ar_EG gets the formatter for "ar".
        widget.setLocale(QLocale(QStringLiteral("ar_EG")));
        QCOMPARE(AppFormatters::of(&widget).language(), QStringLiteral("ar"));
    }
};

VELMORA_TEST_CLASS(AppFormattersTest)
#include "app_formatters_test.moc"

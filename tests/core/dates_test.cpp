/*
 * Pins down the calendar and clock arithmetic: strict parsing of times, days and months, daily
 * ranges that may run past midnight, and dated spans compared with a gap. The values build on one
 * another: two parsed times make a daily range, and a range placed on a date makes an event window
 * whose ends are wall-clock moments. Short helpers build these values from literals, and rejected
 * input is compared through the message of the error it throws. Most rules are tables of rows,
 * with one slot filling the table and its namesake running once per row.
 */
#include "core/calendar_dates.h"
#include "core/format_error.h"
#include "core/local_time.h"
#include "core/time_spans.h"
#include "support/test_support.h"

using namespace velmora;

// Lets the range and the span serve as columns of the data tables, which Qt Test stores by
// metatype.
Q_DECLARE_METATYPE(velmora::DailyTimeRange)
Q_DECLARE_METATYPE(velmora::WallClockSpan)

namespace {

// A malformed literal throws FormatError out of the calling test, so the text has to be a valid
// two-digit hour and minute.
LocalTime t(const char *text)
{
    return LocalTime::parse(QString::fromLatin1(text));
}

DailyTimeRange range(const char *start, const char *end)
{
    return DailyTimeRange{t(start), t(end)};
}

// The time defaults to zero, so a call with only a date means 00:00 at the start of that day.
WallClock at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return WallClock::of(y, mo, d, h, mi, s);
}

// Gives the message of the FormatError that the action throws. An action that throws nothing gives
// a marker text that matches none of the expected messages, so input accepted by mistake fails the
// comparison. Other exception types are not caught here.
QString formatErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const FormatError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

class DatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localTimeParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minuteOfDay"); // -1: rejected
        QTest::newRow("midnight") << "00:00" << 0;
        QTest::newRow("last minute") << "23:59" << 1439;
        // 7 * 60 + 5 = 425.
        QTest::newRow("leading zero") << "07:05" << 425;
        QTest::newRow("one-digit hour") << "7:05" << -1;
        QTest::newRow("minute 60") << "07:60" << -1;
        QTest::newRow("hour 24") << "24:00" << -1;
        QTest::newRow("seconds") << "07:05:00" << -1;
        QTest::newRow("no colon") << "0705" << -1;
        QTest::newRow("space before") << " 07:05" << -1;
        // Unicode counts these as digits too, so a check based on QChar::isDigit alone would let
        // them through; only ASCII digits may pass.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠٧:٠٥") << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void localTimeParse()
    {
        QFETCH(QString, text);
        QFETCH(int, minuteOfDay);
        if (minuteOfDay < 0) {
            QCOMPARE(formatErrorOf([&] { LocalTime::parse(text); }), QStringLiteral("Expected HH:mm"));
            // The same text must be turned down by both entry points: parse throws, while tryParse
            // returns a value that tests false.
            QVERIFY(!LocalTime::tryParse(text));
        } else {
            const LocalTime time = LocalTime::parse(text);
            QCOMPARE(time.minuteOfDay(), minuteOfDay);
            QCOMPARE(time.hhmm(), text); // prints back the same
        }
    }

    void localTimeOrder()
    {
        QVERIFY(t("09:59") < t("10:00"));
        // Times compare by their place within one day, so 01:00 is earlier than 23:00 even where
        // it would be meant as the following night.
        QVERIFY(t("23:00") > t("01:00"));
        QCOMPARE(LocalTime(7, 5).hhmm(), QStringLiteral("07:05"));
        // Seconds are cut off, not rounded: 18:30:59 stays 18:30.
        QCOMPARE(LocalTime::fromQTime(QTime(18, 30, 59)), LocalTime(18, 30));
    }

    void rangeDuration_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("crosses");
        QTest::newRow("evening") << "18:00" << "23:00" << 300 << false;
        // An end before the start belongs to the next day: 360 minutes up to midnight plus 60
        // after it make 420.
        QTest::newRow("past midnight") << "18:00" << "01:00" << 420 << true;
        // Equal ends mean 24 hours, not an empty range, and count as crossing midnight.
        QTest::newRow("equal ends: whole day") << "09:00" << "09:00" << 1440 << true;
        // An end of 00:00 is the midnight that closes the day: 1440 - 1200 = 240 minutes. It
        // counts as crossing although no time is spent in the next day.
        QTest::newRow("to midnight") << "20:00" << "00:00" << 240 << true;
        QTest::newRow("almost a day") << "00:00" << "23:59" << 1439 << false;
    }
    void rangeDuration()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, minutes);
        QFETCH(bool, crosses);
        const DailyTimeRange r{LocalTime::parse(start), LocalTime::parse(end)};
        QCOMPARE(r.duration(), minutes);
        QCOMPARE(r.crossesMidnight(), crosses);
    }

    void rangeOverlaps_data()
    {
        QTest::addColumn<DailyTimeRange>("a");
        QTest::addColumn<DailyTimeRange>("b");
        QTest::addColumn<bool>("overlap");
        // The ranges repeat daily, so the early one must also be tried a day later. In minutes,
        // 22:00 to 02:00 is 1320 to 1560, and 01:00 to 03:00 moved on by 1440 is 1500 to 1620;
        // they share 1500 to 1560.
        QTest::newRow("night range meets early range") << range("22:00", "02:00") << range("01:00", "03:00") << true;
        // The end minute is not part of a range, so one may begin exactly when another ends.
        QTest::newRow("touching ends") << range("18:00", "20:00") << range("20:00", "22:00") << false;
        QTest::newRow("touching across midnight") << range("22:00", "02:00") << range("02:00", "04:00") << false;
        QTest::newRow("touching at midnight") << range("20:00", "00:00") << range("00:00", "02:00") << false;
        QTest::newRow("whole day meets anything") << range("22:00", "22:00") << range("10:00", "11:00") << true;
        QTest::newRow("inside the next-day part") << range("23:00", "01:00") << range("00:30", "00:45") << true;
        QTest::newRow("two night ranges") << range("21:00", "01:00") << range("23:00", "03:00") << true;
        QTest::newRow("apart") << range("10:00", "12:00") << range("13:00", "14:00") << false;
        QTest::newRow("same range") << range("10:00", "12:00") << range("10:00", "12:00") << true;
        // The night range covers 1320 to 1800. The afternoon is 720 to 1080, or 2160 to 2520 a day
        // later, and neither placing meets it.
        QTest::newRow("night vs afternoon") << range("22:00", "06:00") << range("12:00", "18:00") << false;
    }
    void rangeOverlaps()
    {
        QFETCH(DailyTimeRange, a);
        QFETCH(DailyTimeRange, b);
        QFETCH(bool, overlap);
        QCOMPARE(a.overlaps(b), overlap);
        QCOMPARE(b.overlaps(a), overlap); // the relation is symmetric
    }

    void rangeText()
    {
        // The separator is an en dash, so a plain hyphen would not match.
        QCOMPARE(range("18:00", "01:00").toString(), QString::fromUtf8("18:00–01:00"));
        QCOMPARE(range("18:00", "01:00"), range("18:00", "01:00"));
        QVERIFY(!(range("18:00", "01:00") == range("18:00", "02:00")));
    }

    void parseIsoDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        // Empty for a row that must parse. Otherwise the message tells two failures apart: text of
        // the wrong shape, and well-shaped text that names no day in the calendar.
        QTest::addColumn<QString>("error");
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29) << "";
        QTest::newRow("small year") << "0999-01-05" << QDate(999, 1, 5) << "";
        QTest::newRow("not a leap year") << "2023-02-29" << QDate() << "Not a real date";
        QTest::newRow("month 13") << "2024-13-01" << QDate() << "Not a real date";
        QTest::newRow("month 00") << "2024-00-10" << QDate() << "Not a real date";
        QTest::newRow("day 00") << "2024-01-00" << QDate() << "Not a real date";
        QTest::newRow("31 April") << "2024-04-31" << QDate() << "Not a real date";
        QTest::newRow("one-digit month") << "2024-2-29" << QDate() << "Expected YYYY-MM-DD";
        QTest::newRow("two-digit year") << "24-02-29" << QDate() << "Expected YYYY-MM-DD";
        QTest::newRow("with a time") << "2024-02-29T00:00" << QDate() << "Expected YYYY-MM-DD";
        QTest::newRow("slashes") << "2024/02/29" << QDate() << "Expected YYYY-MM-DD";
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٤-٠٢-٢٩") << QDate() << "Expected YYYY-MM-DD";
    }
    void parseIsoDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QFETCH(QString, error);
        if (error.isEmpty()) {
            QCOMPARE(CalendarDates::parseIsoDate(text), day);
            // Writing the day back must give the same text, which for year 999 needs padding to
            // four digits.
            QCOMPARE(CalendarDates::isoDate(day), text);
        } else {
            QCOMPARE(formatErrorOf([&] { CalendarDates::parseIsoDate(text); }), error);
        }
    }

    void months()
    {
        QCOMPARE(CalendarDates::isoMonth(QDate(2024, 3, 31)), QStringLiteral("2024-03"));
        QCOMPARE(CalendarDates::isoMonth(QDate(987, 11, 1)), QStringLiteral("0987-11"));
        // A month is represented by its first day.
        QCOMPARE(CalendarDates::parseIsoMonth(u"2024-03"), QDate(2024, 3, 1));
        QCOMPARE(formatErrorOf([] { CalendarDates::parseIsoMonth(u"2024-13"); }), QStringLiteral("Not a real month"));
        QCOMPARE(formatErrorOf([] { CalendarDates::parseIsoMonth(u"2024-3"); }), QStringLiteral("Expected YYYY-MM"));
        QCOMPARE(formatErrorOf([] { CalendarDates::parseIsoMonth(u"2024-03-01"); }), QStringLiteral("Expected YYYY-MM"));
    }

    void calendarArithmetic()
    {
        using namespace CalendarDates;
        // Calendar days at 00:00, across month and year ends and backwards.
        QCOMPARE(addDays(at(2024, 12, 31, 18, 30), 1), at(2025, 1, 1));
        // The time of day is dropped, and the step back from 1 March lands on the 29th because
        // 2024 is a leap year.
        QCOMPARE(addDays(at(2024, 3, 1, 9, 0), -1), at(2024, 2, 29));
        QCOMPARE(dateOnly(at(2024, 3, 14, 23, 59, 59)), at(2024, 3, 14));
        QVERIFY(isSameDay(at(2024, 3, 14, 0, 0), at(2024, 3, 14, 23, 59)));
        QVERIFY(!isSameDay(at(2024, 3, 14, 23, 59), at(2024, 3, 15, 0, 0)));
        // Counts dates, not elapsed time: only 24 hours and 2 minutes lie between these moments,
        // yet the date moves on twice, to 29 February and to 1 March.
        QCOMPARE(daysSince(at(2024, 3, 1, 0, 1), at(2024, 2, 28, 23, 59)), 2);
        // The result is the first argument's day minus the second's, so an earlier first day gives
        // a negative count.
        QCOMPARE(daysSince(at(2024, 2, 28), at(2024, 3, 1)), -2);
        // Minutes on the wall clock, counted from 1970-01-01 00:00; seconds do not count.
        QCOMPARE(wallClockMinute(at(1970, 1, 1)), 0);
        // One full day is 1440 minutes and 01:01 adds 61; the 59 seconds are dropped.
        QCOMPARE(wallClockMinute(at(1970, 1, 2, 1, 1, 59)), 1440 + 61);
        QCOMPARE(wallClockMinute(at(1969, 12, 31, 23, 59)), -1);
        // Adding minutes is calendar arithmetic: 23:00 + 90 minutes is 00:30 the next day.
        QCOMPARE(at(2024, 12, 31, 23, 0).addMinutes(90), at(2025, 1, 1, 0, 30));
        QCOMPARE(at(2025, 1, 1, 0, 30).addMinutes(-90), at(2024, 12, 31, 23, 0));
        QCOMPARE(at(2024, 3, 14, 12, 0).toString(), QStringLiteral("2024-03-14T12:00:00"));
    }

    void spans_data()
    {
        QTest::addColumn<WallClockSpan>("a");
        QTest::addColumn<WallClockSpan>("b");
        QTest::addColumn<int>("gapMinutes");
        QTest::addColumn<bool>("overlap");
        const WallClockSpan evening{at(2024, 3, 14, 18, 0), at(2024, 3, 14, 20, 0)};
        // Only 15 minutes lie between 20:00 and 20:15, less than the 30 required, so the spans
        // count as overlapping though they share no minute.
        QTest::newRow("closer than the gap") << evening << WallClockSpan{at(2024, 3, 14, 20, 15), at(2024, 3, 14, 22, 0)} << 30 << true;
        QTest::newRow("apart with no gap") << evening << WallClockSpan{at(2024, 3, 14, 20, 15), at(2024, 3, 14, 22, 0)} << 0 << false;
        QTest::newRow("touching") << evening << WallClockSpan{at(2024, 3, 14, 20, 0), at(2024, 3, 14, 22, 0)} << 0 << false;
        // A break equal to the gap is enough: 20:00 plus 30 minutes reaches 20:30 but does not
        // pass it.
        QTest::newRow("exactly the gap apart") << evening << WallClockSpan{at(2024, 3, 14, 20, 30), at(2024, 3, 14, 22, 0)} << 30 << false;
        QTest::newRow("across midnight") << WallClockSpan{at(2024, 3, 14, 22, 0), at(2024, 3, 15, 2, 0)}
                                         << WallClockSpan{at(2024, 3, 15, 1, 0), at(2024, 3, 15, 3, 0)} << 0 << true;
        // Spans carry their dates, so equal hours on different days do not meet, unlike daily
        // ranges.
        QTest::newRow("same hours, next day") << evening << WallClockSpan{at(2024, 3, 15, 18, 0), at(2024, 3, 15, 20, 0)} << 0 << false;
    }
    void spans()
    {
        QFETCH(WallClockSpan, a);
        QFETCH(WallClockSpan, b);
        QFETCH(int, gapMinutes);
        QFETCH(bool, overlap);
        QCOMPARE(a.overlaps(b, std::chrono::minutes(gapMinutes)), overlap);
        // The gap applies whichever span comes first.
        QCOMPARE(b.overlaps(a, std::chrono::minutes(gapMinutes)), overlap);
    }

    void spanValues()
    {
        const WallClockSpan night{at(2024, 3, 14, 22, 0), at(2024, 3, 15, 2, 0)};
        QCOMPARE(night.duration(), 240);
        QVERIFY(night.isValid());
        QVERIFY(!(WallClockSpan{night.end, night.start}.isValid()));
        QVERIFY(!(WallClockSpan{night.start, night.start.addSecs(30)}.isValid())); // less than a minute
        // Equality is by wall-clock minute.
        QCOMPARE(night, (WallClockSpan{at(2024, 3, 14, 22, 0, 40), at(2024, 3, 15, 2, 0, 5)}));
        QVERIFY(!(night == WallClockSpan{at(2024, 3, 14, 22, 1), night.end}));
    }

    void eventWindows()
    {
        const EventWindow crossing{QDate(2024, 3, 14), range("20:00", "02:00")};
        QCOMPARE(crossing.start(), at(2024, 3, 14, 20, 0));
        // The range crosses midnight, so its end falls on the day after the window's date; 4 hours
        // before midnight and 2 after give the 360 minutes below.
        QCOMPARE(crossing.end(), at(2024, 3, 15, 2, 0));
        QCOMPARE(crossing.span().duration(), 360);

        const EventWindow wholeDay{QDate(2024, 12, 31), range("22:00", "22:00")};
        // Equal ends place the end a full day after the start, here over the year's end.
        QCOMPARE(wholeDay.end(), at(2025, 1, 1, 22, 0));

        const EventWindow sameDay{QDate(2024, 3, 14), range("10:00", "12:00")};
        QCOMPARE(sameDay.end(), at(2024, 3, 14, 12, 0));
        QCOMPARE(crossing, (EventWindow{QDate(2024, 3, 14), range("20:00", "02:00")}));
        // The date is part of a window's identity, so the same hours a day later make a different
        // window.
        QVERIFY(!(crossing == EventWindow{QDate(2024, 3, 15), range("20:00", "02:00")}));
    }
};

VELMORA_TEST_CLASS(DatesTest)
#include "dates_test.moc"

/*
 * Checks the conversion between UTC instants and the wall-clock time of a named zone or of the
 * device, in both directions. WireZone::named picks the zone, instant and toWire go from wall
 * clock to UTC, and wall, day, window and span go back. The main concern is days when clocks
 * change, where a wall-clock time may not exist or may occur twice. Expected values are written
 * out as fixed UTC texts, so they rest on the real rules in the zone database. Tests that depend
 * on the device's zone hold a DeviceZone object while they run, and it must exist before the
 * conversion is made.
 */
#include "network/json_read.h"
#include "network/wire_zone.h"
#include "support/test_support.h"

#include <ctime>
#include <optional>
#include <stdexcept>

using namespace velmora;
using velmora::test::DeviceZone;

namespace {

// Builds a wall-clock time, which carries no zone; the zone under test gives it meaning.
WallClock at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return WallClock::of(y, mo, d, h, mi, s);
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// WireZone::named answers an unknown name with the device zone instead of failing. Stopping here
// keeps a machine with an incomplete zone database from running the tests in its own zone and
// giving misleading results.
WireZone zone(const char *name)
{
    const WireZone z = WireZone::named(QString::fromLatin1(name));
    if (z.isDevice())
        qFatal("zone %s is missing from the zone database", name);
    return z;
}

} // namespace

// Lets WallClock be held in a QVariant, which test table columns and QFETCH rely on. It has to
// stand at global scope, ahead of the first use in a column.
Q_DECLARE_METATYPE(velmora::WallClock)

class WireZoneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void riyadh()
    {
        const WireZone riyadh = zone("Asia/Riyadh");
        QCOMPARE(riyadh.toWire(at(2024, 3, 14, 18, 0)), QStringLiteral("2024-03-14T15:00:00Z"));
        // Riyadh is three hours ahead of UTC, so 22:30 UTC is already 01:30 on the 15th, while
        // 20:59:59 in the next check is the last second of the 14th.
        QCOMPARE(riyadh.day(utc(2024, 3, 14, 22, 30)), QDate(2024, 3, 15));
        QCOMPARE(riyadh.day(utc(2024, 3, 14, 20, 59, 59)), QDate(2024, 3, 14));
        QCOMPARE(riyadh.wall(utc(2024, 3, 14, 15, 0)), at(2024, 3, 14, 18, 0));
        // A day is written as its first instant: midnight on 5 March in Riyadh is 21:00 UTC on the
        // 4th.
        QCOMPARE(riyadh.dayToWire(QDate(2026, 3, 5)), QStringLiteral("2026-03-04T21:00:00Z"));
        // An instant in any representation reads the same.
        QCOMPARE(riyadh.wall(utc(2024, 3, 14, 15, 0).toLocalTime()), at(2024, 3, 14, 18, 0));
        QCOMPARE(riyadh.wall(utc(2024, 3, 14, 15, 0).toOffsetFromUtc(-5 * 3600)), at(2024, 3, 14, 18, 0));
    }

    // The clock jumps forward: the skipped wall-clock time moves forward by the gap.
    void skippedTimes_data()
    {
        QTest::addColumn<QString>("zoneName");
        QTest::addColumn<WallClock>("wall");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<WallClock>("shown"); // what the zone's clock shows at that instant
        // The skipped time is read with the offset from before the jump. London is at UTC+0 until
        // 01:00, so 01:30 gives 01:30Z, and at that instant the clock already shows 02:30.
        QTest::newRow("London 01:30 on the last Sunday of March")
            << "Europe/London" << at(2024, 3, 31, 1, 30) << "2024-03-31T01:30:00Z" << at(2024, 3, 31, 2, 30);
        QTest::newRow("London, first skipped second")
            << "Europe/London" << at(2024, 3, 31, 1, 0) << "2024-03-31T01:00:00Z" << at(2024, 3, 31, 2, 0);
        // Here the jump starts at midnight itself. With the old offset of two hours, 00:00 is
        // 22:00Z the evening before, when the clock shows 01:00.
        QTest::newRow("Cairo midnight that never shows")
            << "Africa/Cairo" << at(2024, 4, 26, 0, 0) << "2024-04-25T22:00:00Z" << at(2024, 4, 26, 1, 0);
        QTest::newRow("Cairo 00:30")
            << "Africa/Cairo" << at(2024, 4, 26, 0, 30) << "2024-04-25T22:30:00Z" << at(2024, 4, 26, 1, 30);
        QTest::newRow("New York 02:15")
            << "America/New_York" << at(2024, 3, 10, 2, 15) << "2024-03-10T07:15:00Z" << at(2024, 3, 10, 3, 15);
        // Samoa dropped 30 December 2011 by moving from UTC-10 to UTC+14. Noon on that day plus
        // ten hours is 22:00Z, which shows as noon on the 31st: the gap is a full 24 hours.
        QTest::newRow("Samoa's missing day")
            << "Pacific/Apia" << at(2011, 12, 30, 12, 0) << "2011-12-30T22:00:00Z" << at(2011, 12, 31, 12, 0);
    }
    void skippedTimes()
    {
        QFETCH(QString, zoneName);
        QFETCH(WallClock, wall);
        QFETCH(QString, wire);
        QFETCH(WallClock, shown);
        const WireZone z = zone(zoneName.toLatin1().constData());
        const QDateTime instant = z.instant(wall);
        QVERIFY(instant.isValid());
        QCOMPARE(instantToWire(instant), wire);
        QCOMPARE(z.toWire(wall), wire);
        // A skipped time does not come back as itself, so the result is compared with the shown
        // column, not with the input.
        QCOMPARE(z.wall(instant), shown);
    }

    // The clock goes back: a repeated wall-clock time gives its first occurrence.
    void repeatedTimes_data()
    {
        QTest::addColumn<QString>("zoneName");
        QTest::addColumn<WallClock>("wall");
        QTest::addColumn<QString>("wire");
        // London shows 01:30 twice, at 00:30Z in summer time and again at 01:30Z; the earlier one
        // is expected.
        QTest::newRow("London 01:30 on the last Sunday of October") << "Europe/London" << at(2024, 10, 27, 1, 30) << "2024-10-27T00:30:00Z";
        QTest::newRow("London 01:00, first repeated second") << "Europe/London" << at(2024, 10, 27, 1, 0) << "2024-10-27T00:00:00Z";
        // The repeated hour ends just before 02:00, so this time is already read at UTC+0 alone.
        QTest::newRow("London 02:00 shows once") << "Europe/London" << at(2024, 10, 27, 2, 0) << "2024-10-27T02:00:00Z";
        // Cairo goes back from midnight to 23:00, so the repeated hour lies at the end of the old
        // day. The first 23:30 is still at UTC+3, which gives 20:30Z.
        QTest::newRow("Cairo 23:30 on 31 October") << "Africa/Cairo" << at(2024, 10, 31, 23, 30) << "2024-10-31T20:30:00Z";
        QTest::newRow("New York 01:30") << "America/New_York" << at(2024, 11, 3, 1, 30) << "2024-11-03T05:30:00Z";
    }
    void repeatedTimes()
    {
        QFETCH(QString, zoneName);
        QFETCH(WallClock, wall);
        QFETCH(QString, wire);
        const WireZone z = zone(zoneName.toLatin1().constData());
        QCOMPARE(z.toWire(wall), wire);
        // Choosing the first occurrence still reads back as the same wall-clock time, which is not
        // so for skipped times.
        QCOMPARE(z.wall(z.instant(wall)), wall);
    }

    // Every instant read as wall-clock time and written back shows the same wall-clock time, across
    // whole years with their changes of offset.
    void roundTrips_data()
    {
        QTest::addColumn<QString>("zoneName");
        // The list mixes zones with a fixed offset, zones with one-hour changes, Lord Howe with
        // its half-hour change, and Apia, whose missing day lies within the years walked below.
        for (const char *name : {"Asia/Riyadh", "Europe/London", "Africa/Cairo", "America/New_York",
                                 "Australia/Lord_Howe", "Asia/Kolkata", "Pacific/Apia"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void roundTrips()
    {
        QFETCH(QString, zoneName);
        const WireZone z = zone(zoneName.toLatin1().constData());
        int exact = 0;
        // The step is 7 hours 15 minutes. It shares only a quarter of an hour with the 24-hour
        // day, so 96 steps, or 29 days, visit every quarter hour of the day instead of sampling
        // the same few times.
        for (QDateTime instant = utc(2010, 12, 20); instant < utc(2025, 1, 1); instant = instant.addSecs(7 * 3600 + 900)) {
            const WallClock wall = z.wall(instant);
            const QDateTime back = z.instant(wall);
            // The wall-clock times are compared, not the instants, because a repeated time leads
            // back to its first occurrence.
            QCOMPARE(z.wall(back), wall);
            QVERIFY(back <= instant); // the only other answer is an earlier occurrence of a repeated time
            exact += back == instant;
        }
        // Guards against a conversion that is consistently early, which the two checks in the loop
        // would not notice.
        QVERIFY(exact > 0);
    }

    void unknownNamesGiveTheDeviceZone_data()
    {
        QTest::addColumn<QString>("name");
        // Names must match the database exactly, including case and surrounding spaces. Near
        // misses are not corrected, and rules or offsets that could be read as a zone are not
        // accepted in place of a name.
        QTest::newRow("misspelt") << "Asia/Ryadh";
        QTest::newRow("lower case") << "asia/riyadh";
        QTest::newRow("a POSIX rule Qt would accept") << "Foo";
        QTest::newRow("another POSIX rule") << "ABC3";
        QTest::newRow("quoted POSIX rule") << "<+03>-3";
        QTest::newRow("an offset, not a name") << "UTC+03:00";
        QTest::newRow("a path") << "../../etc/passwd";
        QTest::newRow("a folder of the database") << "Asia";
        QTest::newRow("trailing slash") << "Asia/Riyadh/";
        QTest::newRow("spaces") << " Asia/Riyadh";
        QTest::newRow("empty") << "";
    }
    void unknownNamesGiveTheDeviceZone()
    {
        QFETCH(QString, name);
        const WireZone z = WireZone::named(name);
        QVERIFY(z.isDevice());
        // The device zone has no name, so a caller can tell that the requested name was not used.
        QVERIFY(!z.name());
        QCOMPARE(z, WireZone::device());
        // An absent name is treated like an unknown one.
        QVERIFY(WireZone::named(std::nullopt).isDevice());
    }

    void linkedNamesAreKnown()
    {
        // Old names that the database keeps as links to the current ones.
        const WireZone calcutta = zone("Asia/Calcutta");
        // The zone keeps the name it was asked for and does not replace it with the one the link
        // points to.
        QCOMPARE(*calcutta.name(), QStringLiteral("Asia/Calcutta"));
        QCOMPARE(calcutta.toWire(at(2024, 1, 1, 5, 30)), QStringLiteral("2024-01-01T00:00:00Z"));
        QCOMPARE(zone("Etc/UTC").toWire(at(2024, 1, 1, 5, 30)), QStringLiteral("2024-01-01T05:30:00Z"));
        QCOMPARE(zone("UTC").toWire(at(2024, 1, 1, 5, 30)), QStringLiteral("2024-01-01T05:30:00Z"));
        QVERIFY(!(calcutta == zone("Asia/Kolkata"))); // zones are equal by name
        QCOMPARE(zone("Asia/Riyadh"), WireZone::named(QStringLiteral("Asia/Riyadh")));
    }

    void fractionsOfASecond()
    {
        // Fixes the device zone for the whole test, since the device checks below would otherwise
        // depend on the machine.
        const DeviceZone utcDevice("UTC");
        const QDateTime instant = utc(2024, 3, 14, 12, 0, 5, 500);
        // The half second is dropped, not rounded up to 12:00:06.
        QCOMPARE(instantToWire(instant), QStringLiteral("2024-03-14T12:00:05Z"));
        QCOMPARE(instantToWire(instant.toOffsetFromUtc(3 * 3600)), QStringLiteral("2024-03-14T12:00:05Z"));
        // The year is padded to four digits, as ISO 8601 text needs.
        QCOMPARE(instantToWire(utc(999, 1, 2, 3, 4, 5)), QStringLiteral("0999-01-02T03:04:05Z"));
        // A named zone works to the second; the device zone keeps the fraction.
        QCOMPARE(zone("Europe/London").wall(instant).time(), QTime(12, 0, 5));
        QCOMPARE(zone("Europe/London").instant(WallClock(QDate(2024, 3, 14), QTime(12, 0, 5, 900))), utc(2024, 3, 14, 12, 0, 5));
        QCOMPARE(WireZone::device().wall(instant).time(), QTime(12, 0, 5, 500));
        // Because the device zone keeps milliseconds, the round trip gives the very same instant;
        // a named zone would lose the 500 ms.
        QCOMPARE(WireZone::device().instant(WireZone::device().wall(instant)), instant);
        // Before the epoch the second is still dropped toward the past.
        QCOMPARE(zone("UTC").wall(utc(1969, 12, 31, 23, 59, 59, 500)), at(1969, 12, 31, 23, 59, 59));
    }

    void invalidValues()
    {
        // Conversions in memory pass an invalid value on as invalid, but the functions that
        // produce wire text throw, so no malformed time is written.
        QVERIFY(!zone("Asia/Riyadh").wall(QDateTime()).isValid());
        QVERIFY(!zone("Asia/Riyadh").instant(WallClock()).isValid());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, zone("Asia/Riyadh").toWire(WallClock()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, instantToWire(QDateTime()));
    }

    void windowsAndSpans()
    {
        const WireZone riyadh = zone("Asia/Riyadh");
        // The day is taken as given; only the times of day come from the instants.
        const EventWindow window = riyadh.window(QDate(2024, 3, 14), utc(2024, 3, 14, 17, 0, 30), utc(2024, 3, 14, 22, 0));
        QCOMPARE(window.date, QDate(2024, 3, 14));
        QCOMPARE(window.range, (DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}));
        QCOMPARE(window.end(), at(2024, 3, 15, 1, 0));
        // Written back, the window's ends are the instants it was read from (to the minute).
        QCOMPARE(riyadh.toWire(window.start()), QStringLiteral("2024-03-14T17:00:00Z"));
        QCOMPARE(riyadh.toWire(window.end()), QStringLiteral("2024-03-14T22:00:00Z"));

        // A span takes its dates from the instants as well, so 23:00Z falls on the 15th without a
        // day being passed in.
        const WallClockSpan span = riyadh.span(utc(2024, 3, 14, 19, 0), utc(2024, 3, 14, 23, 0));
        QCOMPARE(span.start, at(2024, 3, 14, 22, 0));
        QCOMPARE(span.end, at(2024, 3, 15, 2, 0));
    }

    void dayStartsWhenTheClockSaysSo()
    {
        // In Cairo 26 April 2024 has no 00:00: the day begins at 01:00 summer time.
        QCOMPARE(zone("Africa/Cairo").dayToWire(QDate(2024, 4, 26)), QStringLiteral("2024-04-25T22:00:00Z"));
        // The two instants are one second apart across the jump: 22:00Z is 01:00 on the 26th at
        // UTC+3, and 21:59:59Z is 23:59:59 on the 25th at UTC+2.
        QCOMPARE(zone("Africa/Cairo").day(utc(2024, 4, 25, 22, 0)), QDate(2024, 4, 26));
        QCOMPARE(zone("Africa/Cairo").day(utc(2024, 4, 25, 21, 59, 59)), QDate(2024, 4, 25));
        QCOMPARE(zone("Europe/London").dayToWire(QDate(2024, 7, 1)), QStringLiteral("2024-06-30T23:00:00Z"));
    }

    void deviceZoneFollowsTheDevice()
    {
        // Held in an optional so that it can be ended before the London one begins; the two
        // settings must not overlap.
        std::optional<DeviceZone> device(std::in_place, "UTC");
        QCOMPARE(WireZone::device().toWire(at(2024, 7, 1, 12, 0)), QStringLiteral("2024-07-01T12:00:00Z"));
        device.reset();
        DeviceZone london("Europe/London");
        // The same noon is now British Summer Time and so one hour earlier in UTC, which shows
        // that the device zone is not remembered from the first call.
        QCOMPARE(WireZone::device().toWire(at(2024, 7, 1, 12, 0)), QStringLiteral("2024-07-01T11:00:00Z"));
        // The device zone mends skipped and repeated times as named zones do.
        QCOMPARE(WireZone::device().toWire(at(2024, 3, 31, 1, 30)), QStringLiteral("2024-03-31T01:30:00Z"));
        QCOMPARE(WireZone::device().toWire(at(2024, 10, 27, 1, 30)), QStringLiteral("2024-10-27T00:30:00Z"));
        QCOMPARE(WireZone::device().wall(utc(2024, 7, 1, 11, 0)), at(2024, 7, 1, 12, 0));
        // A text without a zone is device time, also when it falls in the skipped hour.
        const std::optional<QDateTime> skipped = parseInstant(u"2024-03-31T01:30:00");
        QVERIFY(skipped && skipped->isValid());
        QCOMPARE(instantToWire(*skipped), QStringLiteral("2024-03-31T01:30:00Z"));
    }

    // Instants are read and placed in a zone without device-local time: the same text gives the
    // same instant and the same venue wall clock whatever zone the device is set to, also on the
    // days the clocks change.
    void instantsReadTheSameInEveryDeviceZone_data()
    {
        // The wall-clock columns are what London and New York show at the instant, whatever the
        // device zone.
        QTest::addColumn<QByteArray>("deviceZone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<WallClock>("london");
        QTest::addColumn<WallClock>("newYork");
        struct Case {
            const char *text;
            QDateTime instant;
            WallClock london;
            WallClock newYork;
        };
        // The cases sit on either side of clock changes and vary the text: an offset, a lower-case
        // z with a fraction, and the compact form without separators. The last two instants are an
        // hour apart, yet both show 01:30 in New York.
        const Case cases[] = {
            {"2024-03-31T00:59:59Z", utc(2024, 3, 31, 0, 59, 59), at(2024, 3, 31, 0, 59, 59), at(2024, 3, 30, 20, 59, 59)},
            {"2024-03-31T01:00:00Z", utc(2024, 3, 31, 1, 0), at(2024, 3, 31, 2, 0), at(2024, 3, 30, 21, 0)},
            {"2024-03-31T02:30:00+01:00", utc(2024, 3, 31, 1, 30), at(2024, 3, 31, 2, 30), at(2024, 3, 30, 21, 30)},
            {"2024-10-27T00:30:00Z", utc(2024, 10, 27, 0, 30), at(2024, 10, 27, 1, 30), at(2024, 10, 26, 20, 30)},
            {"2024-10-27T01:30:00.250z", utc(2024, 10, 27, 1, 30, 0, 250), at(2024, 10, 27, 1, 30), at(2024, 10, 26, 21, 30)},
            {"2024-03-10T06:59:59Z", utc(2024, 3, 10, 6, 59, 59), at(2024, 3, 10, 6, 59, 59), at(2024, 3, 10, 1, 59, 59)},
            {"2024-03-10T07:15:00Z", utc(2024, 3, 10, 7, 15), at(2024, 3, 10, 7, 15), at(2024, 3, 10, 3, 15)},
            {"2024-11-03T05:30:00Z", utc(2024, 11, 3, 5, 30), at(2024, 11, 3, 5, 30), at(2024, 11, 3, 1, 30)},
            {"20241103T063000-0000", utc(2024, 11, 3, 6, 30), at(2024, 11, 3, 6, 30), at(2024, 11, 3, 1, 30)},
        };
        // Each case is repeated under each device zone, with both in the row name so that a
        // failure shows the pair.
        for (const char *device : {"UTC", "Europe/London", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata"}) {
            for (const Case &c : cases) {
                QTest::addRow("%s device, %s", device, c.text)
                    << QByteArray(device) << QString::fromLatin1(c.text) << c.instant << c.london << c.newYork;
            }
        }
    }
    void instantsReadTheSameInEveryDeviceZone()
    {
        QFETCH(QByteArray, deviceZone);
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        QFETCH(WallClock, london);
        QFETCH(WallClock, newYork);
        // Must be set before the text is read, since reading is the step that could pick up device
        // time.
        DeviceZone device(deviceZone.constData());
        const QDateTime read = JsonRead::dateTime(QJsonObject{{"at", text}}, "at");
        QCOMPARE(read.timeSpec(), Qt::UTC);
        // Compared in milliseconds, so the 250 ms fraction has to survive reading even though the
        // named zones drop it later.
        QCOMPARE(read.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
        QCOMPARE(zone("Europe/London").wall(read), london);
        QCOMPARE(zone("America/New_York").wall(read), newYork);
        // Only the start time matters here, so the same instant serves as both ends of the window.
        QCOMPARE(zone("Europe/London").window(london.date(), read, read).range.start, london.localTime());
        QCOMPARE(zone("America/New_York").day(read), newYork.date());
        QCOMPARE(instantToWire(read), instantToWire(instant));
    }

    void zonesSnapshot()
    {
        // The first zone is the fallback and the map holds zones by venue id. An id that is not in
        // the map and no id at all both give the fallback.
        Zones zones{zone("Asia/Riyadh"), {{QStringLiteral("v1"), zone("Africa/Cairo")}}};
        QCOMPARE(zones.venue(QStringLiteral("v1")), zone("Africa/Cairo"));
        QCOMPARE(zones.venue(QStringLiteral("v2")), zone("Asia/Riyadh"));
        QCOMPARE(zones.venue(std::nullopt), zone("Asia/Riyadh"));
    }
};

VELMORA_TEST_CLASS(WireZoneTest)
#include "wire_zone_test.moc"

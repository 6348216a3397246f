// The calendar's rules without a server: which entries clash with a space's window (half-open
// intervals in wall-clock minutes, the turnover buffer for bookings only, halls shared, statuses
// that hold the slot), what a block must satisfy, the first day of a week, the days each view
// loads, and the focus's moves.

#include "features/calendar/domain/calendar.h"
#include "features/calendar/presentation/calendar_state.h"
#include "features/calendar/domain/calendar_repository.h"
#include "features/calendar/providers/calendar_providers.h"
#include "kit/di/kit_providers.h"
#include "shared/state/venue_scope.h"
#include "support/test_support.h"

#include <QLocale>

using namespace velmora;

namespace {

// Checks the calendar's rules as tables of literal cases, then drives two stateful providers in
// containers built for one test. The clash rows build spaces and entries with the helpers here,
// pass them to clashesWith and compare the ids that come back, order included. Block requests,
// first weekdays and visible ranges are checked as plain values. The provider tests replace the
// clock, or the repository and the signed-in user, and hold a subscription while they change
// state. day1 is the shared date, but the block rows spell it out again as 2026, 6, 2, so both
// must change together.
const QDate day1(2026, 6, 2);

// Counts the reads of the entries; writes are not asked of it.
class CountingCalendar final : public CalendarRepository {
public:
    // Goes up once per call to entries, whatever venue or dates are asked for, so a test can tell
    // a new read from a value that was kept.
    int reads = 0;
    QCoro::Task<Result<QList<CalendarEntry>>> entries(QString, QDate, QDate) override
    {
        ++reads;
        // An empty list is still a successful answer, which is enough for the provider to reach
        // hasValue.
        co_return Ok{QList<CalendarEntry>{}};
    }
    QCoro::Task<Result<BlockEntry>> blockTime(BlockTimeRequest) override
    {
        co_return Err{UnknownFailure::make(QStringLiteral("NOT_USED"))};
    }
    QCoro::Task<Result<Unit>> removeBlock(QString) override { co_return Err{UnknownFailure::make(QStringLiteral("NOT_USED"))}; }
};

// The signed-in user as the test moves it.
const StateProvider<std::optional<QString>> calendarTestUserProvider{std::optional<QString>(QStringLiteral("usr-1"))};

// The id is kept as given, because the rows name the clashes they expect by it. The status
// defaults to confirmed, which holds the slot, so a row that says nothing of status can expect a
// clash.
BookingEntry bookingOn(const QString &id, QStringList halls, QDate day, DailyTimeRange range,
                       BookingStatus status = BookingStatus::confirmed)
{
    BookingEntry entry;
    entry.id = id;
    entry.reference = QStringLiteral("BK-") + id;
    entry.status = status;
    entry.hallIds = std::move(halls);
    entry.window = EventWindow{day, range};
    return entry;
}

// The id is fixed, so rows expect "blk-1" for any block. An empty hall list stands for the whole
// venue.
BlockEntry blockOf(QStringList halls, WallClock start, WallClock end)
{
    return BlockEntry{QStringLiteral("blk-1"), std::move(halls), WallClockSpan{start, end}, QStringLiteral("Works")};
}

BookableSpace spaceOf(QStringList halls, int buffer = 0)
{
    BookableSpace space;
    // The first hall is read here, before the list is moved from on the next line; swapping the
    // two would read a moved-from list. value(0) also allows an empty list, which the row for a
    // space without halls passes.
    space.ref = SpaceRef{SpaceKind::hall, halls.value(0)};
    space.hallIds = std::move(halls);
    space.turnoverBufferMinutes = buffer;
    return space;
}

// The times are not checked for order: an end at or before the start means the next day, so 20:00
// to 1:00 is five hours and 9:00 to 9:00 a whole day.
DailyTimeRange range(int startHour, int startMinute, int endHour, int endMinute)
{
    return DailyTimeRange{LocalTime(startHour, startMinute), LocalTime(endHour, endMinute)};
}

const QStringList pearl{QStringLiteral("hall-pearl")};
const QStringList coral{QStringLiteral("hall-coral")};

} // namespace

// QTest carries column values through QMetaType, and this macro has to stand at global scope,
// outside the anonymous namespace above.
Q_DECLARE_METATYPE(velmora::BookableSpace)
Q_DECLARE_METATYPE(velmora::EventWindow)
Q_DECLARE_METATYPE(velmora::CalendarView)

class CalendarRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clashes_data()
    {
        QTest::addColumn<BookableSpace>("space");
        QTest::addColumn<EventWindow>("window");
        QTest::addColumn<QList<CalendarEntry>>("entries");
        QTest::addColumn<std::optional<QString>>("ignore");
        QTest::addColumn<QStringList>("clashing");

        const EventWindow evening{day1, range(18, 0, 23, 0)};
        const CalendarEntry endsAtFive = bookingOn("1", pearl, day1, range(12, 0, 17, 0));
        // The booking ends at 17:00 just as the window starts. With half-open intervals 17:00
        // belongs to the window alone, so nothing is shared; the next row starts at 16:59 and
        // shares one minute.
        QTest::newRow("touching ends, no buffer")
            << spaceOf(pearl) << EventWindow{day1, range(17, 0, 20, 0)} << QList<CalendarEntry>{endsAtFive}
            << std::optional<QString>() << QStringList{};
        QTest::newRow("one minute inside")
            << spaceOf(pearl) << EventWindow{day1, range(16, 59, 20, 0)} << QList<CalendarEntry>{endsAtFive}
            << std::optional<QString>() << QStringList{"1"};
        // A buffer of 60 makes the 12:00 to 17:00 booking count as 11:00 to 18:00. A window from
        // 17:59 still meets its last minute, and one from 18:00, in the next row, does not.
        QTest::newRow("buffer 60: 17:59 clashes")
            << spaceOf(pearl, 60) << EventWindow{day1, range(17, 59, 20, 0)} << QList<CalendarEntry>{endsAtFive}
            << std::optional<QString>() << QStringList{"1"};
        QTest::newRow("buffer 60: 18:00 is free")
            << spaceOf(pearl, 60) << EventWindow{day1, range(18, 0, 20, 0)} << QList<CalendarEntry>{endsAtFive}
            << std::optional<QString>() << QStringList{};
        // The buffer works on the early side as well: the booking counts from 11:00, and a window
        // ending at 11:01 reaches one minute into it.
        QTest::newRow("buffer before the booking's start")
            << spaceOf(pearl, 60) << EventWindow{day1, range(9, 0, 11, 1)} << QList<CalendarEntry>{endsAtFive}
            << std::optional<QString>() << QStringList{"1"};
        // The block ends at 17:00, when the window starts. Were the space's 60 minutes added to
        // blocks too, it would hold until 18:00 and clash.
        QTest::newRow("a block takes no buffer")
            << spaceOf(pearl, 60) << EventWindow{day1, range(17, 0, 20, 0)}
            << QList<CalendarEntry>{blockOf(pearl, WallClock::of(2026, 6, 2, 9), WallClock::of(2026, 6, 2, 17))}
            << std::optional<QString>() << QStringList{};
        QTest::newRow("another hall, same time")
            << spaceOf(pearl) << evening << QList<CalendarEntry>{bookingOn("2", coral, day1, range(18, 0, 23, 0))}
            << std::optional<QString>() << QStringList{};
        QTest::newRow("whole-venue block clashes with every hall")
            << spaceOf(coral) << evening
            << QList<CalendarEntry>{blockOf({}, WallClock::of(2026, 6, 2, 20), WallClock::of(2026, 6, 3, 2))}
            << std::optional<QString>() << QStringList{"blk-1"};
        QTest::newRow("a combined space shares one of its halls")
            << spaceOf(QStringList{"hall-coral", "hall-pearl"}) << evening
            << QList<CalendarEntry>{bookingOn("3", pearl, day1, range(19, 0, 21, 0))} << std::optional<QString>()
            << QStringList{"3"};
        // Even a block of the whole venue, lasting all day, finds no hall to share with this
        // space, so the empty hall list on the space's side wins over the empty list on the
        // block's.
        QTest::newRow("a space without halls never clashes")
            << spaceOf({}) << evening
            << QList<CalendarEntry>{blockOf({}, WallClock::of(2026, 6, 2, 0), WallClock::of(2026, 6, 3, 0))}
            << std::optional<QString>() << QStringList{};
        // The booking of 2 June runs until 1:00 on 3 June and the window opens at 0:30 that day,
        // so they share half an hour although their dates differ. Comparing dates alone would miss
        // it.
        QTest::newRow("across midnight into the next day's session")
            << spaceOf(pearl) << EventWindow{day1.addDays(1), range(0, 30, 2, 0)}
            << QList<CalendarEntry>{bookingOn("4", pearl, day1, range(20, 0, 1, 0))} << std::optional<QString>()
            << QStringList{"4"};
        // The mirror case: the window runs until 3:00 on 3 June and the booking starts there at
        // 2:00, so they share an hour.
        QTest::newRow("an overnight window reaches the next morning's booking")
            << spaceOf(pearl) << EventWindow{day1, range(22, 0, 3, 0)}
            << QList<CalendarEntry>{bookingOn("5", pearl, day1.addDays(1), range(2, 0, 4, 0))}
            << std::optional<QString>() << QStringList{"5"};
        // All five bookings fill the window exactly, so the status alone decides. An unknown
        // status counts as holding the slot, which errs towards reporting a clash.
        QTest::newRow("cancelled, completed and expired never clash; unknown does")
            << spaceOf(pearl) << evening
            << QList<CalendarEntry>{bookingOn("c", pearl, day1, range(18, 0, 23, 0), BookingStatus::cancelled),
                                    bookingOn("d", pearl, day1, range(18, 0, 23, 0), BookingStatus::completed),
                                    bookingOn("e", pearl, day1, range(18, 0, 23, 0), BookingStatus::expired),
                                    bookingOn("h", pearl, day1, range(18, 0, 23, 0), BookingStatus::hold),
                                    bookingOn("u", pearl, day1, range(18, 0, 23, 0), BookingStatus::unknown)}
            << std::optional<QString>() << QStringList{"h", "u"};
        // The block starts at 22:00 and "other" at 17:00, yet the block is expected first: the
        // result keeps the order of the list and is not sorted by time. Without the ignored id,
        // "self" would stand between them.
        QTest::newRow("the booking being edited is ignored, in the given order otherwise")
            << spaceOf(pearl) << evening
            << QList<CalendarEntry>{blockOf(pearl, WallClock::of(2026, 6, 2, 22), WallClock::of(2026, 6, 2, 23)),
                                    bookingOn("self", pearl, day1, range(18, 0, 23, 0)),
                                    bookingOn("other", pearl, day1, range(17, 0, 19, 0))}
            << std::optional<QString>(QStringLiteral("self")) << QStringList{"blk-1", "other"};
    }
    void clashes()
    {
        QFETCH(BookableSpace, space);
        QFETCH(EventWindow, window);
        QFETCH(QList<CalendarEntry>, entries);
        QFETCH(std::optional<QString>, ignore);
        QFETCH(QStringList, clashing);
        QStringList found;
        for (const CalendarEntry &entry : clashesWith(space, window, entries, ignore))
            found.append(entry.id());
        // Comparing whole lists checks the order and catches extra or repeated entries, not just
        // missing ones.
        QCOMPARE(found, clashing);
    }

    // A booking's span runs past midnight for an overnight range and lasts a day for equal times.
    void aBookingsSpanFollowsItsWindow()
    {
        const CalendarEntry overnight = bookingOn("1", pearl, day1, range(20, 0, 1, 0));
        // The braced value stands in parentheses because the preprocessor would otherwise take its
        // comma as separating macro arguments.
        QCOMPARE(overnight.span(), (WallClockSpan{WallClock::of(2026, 6, 2, 20), WallClock::of(2026, 6, 3, 1)}));
        const CalendarEntry wholeDay = bookingOn("2", pearl, day1, range(9, 0, 9, 0));
        // Equal start and end times mean 24 hours, not an empty span: 9:00 on 2 June to 9:00 on 3
        // June.
        QCOMPARE(wholeDay.span().end, WallClock::of(2026, 6, 3, 9));
        // A block without halls occupies whatever hall is asked about, even an id that no entry
        // names.
        QVERIFY(CalendarEntry(blockOf({}, {}, {})).occupies(QStringLiteral("any")));
        QVERIFY(!overnight.occupies(QStringLiteral("hall-coral")));
    }

    void blockValidation_data()
    {
        QTest::addColumn<WallClock>("end");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("key");
        // The reason is stored as an int so that -1 can stand for "no failure" in the same column.
        QTest::addColumn<int>("expected"); // -1: valid
        // The test method builds its request from the same start, written out again there. If one
        // changes without the other, the ends computed here no longer measure the intended
        // lengths.
        const WallClock start = WallClock::of(2026, 6, 1, 9);
        // 92 days of 1440 minutes are 132480 minutes, from 1 June 9:00 to 1 September 9:00. The
        // limit itself is allowed; the next row, at 9:01, is out of range.
        QTest::newRow("exactly 92 days") << start.addMinutes(92 * 1440) << "Works" << QString() << -1;
        QTest::newRow("one minute longer") << start.addMinutes(92 * 1440 + 1) << "Works" << "endAt"
                                           << int(ValidationReason::outOfRange);
        QTest::newRow("end equal to start") << start << "Works" << "endAt" << int(ValidationReason::invalidRange);
        QTest::newRow("end before start") << start.addMinutes(-60) << "Works" << "endAt"
                                          << int(ValidationReason::invalidRange);
        // The end is 59 seconds after the start but falls in the same minute, so it counts as
        // equal to it and the range is invalid.
        QTest::newRow("seconds play no part") << WallClock::of(2026, 6, 1, 9, 0, 59) << "Works" << "endAt"
                                              << int(ValidationReason::invalidRange);
        // Three spaces count as no reason at all, so the failure is "required" although the string
        // is not empty.
        QTest::newRow("blank reason") << start.addMinutes(60) << "   " << "reason" << int(ValidationReason::required);
        QTest::newRow("501 characters") << start.addMinutes(60) << QString(501, QLatin1Char('x')) << "reason"
                                        << int(ValidationReason::tooLong);
        QTest::newRow("500 characters") << start.addMinutes(60) << QString(500, QLatin1Char('x')) << QString() << -1;
    }
    void blockValidation()
    {
        QFETCH(WallClock, end);
        QFETCH(QString, reason);
        QFETCH(QString, key);
        QFETCH(int, expected);
        const BlockTimeRequest request{QStringLiteral("ven-palace"), {}, WallClockSpan{WallClock::of(2026, 6, 1, 9), end},
                                       reason};
        const ValidationFailurePtr failure = request.validate();
        // Valid rows leave here, since they have no failure object to look into below.
        if (expected < 0) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        // Each invalid row breaks one rule, so exactly one reason must come back; a second one
        // would mean that an unrelated field was rejected too.
        QCOMPARE(failure->reasons().size(), 1);
        QCOMPARE(failure->reasons().first().first, key);
        QCOMPARE(int(failure->reasons().first().second), expected);
    }

    // English (United States) starts its weeks on Sunday, the app's Arabic (Egypt) on Saturday.
    void theFirstWeekdayFollowsTheLanguage()
    {
        // Weekdays follow Qt's numbering, Monday 1 to Sunday 7, so Saturday is 6 and Sunday 7, not
        // 0.
        QCOMPARE(firstWeekdayOf(QLocale(QLocale::English, QLocale::UnitedStates)), int(Qt::Sunday));
        QCOMPARE(firstWeekdayOf(QLocale(QLocale::Arabic, QLocale::Egypt)), int(Qt::Saturday));
    }

    // Both ends of a range are included. A month is six whole weeks, 42 days, whatever its length:
    // 29 March to 9 May is 3 + 30 + 9 days.
    void visibleRanges_data()
    {
        QTest::addColumn<CalendarView>("view");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // April 2026 starts on a Wednesday; August 2026 on a Saturday.
        QTest::newRow("month, English") << CalendarView::month << QDate(2026, 4, 17) << int(Qt::Sunday)
                                        << QDate(2026, 3, 29) << QDate(2026, 5, 9);
        // 1 April is a Wednesday, four days after the Saturday that opens this grid, against three
        // after the Sunday in the row above. Both ends therefore move back by one day.
        QTest::newRow("month, Arabic") << CalendarView::month << QDate(2026, 4, 17) << int(Qt::Saturday)
                                       << QDate(2026, 3, 28) << QDate(2026, 5, 8);
        // 1 August is itself a Saturday, so the grid opens on it and no week of July is put in
        // front. The spare days all follow the month, up to 11 September.
        QTest::newRow("month starting on the first weekday")
            << CalendarView::month << QDate(2026, 8, 20) << int(Qt::Saturday) << QDate(2026, 8, 1)
            << QDate(2026, 9, 11);
        QTest::newRow("week, English") << CalendarView::week << QDate(2026, 4, 17) << int(Qt::Sunday)
                                       << QDate(2026, 4, 12) << QDate(2026, 4, 18);
        // Friday closes a week that starts on Saturday, so 17 April looks back six days to the
        // 11th. One day later, in the next row, a new week begins on the date itself.
        QTest::newRow("week, Arabic, on a Friday") << CalendarView::week << QDate(2026, 4, 17) << int(Qt::Saturday)
                                                   << QDate(2026, 4, 11) << QDate(2026, 4, 17);
        QTest::newRow("week, Arabic, on its Saturday") << CalendarView::week << QDate(2026, 4, 18)
                                                       << int(Qt::Saturday) << QDate(2026, 4, 18)
                                                       << QDate(2026, 4, 24);
        // The extra day lets an overnight booking that began the evening before be shown. Here it
        // also crosses into February, which has 28 days in 2026.
        QTest::newRow("day: the day before too") << CalendarView::day << QDate(2026, 3, 1) << int(Qt::Sunday)
                                                 << QDate(2026, 2, 28) << QDate(2026, 3, 1);
    }
    void visibleRanges()
    {
        QFETCH(CalendarView, view);
        QFETCH(QDate, date);
        QFETCH(int, firstWeekday);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(visibleRange(CalendarFocus{view, date}, firstWeekday), (CalendarRange{from, to}));
    }

    // The focus starts on today's month and keeps its view and day for the whole run: a page that
    // goes and comes back finds it as it was left.
    void theFocusMovesAndIsKept()
    {
        // The clock is fixed so that "today" does not depend on when the test runs. The 31st is a
        // day February lacks, which makes the first move back a real case.
        ProviderContainer container(std::vector<Override>{clockProvider.overrideWithValue(
            std::shared_ptr<const Clock>(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 31), QTime(10, 0)))))});
        {
            // The subscription lives until this block closes, standing for a page that is open and
            // then left.
            auto page = container.listen(calendarFocusProvider, [](const CalendarFocus &) {});
            QCOMPARE(container.read(calendarFocusProvider), (CalendarFocus{CalendarView::month, QDate(2026, 3, 31)}));
            CalendarFocusController &focus = container.read(calendarFocusProvider.notifier());
            focus.move(-1);
            // Moving by a month lands on the first of that month, so 31 March goes to 1 February
            // rather than to a day cut to fit.
            QCOMPARE(container.read(calendarFocusProvider).date, QDate(2026, 2, 1));
            focus.show(CalendarView::week);
            QCOMPARE(container.read(calendarFocusProvider), (CalendarFocus{CalendarView::week, QDate(2026, 2, 1)}));
            // In the week view a step is seven days, from 1 to 8 February.
            focus.move(1);
            QCOMPARE(container.read(calendarFocusProvider).date, QDate(2026, 2, 8));
            // Only the date returns to the clock's day; the week view stays.
            focus.today();
            QCOMPARE(container.read(calendarFocusProvider), (CalendarFocus{CalendarView::week, QDate(2026, 3, 31)}));
            // Opening a day sets the date and switches to the day view, so the next move is a
            // single day and passes into 2027.
            focus.openDay(QDate(2026, 12, 31));
            focus.move(1);
            QCOMPARE(container.read(calendarFocusProvider), (CalendarFocus{CalendarView::day, QDate(2027, 1, 1)}));
            focus.show(CalendarView::month);
            focus.move(-1);
            QCOMPARE(container.read(calendarFocusProvider).date, QDate(2026, 12, 1));
        }
        // No view listens any more: the focus is still the one left.
        auto again = container.listen(calendarFocusProvider, [](const CalendarFocus &) {});
        QCOMPARE(container.read(calendarFocusProvider), (CalendarFocus{CalendarView::month, QDate(2026, 12, 1)}));
    }

    // The entries a member saw are not kept past their sign-out: whoever signs in next has them
    // read again for their own organization.
    void entriesAreReadAgainAfterSignOut()
    {
        auto repository = std::make_shared<CountingCalendar>();
        // The signed-in user is tied to a provider the test can set, so changing that one value
        // plays a sign-out or a sign-in.
        ProviderContainer container(std::vector<Override>{
            calendarRepositoryProvider.overrideWithValue(std::shared_ptr<CalendarRepository>(repository)),
            signedInUserIdProvider.overrideWith([](Ref ref) { return ref.watch(calendarTestUserProvider); }),
        });
        const CalendarEntriesKey key{day1, day1.addDays(6), QStringLiteral("ven-1")};
        auto page = container.listen(calendarEntriesProvider(key), [](const AsyncValue<QList<CalendarEntry>> &) {});
        // The read is asynchronous, so the test waits for its value before it counts; counting at
        // once could come too early.
        QTRY_VERIFY(container.read(calendarEntriesProvider(key)).hasValue());
        QCOMPARE(repository->reads, 1);
        container.read(calendarTestUserProvider.notifier()).set(std::nullopt);
        // Signing out already causes a read. Waiting for it before the next user is set keeps the
        // two changes apart, so each has to bring its own read.
        QTRY_COMPARE(repository->reads, 2);
        container.read(calendarTestUserProvider.notifier()).set(QStringLiteral("usr-2"));
        QTRY_COMPARE(repository->reads, 3);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VELMORA_TEST_CLASS(CalendarRulesTest)
#include "calendar_rules_test.moc"

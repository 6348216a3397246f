// The event rules: where a time of day falls in a plan that may cross midnight, the run-sheet
// limits, the crew call window, stock use, the checklist line and the team notes, and the actions
// an event of unknown stage offers.

#include "event_samples.h"
#include "features/events/domain/event.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The rules hand back a null failure when nothing is wrong. Turning that into an empty
// FieldReasons lets passing and failing rows share one QCOMPARE and spares every caller a null
// check.
FieldReasons reasonsOf(const ValidationFailurePtr &failure)
{
    return failure ? failure->reasons() : FieldReasons{};
}

// 1 May 18:00 to 2 May 02:00.
const WallClockSpan acrossMidnight{WallClock::of(2026, 5, 1, 18, 0), WallClock::of(2026, 5, 2, 2, 0)};

RunSheetEntry entry(const WallClock &at, const QString &title = QStringLiteral("Zaffa"))
{
    return RunSheetEntry{at, title, std::nullopt, std::nullopt};
}

// Builds the expected key through EventFields, so the expectations follow the key format the rules
// use. The index counts from zero: a finding on the fourth line is key(3, ...).
QString key(qsizetype index, const char *field)
{
    return EventFields::runSheetItem(index, QString::fromLatin1(field));
}

} // namespace

// Each slot ending in _data fills a table, and QtTest runs the slot of the same name once for each
// of its rows. The tests share nothing but the constants above, so their order does not matter.
class EventRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeInPlan_data()
    {
        QTest::addColumn<WallClockSpan>("plan");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<WallClock>("expected");
        const WallClockSpan afternoon{WallClock::of(2026, 5, 1, 16, 0), WallClock::of(2026, 5, 2, 2, 0)};
        QTest::newRow("evening, first date") << afternoon << 23 << 30 << WallClock::of(2026, 5, 1, 23, 30);
        // 00:30 is earlier than the 16:00 start, so it can only mean the night after: 2 May. 23:30
        // in the row above is later than the start and stays on 1 May.
        QTest::newRow("after midnight, next date") << afternoon << 0 << 30 << WallClock::of(2026, 5, 2, 0, 30);
        QTest::newRow("the plan start stays") << acrossMidnight << 18 << 0 << WallClock::of(2026, 5, 1, 18, 0);
        // 17:59 moves to 2 May although the plan ends at 02:00 that day. Placing a time picks a
        // date and does not clamp to the plan; refusing such a time is left to validateRunSheet.
        QTest::newRow("a minute before the start") << acrossMidnight << 17 << 59 << WallClock::of(2026, 5, 2, 17, 59);
        const WallClockSpan sameDay{WallClock::of(2026, 5, 1, 9, 0), WallClock::of(2026, 5, 1, 17, 0)};
        QTest::newRow("a day plan") << sameDay << 12 << 15 << WallClock::of(2026, 5, 1, 12, 15);
        // A plan starting at 18:00:30 still puts 18:00 on the next date: it is before the start.
        const WallClockSpan withSeconds{WallClock::of(2026, 5, 1, 18, 0, 30), WallClock::of(2026, 5, 2, 2, 0)};
        QTest::newRow("seconds of the start count") << withSeconds << 18 << 0 << WallClock::of(2026, 5, 2, 18, 0);
        // Moving to the next date has to carry into the month and the year: 01:00 is before 20:00
        // on 31 December 2026, so it lands on 1 January 2027.
        const WallClockSpan yearEnd{WallClock::of(2026, 12, 31, 20, 0), WallClock::of(2027, 1, 1, 3, 0)};
        QTest::newRow("into the new year") << yearEnd << 1 << 0 << WallClock::of(2027, 1, 1, 1, 0);
    }
    void placeInPlan()
    {
        QFETCH(WallClockSpan, plan);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(WallClock, expected);
        // The namespace is spelled out because the slot of the same name hides the free function
        // inside this class.
        QCOMPARE(velmora::placeInPlan(plan, LocalTime(hour, minute)), expected);
    }

    void runSheet_data()
    {
        QTest::addColumn<QList<RunSheetEntry>>("entries");
        QTest::addColumn<FieldReasons>("reasons");
        const RunSheetEntry good = entry(WallClock::of(2026, 5, 1, 20, 0));
        QTest::newRow("60 lines pass") << QList<RunSheetEntry>(60, good) << FieldReasons{};
        // The line at index 3 also gets a blank title, to show that exceeding the count does not
        // stop the checks of the single lines: both findings are expected together.
        QList<RunSheetEntry> tooMany(61, good);
        tooMany[3].title = QStringLiteral("   ");
        QTest::newRow("61 lines, and the findings of each line")
            << tooMany
            << FieldReasons{{"items", ValidationReason::tooMany}, {key(3, "title"), ValidationReason::required}};
        // 130 blanks are also over the limit of 120, yet a blank title reports just that it is
        // required.
        QTest::newRow("blank title: required, not too long")
            << QList<RunSheetEntry>{entry(good.scheduledAt, QString(130, QLatin1Char(' ')))}
            << FieldReasons{{key(0, "title"), ValidationReason::required}};
        // 118 letters and 3 blanks make 121 characters, one over the limit, although the trimmed
        // title would fit. The checklist title is measured the other way, after trimming.
        QTest::newRow("trailing blanks count toward the length")
            << QList<RunSheetEntry>{entry(good.scheduledAt, QString(118, QLatin1Char('a')) + QStringLiteral("   "))}
            << FieldReasons{{key(0, "title"), ValidationReason::tooLong}};
        QTest::newRow("120 characters pass")
            << QList<RunSheetEntry>{entry(good.scheduledAt, QString(120, QLatin1Char('a')))} << FieldReasons{};
        RunSheetEntry longNotes = good;
        longNotes.notes = QString(501, QLatin1Char('n'));
        RunSheetEntry fullNotes = good;
        fullNotes.notes = QString(500, QLatin1Char('n'));
        // The line with exactly 500 characters comes first and passes, so the key must carry index
        // 1, the place of the failing line in the list.
        QTest::newRow("notes over 500") << QList<RunSheetEntry>{fullNotes, longNotes}
                                        << FieldReasons{{key(1, "notes"), ValidationReason::tooLong}};
        // Both ends are inclusive here: 1 May 18:00 and 2 May 02:00 are accepted, while the next
        // row steps one minute outside each.
        QTest::newRow("both ends of the plan pass")
            << QList<RunSheetEntry>{entry(acrossMidnight.start), entry(acrossMidnight.end)} << FieldReasons{};
        QTest::newRow("a minute past the end, a minute before the start")
            << QList<RunSheetEntry>{entry(acrossMidnight.end.addMinutes(1)), entry(acrossMidnight.start.addMinutes(-1))}
            << FieldReasons{{key(0, "scheduledAt"), ValidationReason::outOfRange},
                            {key(1, "scheduledAt"), ValidationReason::outOfRange}};
    }
    void runSheet()
    {
        QFETCH(QList<RunSheetEntry>, entries);
        QFETCH(FieldReasons, reasons);
        QCOMPARE(reasonsOf(validateRunSheet(entries, acrossMidnight)), reasons);
    }

    // The call may come from the plan start up to, not including, the end of the event, which
    // runs past midnight here (event 20:00–01:00 within the plan 18:00–02:00).
    void crewCall_data()
    {
        QTest::addColumn<WallClock>("callAt");
        QTest::addColumn<bool>("passes");
        QTest::newRow("at the plan start") << WallClock::of(2026, 5, 1, 18, 0) << true;
        QTest::newRow("before the plan start") << WallClock::of(2026, 5, 1, 17, 59) << false;
        QTest::newRow("after midnight, before the end") << WallClock::of(2026, 5, 2, 0, 59) << true;
        QTest::newRow("at the event's end") << WallClock::of(2026, 5, 2, 1, 0) << false;
        // 01:30 is still inside the plan, which ends at 02:00. It is refused because the upper
        // limit is the end of the event, 01:00.
        QTest::newRow("after the end, still in the plan") << WallClock::of(2026, 5, 2, 1, 30) << false;
    }
    void crewCall()
    {
        QFETCH(WallClock, callAt);
        QFETCH(bool, passes);
        // The window has one date and a range that ends earlier on the clock than it starts, so
        // the end of 01:00 belongs to 2 May.
        const EventWindow window{QDate(2026, 5, 1), DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}};
        // Staff id and position are filled and the notes are absent, so the call time is the one
        // field that can be refused.
        const CrewInput input{QStringLiteral("stf-1"), QStringLiteral("2"), callAt, std::nullopt};
        const FieldReasons expected =
            passes ? FieldReasons{} : FieldReasons{{EventFields::callAt, ValidationReason::outOfRange}};
        QCOMPARE(reasonsOf(input.validate(acrossMidnight, window)), expected);
    }

    void crewInput()
    {
        const EventWindow window{QDate(2026, 5, 1), DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}};
        // The call at 19:00 is within its limits, so the three findings come from the other
        // fields. A staff id of blanks counts as missing, just like an absent position.
        const CrewInput empty{QStringLiteral("  "), std::nullopt, WallClock::of(2026, 5, 1, 19, 0),
                              QString(301, QLatin1Char('x'))};
        QCOMPARE(reasonsOf(empty.validate(acrossMidnight, window)),
                 (FieldReasons{{EventFields::staffId, ValidationReason::required},
                               {EventFields::position, ValidationReason::required},
                               {EventFields::notes, ValidationReason::tooLong}}));
        // 300 characters is the longest note that passes; the input above has 301.
        const CrewInput full{QStringLiteral("stf-1"), QStringLiteral("2"), WallClock::of(2026, 5, 1, 19, 0),
                             QString(300, QLatin1Char('x'))};
        QVERIFY(!full.validate(acrossMidnight, window));
    }

    void stockUse_data()
    {
        QTest::addColumn<StockUseInput>("input");
        QTest::addColumn<FieldReasons>("reasons");
        const auto input = [](std::optional<QString> item, double quantity, std::optional<QString> note = {}) {
            return StockUseInput{std::move(item), quantity, std::move(note)};
        };
        // A quantity may be a fraction, as long as it is above zero.
        QTest::newRow("0.01 passes") << input(QStringLiteral("stk-1"), 0.01) << FieldReasons{};
        QTest::newRow("zero") << input(QStringLiteral("stk-1"), 0)
                              << FieldReasons{{EventFields::quantity, ValidationReason::outOfRange}};
        QTest::newRow("negative") << input(QStringLiteral("stk-1"), -2)
                                  << FieldReasons{{EventFields::quantity, ValidationReason::outOfRange}};
        // Every ordered comparison with NaN is false, so a check written as "zero or less is
        // refused" would let it through. This row holds the rule to refusing it.
        QTest::newRow("not a number") << input(QStringLiteral("stk-1"), qQNaN())
                                      << FieldReasons{{EventFields::quantity, ValidationReason::outOfRange}};
        QTest::newRow("no item") << input(std::nullopt, 3)
                                 << FieldReasons{{EventFields::itemId, ValidationReason::required}};
        QTest::newRow("note of 301") << input(QStringLiteral("stk-1"), 3, QString(301, QLatin1Char('x')))
                                     << FieldReasons{{EventFields::note, ValidationReason::tooLong}};
    }
    void stockUse()
    {
        QFETCH(StockUseInput, input);
        QFETCH(FieldReasons, reasons);
        QCOMPARE(reasonsOf(input.validate()), reasons);
    }

    void checklistAndNotes()
    {
        QCOMPARE(reasonsOf(validateChecklistTitle(QStringLiteral(" \t "))),
                 (FieldReasons{{EventFields::title, ValidationReason::required}}));
        // The limit counts the trimmed title.
        QVERIFY(!validateChecklistTitle(QStringLiteral("  ") + QString(160, QLatin1Char('a')) + QStringLiteral("  ")));
        QCOMPARE(reasonsOf(validateChecklistTitle(QString(161, QLatin1Char('a')))),
                 (FieldReasons{{EventFields::title, ValidationReason::tooLong}}));
        // The text has 2004 characters as given and 2000 once trimmed, so the limit applies to the
        // trimmed notes.
        QVERIFY(!validateEventNotes(QStringLiteral("   ") + QString(2000, QLatin1Char('a')) + QStringLiteral("\n")));
        QCOMPARE(reasonsOf(validateEventNotes(QString(2001, QLatin1Char('a')))),
                 (FieldReasons{{EventFields::notes, ValidationReason::tooLong}}));
        // Blank notes pass, unlike a blank checklist title: notes may be left empty.
        QVERIFY(!validateEventNotes(QStringLiteral("   ")));
    }

    void canFollowsTheStage()
    {
        EventDetails details;
        // The action list stays the same to the end of the test and only the stage changes. The
        // last check therefore shows that an unknown stage withholds even an action the list
        // contains.
        details.allowedActions = {EventAction::manageCrew};
        details.summary.stage = EventStage::live;
        QVERIFY(details.can(EventAction::manageCrew));
        QVERIFY(!details.can(EventAction::recordUsage));
        details.summary.stage = EventStage::unknown;
        QVERIFY(!details.can(EventAction::manageCrew));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc file has to be included after it;
// without that its meta-object would be undefined at link time.
VELMORA_TEST_CLASS(EventRulesTest)
#include "event_rules_test.moc"

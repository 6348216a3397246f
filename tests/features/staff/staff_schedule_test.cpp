// A member's week and time off against the demo backend, driven as a member would: the schedule
// tab of a member on leave this week (the week card's hours and rows, the this-week card marking
// the days off, the time-off list), time off added, edited and removed from the tab with the week
// card following, and "My work" for a sign-in with a team profile (its own week, time off and pay
// slips, a slip opened) and for one without (one card, nothing asked); pictures in English and Arabic.

#include "features/accounts/providers/auth_providers.h"
#include "features/payroll/presentation/payslip_page.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/staff/presentation/details/staff_details_page.h"
#include "features/staff/presentation/schedule/my_work_page.h"
#include "features/staff/presentation/schedule/schedule_cards.h"
#include "features/staff/presentation/schedule/schedule_tab.h"
#include "features/staff/presentation/schedule/time_off_views.h"
#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/widgets/staff_schedule.h"
#include "features/staff/providers/staff_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"
#include "platform/state/clock_provider.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/overlays.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Ids of two members in the demo data, which the tests lean on: the first must have a set schedule
// with an overnight day and annual leave starting five days from today, the second a set schedule
// and no time off on the three days after today.
const QString yousef = QStringLiteral("stf-palace-yousef");
const QString khalid = QStringLiteral("stf-palace-khalid");

// Clicks the middle of the widget and lets the resulting work settle before returning. A failed
// check in here ends this helper alone: the test is marked failed, but the caller goes on to its
// next line.
void pressOnWidget(QWidget *widget)
{
    // The null test comes first in the condition and again in the message, so a lookup that found
    // nothing is reported as "no widget" instead of being dereferenced.
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->metaObject()->className()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// Collects the tiles in list order by walking the items of the paged list. A tile sits inside a
// grouped row, so it is reached through the row's child; an item of another kind is passed over.
QList<TimeOffTile *> timeOffTilesOf(const TimeOffList *list)
{
    QList<TimeOffTile *> tiles;
    const PagedListView *view = list->list();
    for (int i = 0; i < view->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(view->itemView(i));
        if (auto *tile = row ? qobject_cast<TimeOffTile *>(row->child()) : nullptr)
            tiles.append(tile);
    }
    return tiles;
}

// Gives null while the record has no tile, so callers poll it with QTRY_VERIFY until the list has
// loaded. They look the tile up again after a write instead of keeping the old pointer.
TimeOffTile *tileOfRecord(const TimeOffList *list, const QString &id)
{
    for (TimeOffTile *tile : timeOffTilesOf(list)) {
        if (tile->timeOff().id == id)
            return tile;
    }
    return nullptr;
}

// The label of each this-week row's badge, or an empty text for a row without one.
QStringList badgesOf(const ThisWeekCard *card)
{
    // One entry is added per row, badge or not, so index i of the result is the day i days after
    // today. The tests depend on that when they check at(1) or at(5).
    QStringList labels;
    for (const ScheduleDayRow *row : card->rows()) {
        const auto *badge = qobject_cast<const AppBadge *>(row->trailing());
        labels.append(badge ? badge->label() : QString());
    }
    return labels;
}

// Searches the given route's content alone, so a button with the same label in a sheet underneath
// is not picked up. Null means no visible match, which pressOnWidget then reports as a failure.
AppButton *buttonReading(AppOverlayRoute *route, const QString &label)
{
    for (AppButton *button : route->content()->findChildren<AppButton *>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    return nullptr;
}

// Here the items are the tiles themselves, with no grouped row around them. The page must have its
// slip list, so this is for a session with a team profile: without one payslips() is null.
QList<PayslipTile *> myPayslipTiles(const MyWorkPage *page)
{
    QList<PayslipTile *> tiles;
    for (int i = 0; i < page->payslips()->itemCount(); ++i) {
        if (auto *tile = qobject_cast<PayslipTile *>(page->payslips()->itemView(i)))
            tiles.append(tile);
    }
    return tiles;
}

} // namespace

// Qt Test keeps table values through the meta-type system, and the "records" column of
// thisWeekRows_data holds a list of this type. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(velmora::TimeOff)

class StaffScheduleTest : public QObject {
    Q_OBJECT
private:
    // The order of these members matters: the container is built from the world's overrides and
    // the window from the container, so each is declared after what it is built from and destroyed
    // before it.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window as its layout, so it dangles once the window is reset; open() sets it
    // again.
    QVBoxLayout *m_column = nullptr;

    // Builds the world, then the container over it, then the window, and leaves an empty column
    // for the page under test. Nothing is shown yet, so a test can read from the server or change
    // the session before its page is built.
    void open(const QString &language, int width = 1200, int height = 1100)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    // Taken from the clock in the container, not from the machine, so the expected days and the
    // days on the cards are counted from the same date.
    QDate today() const { return m_container->read(clockProvider)->today(); }

    // Opens the member's page directly on its schedule tab and waits for the tab to be there. A
    // null result means it did not appear in time, so callers verify the pointer before using it.
    // The page belongs to the window.
    StaffScheduleTab *showScheduleTab(const QString &staffId)
    {
        auto *page = new StaffDetailsPage(staffId, QStringLiteral("schedule"), m_window.get());
        m_column->addWidget(page);
        settle();
        // The page may hold other content until the member has loaded, so the cast is tried again
        // and again until it succeeds or the patience runs out.
        if (!QTest::qWaitFor([page] { return qobject_cast<StaffScheduleTab *>(page->tabContent()) != nullptr; },
                             patience(5000)))
            return nullptr;
        return qobject_cast<StaffScheduleTab *>(page->tabContent());
    }

    // Reads the schedule through the program's own provider, apart from the page, to give the
    // cards something to be compared with. A failed read yields a default WorkSchedule, so callers
    // check its set flag before trusting the hours.
    WorkSchedule scheduleOf(const QString &staffId) const
    {
        const auto read = settle(m_container->read(loadWorkScheduleProvider).call(staffId));
        // Two things can fail: the wait for the answer, told by ok(), and the call itself, told by
        // isOk() on the value. The value is touched after the first has passed.
        return read.ok() && read.value->isOk() ? read.value->value() : WorkSchedule{};
    }

    // Reads the first page of at most 100 records. A failure gives an empty list, which looks the
    // same as a member with no time off, so a test that needs records must check that there are
    // some.
    QList<TimeOff> timeOffOf(const QString &staffId) const
    {
        TimeOffFilter filter;
        filter.staffId = staffId;
        const auto read = settle(m_container->read(listTimeOffProvider).call(filter, PageRequest{1, 100}));
        return read.ok() && read.value->isOk() ? read.value->value().items : QList<TimeOff>{};
    }

    // The badges the this-week card should show from the server's records of the member.
    QStringList expectedBadges(const QList<TimeOff> &records) const
    {
        const AppLocalizations &texts = AppLocalizations::of(m_window.get());
        const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(m_window.get());
        QStringList labels;
        // The empty schedule is enough here because the badges depend on the records and not on
        // the hours. The order of the records must be kept as the server gave it, since the first
        // one touching a day supplies its badge.
        for (const ThisWeekDay &day : thisWeekDays(today(), WorkSchedule{}, records))
            labels.append(day.timeOff ? StaffLabels::timeOffType(texts, kit, day.timeOff->type, day.timeOff->typeName)
                                      : QString());
        return labels;
    }

    // Signs the demo in as `email` and the program's session with the team profile its answer names.
    void signInAs(const QString &email)
    {
        // Two sides have to agree on who is signed in: this call switches the demo server, and
        // setting the session at the end switches the program. With one of them left out, the page
        // would ask as one account and be answered as another.
        const Result<ApiResponse> answer = m_world->demo->signInAs(email);
        QVERIFY(answer.isOk());
        const QJsonValue staffId = answer.value().one("user").value("staff_id");
        AuthSession session = demoSession(answer.value().one("user").value("id").toString());
        // The answer may carry no text here, which is how an account without a team profile looks.
        // The session's staff id is then left as demoSession made it.
        if (staffId.isString())
            session.user.staffId = staffId.toString();
        m_container->read(widgetSessionForTest.notifier()).set(session);
    }

private Q_SLOTS:
    // Turned off before a test so that visibility checks and pictures don't catch an overlay
    // halfway through its movement. The switch is static and outlives the test, so cleanup turns
    // it back on.
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        // The window goes first because its widgets use the container, and the container goes
        // before the world whose overrides it was built with. Tests that open nothing pass through
        // here too: resetting an empty pointer does nothing.
        m_window.reset();
        m_container.reset();
        m_world.reset();
        AppMotion::setEnabled(true);
    }

    // Qt Test does not run a slot whose name ends in _data as a test, so this one can serve as the
    // shared table that the other _data slots call.
    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }

    // Rows of the this-week card: the week from a given day, hours by weekday (an overnight day, a
    // 24-hour day, days off), and the first touching record marking a day even when it has hours.
    void thisWeekRows_data()
    {
        // An expected row is the date, the hours and the id of the record marking the day. "off"
        // stands for a day without hours and "-" for a day without a record.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<TimeOff>>("records");
        QTest::addColumn<QStringList>("expected");
        // Sets just the id and the two days: the rows under test are told apart by id, so the type
        // can stay at its default.
        auto leave = [](const char *id, QDate first, QDate last) {
            TimeOff record;
            record.id = QString::fromLatin1(id);
            record.firstDay = first;
            record.lastDay = last;
            return record;
        };
        // Wed 30 Dec 2026 to Tue 5 Jan 2027; Monday nights 22–06, Thursday 10–10, Friday and Saturday off.
        const QDate wednesday(2026, 12, 30);
        // Seven rows starting with today itself, crossing the end of the year. Monday's 22 to 6
        // stays on the day it starts and adds nothing to Tuesday's row.
        QTest::newRow("no time off") << wednesday << QList<TimeOff>{}
                                     << QStringList{"2026-12-30 9-17 -", "2026-12-31 10-10 -", "2027-01-01 off -",
                                                    "2027-01-02 off -", "2027-01-03 9-17 -", "2027-01-04 22-6 -",
                                                    "2027-01-05 9-17 -"};
        // Both ends of a record count as days off. Record a ends on the first day and marks that
        // row, b starts on the seventh and marks the last, and c ended the day before the week and
        // marks none.
        QTest::newRow("ends on the first day, starts on the last")
            << wednesday << QList<TimeOff>{leave("a", QDate(2026, 12, 20), wednesday), leave("b", QDate(2027, 1, 5), QDate(2027, 1, 9)),
                                           leave("c", QDate(2026, 12, 1), QDate(2026, 12, 29))}
            << QStringList{"2026-12-30 9-17 a", "2026-12-31 10-10 -", "2027-01-01 off -", "2027-01-02 off -",
                           "2027-01-03 9-17 -", "2027-01-04 22-6 -", "2027-01-05 9-17 b"};
        // Both records cover the first day, and "long" marks it because it stands first in the
        // list, though "short" fits the day more closely. Friday and Saturday are marked as well,
        // so a record shows on days without hours.
        QTest::newRow("the first touching record wins")
            << wednesday << QList<TimeOff>{leave("long", QDate(2026, 12, 1), QDate(2027, 2, 1)), leave("short", wednesday, wednesday)}
            << QStringList{"2026-12-30 9-17 long", "2026-12-31 10-10 long", "2027-01-01 off long", "2027-01-02 off long",
                           "2027-01-03 9-17 long", "2027-01-04 22-6 long", "2027-01-05 9-17 long"};
    }
    void thisWeekRows()
    {
        QFETCH(QDate, today);
        QFETCH(QList<TimeOff>, records);
        QFETCH(QStringList, expected);
        WorkSchedule week;
        week.set = true;
        // Weekdays count from 1 for Monday to 7 for Sunday, so these are Tuesday, Wednesday and
        // Sunday. Friday and Saturday are given no entry, and a missing entry is what makes a day
        // off.
        for (const int weekday : {2, 3, 7})
            week.hours.insert(weekday, DailyTimeRange{LocalTime(9, 0), LocalTime(17, 0)});
        // An end earlier than the start means the shift runs past midnight: 22 to 6 is eight
        // hours.
        week.hours.insert(1, DailyTimeRange{LocalTime(22, 0), LocalTime(6, 0)});
        // Equal start and end stand for a full 24 hours, so the row must read 10-10 and not be
        // taken for an empty day.
        week.hours.insert(4, DailyTimeRange{LocalTime(10, 0), LocalTime(10, 0)});
        QStringList rows;
        for (const ThisWeekDay &day : thisWeekDays(today, week, records)) {
            // Minutes are dropped from the text, which loses nothing here because the ranges above
            // start and end on whole hours.
            const QString hours = day.range ? QStringLiteral("%1-%2").arg(day.range->start.hour()).arg(day.range->end.hour())
                                            : QStringLiteral("off");
            rows.append(day.date.toString(Qt::ISODate) + ' ' + hours + ' ' + (day.timeOff ? day.timeOff->id : QStringLiteral("-")));
        }
        QCOMPARE(rows, expected);
    }

    // Whole hours without decimals, halves with one; in the language's digits.
    void hoursCounts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        // The input is minutes and the text is hours: 2400 / 60 gives 40 with no decimals, 2550 /
        // 60 gives 42.5. A night from 22 to 6 comes in as 480 minutes and reads 8.
        QTest::newRow("40") << "en" << 2400 << "40";
        QTest::newRow("42.5") << "en" << 2550 << "42.5";
        QTest::newRow("8 overnight") << "en" << 480 << "8";
        // 45 / 60 is 0.75, so a quarter keeps its second decimal and is not rounded to 0.8.
        QTest::newRow("a quarter") << "en" << 45 << "0.75";
        // The decimal mark changes with the language along with the digits.
        QTest::newRow("Arabic 42.5") << "ar" << 2550 << QStringLiteral("٤٢٫٥");
    }
    void hoursCounts()
    {
        QFETCH(QString, language);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(hoursCount(AppFormatters::forLanguage(language), minutes), text);
    }

    // The days line: one date and "1 day", or two dates across a month's end and their count.
    void timeOffDaysLine()
    {
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        TimeOff record;
        // The range counts both its ends: the last day of one month, then the first and second of
        // the next, makes 3 days. The first date is written short and the last in full.
        record.firstDay = QDate(2026, 11, 30);
        record.lastDay = QDate(2026, 12, 2);
        QCOMPARE(timeOffDays(texts, formatters, record),
                 formatters.details({formatters.dateShort(record.firstDay) + QStringLiteral(" – ") + formatters.date(record.lastDay),
                                     QStringLiteral("3 days")}));
        // With both days equal, the line must drop the dash and the second date, write the one
        // date in full and use the singular.
        record.lastDay = record.firstDay;
        QCOMPARE(timeOffDays(texts, formatters, record),
                 formatters.details({formatters.date(record.firstDay), QStringLiteral("1 day")}));
    }

    // A waiter on leave from five days on: the week card's hours and rows from Sunday, the
    // this-week card from today marking the days off, the record in the list with its chevron.
    void theScheduleTabOfAMemberOnLeave_data() { languages_data(); }
    void theScheduleTabOfAMemberOnLeave()
    {
        QFETCH(QString, language);
        open(language);
        // The expected values are read from the server before the page is built, so the cards are
        // compared with a separate read and not with their own data.
        const WorkSchedule schedule = scheduleOf(yousef);
        const QList<TimeOff> records = timeOffOf(yousef);
        // Without these two checks a failed read would pass for an empty schedule and no time off,
        // and the comparisons below would be made against nothing.
        QVERIFY(schedule.set);
        QVERIFY(!records.isEmpty());
        StaffScheduleTab *tab = showScheduleTab(yousef);
        QVERIFY(tab);
        const AppLocalizations &texts = AppLocalizations::of(tab);
        const AppFormatters &formatters = AppFormatters::of(tab);

        WeekScheduleCard *week = tab->weekCard();
        // The card loads by itself after the tab appears, so its rows are read once it shows
        // content.
        QTRY_COMPARE(week->asyncView()->shown(), AsyncView::Shown::content);
        QCOMPARE(week->section()->titleText()->text(), texts.staffScheduleTitle());
        QCOMPARE(week->section()->subtitleText()->text(), texts.scheduleHoursAWeek(hoursCount(formatters, schedule.weekly())));
        QVERIFY(week->editButton()->isVisible());
        QCOMPARE(week->editButton()->label(), texts.scheduleEdit());
        QCOMPARE(week->rows().size(), 7);
        // The fixed date is a Sunday and serves just to get that weekday's name in the current
        // language.
        QCOMPARE(week->rows().first()->labelText()->text(), formatters.weekday(QDate(2024, 1, 7)));
        bool overnight = false;
        for (int i = 0; i < 7; ++i) {
            // Turns a row's place into a weekday number for a week that begins on Sunday: row 0 is
            // 7, row 1 is Monday's 1, and row 6 is Saturday's 6.
            const int weekday = i == 0 ? 7 : i;
            const std::optional<DailyTimeRange> hours = schedule.on(weekday);
            const ScheduleDayRow *row = week->rows().at(i);
            // A working day reads as its range followed by its length in hours; a day missing from
            // the schedule reads as off.
            QCOMPARE(row->valueText()->text(),
                     hours ? formatters.details({hoursText(formatters, *hours),
                                                 texts.scheduleDayHours(hoursCount(formatters, hours->duration()))})
                           : texts.staffScheduleOff());
            // The next-day text exists for a shift past midnight and is null otherwise, so its
            // presence is compared in both directions.
            QCOMPARE(row->nextDayText() != nullptr, hours && hours->crossesMidnight());
            overnight = overnight || (hours && hours->crossesMidnight());
        }
        // At least one day must have run past midnight, or the loop above would have checked
        // nothing but the absence of the next-day text.
        QVERIFY(overnight);

        ThisWeekCard *thisWeek = tab->thisWeekCard();
        QTRY_COMPARE(thisWeek->asyncView()->shown(), AsyncView::Shown::content);
        QCOMPARE(thisWeek->rows().size(), 7);
        // The last argument tells the label that the day is today, which puts the word for today
        // in front. The next row passes false and is labelled as an ordinary day.
        QCOMPARE(thisWeek->rows().first()->labelText()->text(), thisWeekLabel(texts, formatters, today(), true));
        QVERIFY(thisWeek->rows().first()->labelText()->text().startsWith(texts.scheduleToday()));
        QCOMPARE(thisWeek->rows().at(1)->labelText()->text(), thisWeekLabel(texts, formatters, today().addDays(1), false));
        const QStringList badges = badgesOf(thisWeek);
        QCOMPARE(badges, expectedBadges(records));
        // Fixed expectations beside the computed ones, in case both sides were wrong together. Row
        // 0 is today, so leave starting in five days leaves row 4 empty and marks rows 5 and 6.
        QVERIFY(badges.at(4).isEmpty());
        QCOMPARE(badges.at(5), texts.staffTimeOffAnnual());
        QCOMPARE(badges.at(6), texts.staffTimeOffAnnual());
        // A day on leave shows the badge in place of its hours.
        QVERIFY(!thisWeek->rows().at(5)->valueText()->isVisible());

        // The list loads apart from the two cards, so it is waited for on its own. The tile is
        // fetched again on the next line because the waiting macro yields no value.
        QTRY_VERIFY(tileOfRecord(tab->timeOffList(), QStringLiteral("tof-yousef-annual")));
        TimeOffTile *tile = tileOfRecord(tab->timeOffList(), QStringLiteral("tof-yousef-annual"));
        QCOMPARE(tile->titleText()->text(), texts.staffTimeOffAnnual());
        QCOMPARE(tile->daysText()->text(), timeOffDays(texts, formatters, tile->timeOff()));
        // The chevron marks a row that opens the record for editing. On "My work" the same tiles
        // must have none.
        QVERIFY(tile->chevron());
        QVERIFY(tile->noteText()->isVisible());
        // The recorder is optional, and it is dereferenced just below.
        QVERIFY(tile->timeOff().recordedBy);
        QCOMPARE(tile->recordedText()->text(), texts.timeOffRecordedBy(*tile->timeOff().recordedBy));
        QVERIFY(tab->timeOffHeader()->addButton());
        QCOMPARE(tab->timeOffHeader()->subtitleText()->text(), texts.staffTimeOffUnpaidHint());
        // An empty result from the picture helper counts as a failure.
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_schedule_tab_") + language).isEmpty());
    }

    // Added from the tab, the time off marks the this-week card's days at once and joins the list;
    // edited from its row, the marks follow; removed from its sheet, they go.
    void timeOffAddedEditedAndRemovedFromTheTab()
    {
        open(QStringLiteral("en"));
        // A guarded pointer, because the writes below reload the member and could replace the tab.
        // It would then turn null and the checks would fail cleanly instead of reading a deleted
        // widget.
        QPointer<StaffScheduleTab> tab = showScheduleTab(khalid);
        QVERIFY(tab);
        const QPointer<StaffDetailsPage> page = m_window->findChild<StaffDetailsPage *>();
        QVERIFY(page);
        const AppLocalizations &texts = AppLocalizations::of(tab);
        QTRY_COMPARE(tab->thisWeekCard()->asyncView()->shown(), AsyncView::Shown::content);
        const QStringList before = badgesOf(tab->thisWeekCard());
        QCOMPARE(before, expectedBadges(timeOffOf(khalid)));
        // The days this test will mark must be free beforehand. It also means that no earlier
        // record covers tomorrow, which makes the search for the added record further down
        // unambiguous.
        QVERIFY(before.at(1).isEmpty() && before.at(2).isEmpty() && before.at(3).isEmpty());
        const QString memberPath = QStringLiteral("/staff/") + khalid;
        // The count before the write, so that the later check sees the reload and not the page's
        // first read.
        const int memberReads = m_world->app.requests("GET", memberPath);
        // After a write the card may be loading again, when its rows say nothing. The badges are
        // read once the tab exists and the card is back to content; the && in the callers keeps
        // that order.
        auto thisWeekShows = [&tab] {
            return tab && tab->thisWeekCard()->asyncView()->shown() == AsyncView::Shown::content;
        };

        pressOnWidget(tab->timeOffHeader()->addButton());
        QPointer<TimeOffForm> sheet = topContent<TimeOffForm>(m_window.get());
        QVERIFY(sheet);
        sheet->chooseType(TimeOffType::sick);
        // Tomorrow and the day after are rows 1 and 2 of the card, so row 3 must stay empty until
        // the edit below reaches it.
        sheet->chooseFirstDay(today().addDays(1));
        sheet->chooseLastDay(today().addDays(2));
        pressOnWidget(sheet->submitButton());
        // The form leaves the window once the save has gone through, so an empty list of overlays
        // is the sign to go on.
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        // The sheet's page says so.
        const AppSnackBar *said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
        QVERIFY(said);
        QCOMPARE(said->message(), texts.staffTimeOffSaved());
        // Polled because the card follows the write after a delay. Once row 1 has changed, rows 2
        // and 3 belong to the same load and can be checked at once.
        QTRY_VERIFY(thisWeekShows() && badgesOf(tab->thisWeekCard()).at(1) == texts.staffTimeOffSick());
        QCOMPARE(badgesOf(tab->thisWeekCard()).at(2), texts.staffTimeOffSick());
        QVERIFY(badgesOf(tab->thisWeekCard()).at(3).isEmpty());
        // The write reloaded the member; the tab stayed as it was, following the write itself.
        QTRY_VERIFY(m_world->app.requests("GET", memberPath) > memberReads);
        // Lets the reload of the member finish before asking whether the tab survived it. The same
        // pointer must still be the page's content: a rebuilt tab would pass the badge checks but
        // lose its state.
        settle();
        QVERIFY(tab);
        QCOMPARE(page->tabContent(), tab.data());
        // The form does not hand back the new record's id, so the record is found in the server's
        // list by its type and first day.
        std::optional<TimeOff> added;
        for (const TimeOff &record : timeOffOf(khalid)) {
            if (record.type == TimeOffType::sick && record.firstDay == today().addDays(1))
                added = record;
        }
        QVERIFY(added);

        // Its row opens the sheet from the keyboard too.
        QTRY_VERIFY(tileOfRecord(tab->timeOffList(), added->id));
        TimeOffTile *addedTile = tileOfRecord(tab->timeOffList(), added->id);
        // The key goes straight to the tile, which must take focus and open on Return as it does
        // on a click.
        addedTile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(addedTile, Qt::Key_Return);
        settle();
        sheet = topContent<TimeOffForm>(m_window.get());
        QVERIFY(sheet);
        // Shows that the sheet opened on this record: a sheet for new time off starts with today.
        QCOMPARE(sheet->firstDayField()->value(), today().addDays(1));
        // One day longer, so row 3 gets the badge that it was checked not to have after the first
        // save.
        sheet->chooseLastDay(today().addDays(3));
        pressOnWidget(sheet->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QTRY_VERIFY(thisWeekShows() && badgesOf(tab->thisWeekCard()).at(3) == texts.staffTimeOffSick());

        // The edit reloads the list, so the tile is looked up again; addedTile may no longer
        // exist.
        QTRY_VERIFY(tab && tileOfRecord(tab->timeOffList(), added->id));
        pressOnWidget(tileOfRecord(tab->timeOffList(), added->id));
        sheet = topContent<TimeOffForm>(m_window.get());
        QVERIFY(sheet);
        pressOnWidget(sheet->deleteControl());
        // Remove does not delete at once but opens a question over the form. The top route must
        // therefore hold something other than the form before its button is pressed.
        AppOverlayRoute *question = topRoute(m_window.get());
        QVERIFY(question && question->content() != sheet);
        pressOnWidget(buttonReading(question, texts.staffTimeOffRemove()));
        // One confirmation has to close both the question and the form beneath it.
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
        QVERIFY(said);
        QCOMPARE(said->message(), texts.staffTimeOffRemoved());
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/time-off/") + added->id), 1);
        // The whole row of badges must be back to what it was at the start, not just the three
        // days touched here.
        QTRY_VERIFY(thisWeekShows() && badgesOf(tab->thisWeekCard()) == before);
        QTRY_VERIFY(tab && !tileOfRecord(tab->timeOffList(), added->id));
    }

    // A sign-in with a team profile: its own week (no edit), today's week, its time off and its pay
    // slips, a slip opening the member's own slip page; pictured.
    void myWorkWithATeamProfile_data() { languages_data(); }
    void myWorkWithATeamProfile()
    {
        QFETCH(QString, language);
        open(language);
        // Read as the owner, before the member's own sign-in (which may not read others' schedules).
        const WorkSchedule schedule = scheduleOf(khalid);
        QVERIFY(schedule.set);
        // Must come before the page is built, so that its first requests already go out as the
        // member.
        signInAs(QStringLiteral("sales@velmoraevents.com"));
        auto *page = new MyWorkPage(m_window.get());
        m_column->addWidget(page);
        settle();
        const AppLocalizations &texts = AppLocalizations::of(page);
        const AppFormatters &formatters = AppFormatters::of(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), texts.shellMyWork());
        QCOMPARE(page->pageHeader()->subtitleText()->text(), texts.myWorkSubtitle());
        // The page shows either the single card or the member's own cards, so one is null exactly
        // where the other is expected.
        QVERIFY(!page->unlinkedCard());
        QVERIFY(page->weekCard());

        QTRY_COMPARE(page->weekCard()->asyncView()->shown(), AsyncView::Shown::content);
        QCOMPARE(page->weekCard()->section()->titleText()->text(), texts.scheduleMyWeek());
        QCOMPARE(page->weekCard()->section()->subtitleText()->text(),
                 texts.scheduleHoursAWeek(hoursCount(formatters, schedule.weekly())));
        // The button is there but hidden, unlike on the tab, where the same card shows it.
        QVERIFY(!page->weekCard()->editButton()->isVisible());
        QTRY_COMPARE(page->thisWeekCard()->asyncView()->shown(), AsyncView::Shown::content);
        QCOMPARE(page->thisWeekCard()->rows().size(), 7);
        QTRY_COMPARE(page->timeOffView()->shown(), AsyncView::Shown::content);
        // Holds whether or not the demo data has time off for this member: the text saying there
        // is none shows exactly when there are no tiles.
        QCOMPARE(page->timeOffTiles().isEmpty(), page->noTimeOffText()->isVisible());
        for (TimeOffTile *tile : page->timeOffTiles())
            QVERIFY(!tile->chevron());
        // The page must use the member's own endpoint and not the general list. The zero below
        // counts the test's requests as well, so a call to timeOffOf in this test could break it.
        QVERIFY(m_world->app.requests("GET", QStringLiteral("/me/time-off")) >= 1);
        QCOMPARE(m_world->app.requests("GET", QStringLiteral("/time-off")), 0);

        QTRY_VERIFY(!myPayslipTiles(page).isEmpty());
        // The slips are all the member's own, so a tile must not name whose it is.
        for (const PayslipTile *tile : myPayslipTiles(page))
            QVERIFY(!tile->showsMember());
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("my_work_") + language).isEmpty());

        // Copied before the press, because the page and its tiles are deleted below while the id
        // is still needed.
        const QString id = myPayslipTiles(page).first()->summary().id;
        pressOnWidget(myPayslipTiles(page).first());
        // The press is checked by the route it asks for; the slip page itself is then built by
        // hand from the same id.
        QCOMPARE(m_world->app.visited->last(), Routes::myPayslip(id));
        // Removes the page from the column to make room for the slip. Pointers to its tiles are
        // invalid from here on.
        delete page;
        // The flag makes the page read the slip as the signed-in member's own, which the request
        // count below confirms by its path.
        auto *slip = new PayslipPage(id, true, m_window.get());
        m_column->addWidget(slip);
        QTRY_COMPARE(slip->view()->shown(), AsyncView::Shown::content);
        QCOMPARE(m_world->app.requests("GET", QStringLiteral("/me/payslips/") + id), 1);
    }

    // A sign-in linked to no team profile sees one card and asks none of the member's endpoints.
    void myWorkWithoutATeamProfile_data() { languages_data(); }
    void myWorkWithoutATeamProfile()
    {
        QFETCH(QString, language);
        open(language, 900, 600);
        // The demo answer for this account names no staff id, so the session is left without a
        // team profile.
        signInAs(QStringLiteral("demo@velmoraevents.com"));
        auto *page = new MyWorkPage(m_window.get());
        m_column->addWidget(page);
        settle();
        const AppLocalizations &texts = AppLocalizations::of(page);
        QVERIFY(page->unlinkedCard());
        QCOMPARE(page->unlinkedCard()->view()->titleText()->text(), texts.myWorkUnlinked());
        QCOMPARE(page->unlinkedCard()->view()->messageText()->text(), texts.myWorkUnlinkedMessage());
        QCOMPARE(page->pageHeader()->titleText()->text(), texts.shellMyWork());
        // Either way of showing no subtitle is accepted: a hidden text or a visible but empty one.
        QVERIFY(!page->pageHeader()->subtitleText()->isVisible() || page->pageHeader()->subtitleText()->text().isEmpty());
        // The cards must not exist at all. Hidden ones could still load and send the requests that
        // are counted below.
        QVERIFY(!page->weekCard());
        QVERIFY(!page->payslips());
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("my_work_unlinked_") + language).isEmpty());
        // A request sent late would slip past a count taken at once, so some time is given before
        // the zeros are checked.
        QTest::qWait(50);
        for (const QString &path : {QStringLiteral("/me/schedule"), QStringLiteral("/me/time-off"), QStringLiteral("/me/payslips")})
            QCOMPARE(m_world->app.requests("GET", path), 0);

        // Nobody signed in: nothing at all.
        m_container->read(widgetSessionForTest.notifier()).set(std::nullopt);
        settle();
        QVERIFY(!page->unlinkedCard());
        QCOMPARE(page->pageHeader()->titleText()->text(), QString());
    }
};

// The class is declared with Q_OBJECT in a source file, so its generated moc code has to be
// included here, after the class is complete.
VELMORA_TEST_CLASS(StaffScheduleTest)
#include "staff_schedule_test.moc"

// The events page, the event page and its sheets against the demo backend, driven as a member
// would: the tabs hold the right events; on today's event a checklist line is ticked, stock used is
// recorded, the team notes are edited and a member on leave is put on the crew with the warning
// shown; on an evening event run-sheet lines are added across midnight. Pictures of the page and
// each sheet in English and Arabic at 1280 and 899 pixels.

#include "shared/widgets/widget_world.h"
#include "features/events/presentation/event_card.h"
#include "features/events/presentation/event_details_page.h"
#include "features/events/presentation/event_labels.h"
#include "features/staff/presentation/widgets/crew_warning_badges.h"
#include "features/events/presentation/event_state.h"
#include "features/events/presentation/events_page.h"
#include "features/events/presentation/widgets/event_forms.h"
#include "features/events/presentation/widgets/run_sheet_editor.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_tone.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

// QTest carries table values through Qt's meta-type system, and these types appear as columns in
// the _data functions below. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(velmora::EventTab)
Q_DECLARE_METATYPE(velmora::WallClock)
Q_DECLARE_METATYPE(velmora::LocalTime)
Q_DECLARE_METATYPE(std::optional<QDate>)
Q_DECLARE_METATYPE(QList<velmora::EventStage>)

namespace {

const QString yousef = QStringLiteral("stf-palace-yousef"); // on leave over the Al-Dossari wedding
const QString dossari = QStringLiteral("bkg-dossari-wedding");

void clickOn(QWidget *widget)
{
    // Checks that the widget exists, is visible and is enabled before any click is sent. The
    // failure text names the widget, or says there was none.
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    // Sends a real mouse click to the middle of the widget, in its own coordinates, then settles
    // so that what the click started has a chance to run before the caller looks.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

QList<EventSummary> summariesOf(EventsPage *page)
{
    QList<EventSummary> summaries;
    // Reads the cards the list is showing, in list order. An item's view may be the card itself or
    // a wrapper around it, and an item without a view or a card is left out, so the result can be
    // shorter than itemCount.
    for (int i = 0; i < page->list()->itemCount(); ++i) {
        QWidget *view = page->list()->itemView(i);
        auto *card = qobject_cast<EventCard *>(view);
        if (!card && view)
            card = view->findChild<EventCard *>();
        if (card)
            summaries.append(card->summary());
    }
    return summaries;
}

EventCard *cardOf(EventsPage *page, const QString &id)
{
    // Searches the whole page by event id and gives null when no card shows that event, which the
    // caller has to check.
    for (EventCard *card : page->findChildren<EventCard *>()) {
        if (card->summary().id == id)
            return card;
    }
    return nullptr;
}

void setField(AppTextField *field, const QString &text)
{
    QWidget *editor = field->editor();
    editor->setFocus();
    // A single-line field has a line edit, and otherwise the text edit is used. Everything is
    // selected first, so the typed text replaces the old content instead of being added to it. The
    // text arrives as key presses, the way a member enters it.
    if (field->lineEdit())
        field->lineEdit()->selectAll();
    else
        field->textEdit()->selectAll();
    typeText(editor, text);
}

} // namespace

// Drives the event pages and sheets through real clicks and typing, with a demo world behind them.
// openWorld builds the world, the provider container on its overrides and a window on the
// container. showEventsPage and showEvent then put a page into the window's column, and openedForm
// finds the sheet lying over it. Checks on plain rules, such as filters, labels and call times,
// need no window and skip openWorld. The longer walks run once per language and save pictures on
// the way. Loading is asynchronous, so they wait with the QTRY macros before they read a page's
// details.
class EventPagesTest : public QObject {
    Q_OBJECT
private:
    void openWorld(const QString &language, int width = 1280, int height = 900)
    {
        m_language = language;
        // The afternoon in the venues' zone, whatever the hour of the run: today's live event is
        // today's there.
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Riyadh"))).date();
        // Takes the date in Riyadh, not in UTC or on the running machine. At 22:30 UTC on the 14th
        // it is already 01:30 on the 15th there, so the 15th is used. The clock is then set to
        // 11:00 UTC, which is 14:00 in Riyadh on that same date.
        m_world = std::make_unique<WidgetWorld>(language, QDateTime(today, QTime(11, 0), Qt::UTC));
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        // Each step needs the one before it: the container takes the world's overrides, and the
        // window is made for the container. cleanup lets them go in the opposite order.
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    EventsPage *showEventsPage()
    {
        auto *page = new EventsPage(m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    void showTab(EventsPage *page, int index)
    {
        // The tabs by index are today (0), upcoming (1) and past (2).
        clickOn(page->tabBar()->tabAt(index));
        // Waits until the list is neither loading nor appending a further page, because
        // summariesOf reads just the items that are there at that moment.
        QTRY_VERIFY(page->list()->shown() != PagedListView::Shown::loading && !page->list()->isAppending());
        settle();
    }

    EventDetailsPage *showEvent(const QString &id)
    {
        // Empties the column before the next page goes in. takeAt hands over the layout item but
        // does not dispose of its widget, so the widget is given to deleteLater and the item is
        // deleted here.
        while (QLayoutItem *item = m_column->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        settle();
        auto *page = new EventDetailsPage(id, m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    template <typename Form>
    Form *openedForm()
    {
        // Looks at the sheet opened last over the window. The result is null both when no sheet is
        // open and when the top one is of another type, so callers verify it before use.
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        return routes.isEmpty() ? nullptr : qobject_cast<Form *>(routes.last()->content());
    }

    // Pictures at the wide and the narrow width; the window keeps the wide one after.
    void pictures(const QString &name)
    {
        for (int width : {1280, 899}) {
            m_window->resize(width, 900);
            settle();
            // Checks that a picture was written and does not compare it with an earlier one. The
            // name is filled in two steps, the strings first and the number after, giving for
            // example events_today_en_1280.
            QVERIFY(!savePngIn(QStringLiteral("events"), m_window.get(),
                               QStringLiteral("%1_%2_%3").arg(name, m_language).arg(width))
                         .isEmpty());
        }
        // The tests go on clicking after their pictures, so the window returns to the width
        // openWorld gives it by default.
        m_window->resize(1280, 900);
        settle();
    }

    QString todaysLiveEvent()
    {
        EventsPage *page = showEventsPage();
        showTab(page, 0);
        // Gives the id of the first live event on the today tab, or an empty string when there is
        // none. The events page stays in the column until showEvent clears it.
        for (const EventSummary &summary : summariesOf(page)) {
            if (summary.stage == EventStage::live)
                return summary.id;
        }
        return {};
    }

    static void languages()
    {
        // The one-column table shared by the tests that run in both languages; their _data
        // functions just call it.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }

private Q_SLOTS:
    void cleanup()
    {
        // The window goes first because its widgets use the container, and the container was built
        // from the world. m_column is the window's layout and goes with it; openWorld sets the
        // pointer again. Tests that opened no world have nothing to reset here.
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    // The days a shift's time off is asked for: a shift past midnight reaches the next date, one
    // ending exactly at midnight stays on its first date.
    void theLeaveDaysOfAShift_data()
    {
        QTest::addColumn<WallClock>("start");
        QTest::addColumn<WallClock>("end");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate day(2026, 12, 21);
        // Four shapes of shift, two of them either side of the boundary. Ending at 00:00 keeps
        // 22:00 to midnight on the 21st alone, while ending at 00:01 brings in the 22nd as well.
        QTest::newRow("past midnight") << WallClock(day, QTime(22, 0)) << WallClock(day.addDays(1), QTime(2, 0)) << day
                                       << day.addDays(1);
        QTest::newRow("to midnight") << WallClock(day, QTime(22, 0)) << WallClock(day.addDays(1)) << day << day;
        QTest::newRow("one minute past") << WallClock(day, QTime(22, 0)) << WallClock(day.addDays(1), QTime(0, 1))
                                         << day << day.addDays(1);
        QTest::newRow("in the day") << WallClock(day, QTime(9, 0)) << WallClock(day, QTime(17, 0)) << day << day;
    }
    void theLeaveDaysOfAShift()
    {
        QFETCH(WallClock, start);
        QFETCH(WallClock, end);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The result is a pair of dates, both included, so a shift within one day gives the same
        // date twice.
        QCOMPARE(shiftLeaveDays(WallClockSpan{start, end}), std::make_tuple(from, to));
    }

    // A new crew place is called two hours before the event, but never before the plan starts:
    // what the sheet proposes is what the rules accept.
    void theProposedCallTime_data()
    {
        QTest::addColumn<QTime>("planStart");
        QTest::addColumn<QTime>("eventStart");
        QTest::addColumn<LocalTime>("call");
        // Two hours before 19:00 is 17:00. A plan from 16:00 leaves that as it is, a plan from
        // 18:00 moves the call up to 18:00, and a plan from exactly 17:00 tests the equal case.
        QTest::newRow("plan earlier") << QTime(16, 0) << QTime(19, 0) << LocalTime(17, 0);
        QTest::newRow("plan later") << QTime(18, 0) << QTime(19, 0) << LocalTime(18, 0);
        QTest::newRow("plan at it") << QTime(17, 0) << QTime(19, 0) << LocalTime(17, 0);
    }
    void theProposedCallTime()
    {
        QFETCH(QTime, planStart);
        QFETCH(QTime, eventStart);
        QFETCH(LocalTime, call);
        const QDate day(2026, 12, 21);
        EventDetails details;
        // Just the window and the plan are filled in, as the proposal depends on those two. The
        // plan runs to midnight at the end of the day, an hour after the event.
        details.summary.window = EventWindow{day, DailyTimeRange{LocalTime::fromQTime(eventStart), LocalTime(23, 0)}};
        details.plan = WallClockSpan{WallClock(day, planStart), WallClock(day.addDays(1))};
        QCOMPARE(defaultCallTime(details), call);
        CrewInput input;
        input.staffId = QStringLiteral("stf-1");
        input.position = QStringLiteral("2");
        // The proposal is a time without a date; placeInPlan gives it the date on which it falls
        // within the plan. validate returns nothing when it accepts the input, so the proposed
        // time must pass the same rules as one a member picks.
        input.callAt = placeInPlan(details.plan, call);
        QVERIFY(!input.validate(details.plan, details.summary.window));
    }

    // A run-sheet line whose owner has left the team keeps that owner, named as the run sheet
    // names them, and is saved with the owner unchanged.
    void aFormerOwnerStaysNamed()
    {
        openWorld(QStringLiteral("en"));
        const QDate day(2026, 12, 21);
        // The details are built by hand, so the owner's id and name reach the editor through the
        // run-sheet line itself.
        EventDetails details;
        details.summary.id = QStringLiteral("evt-1");
        details.summary.venueId = QStringLiteral("ven-palace");
        details.summary.window = EventWindow{day, DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)}};
        details.plan = WallClockSpan{WallClock(day, QTime(17, 0)), WallClock(day.addDays(1))};
        RunSheetItem line;
        line.id = QStringLiteral("rs-1");
        line.scheduledAt = WallClock(day, QTime(19, 0));
        line.title = QStringLiteral("Doors open");
        line.ownerStaffId = QStringLiteral("stf-gone");
        line.ownerName = QStringLiteral("Sami Bakr");
        details.runSheet = {line};
        auto *editor = new RunSheetEditor(details, m_window.get());
        m_column->addWidget(editor);
        settle();
        RunSheetRow *row = editor->rows().first();
        // The options are asked for per row, and this row must still offer its present owner, or
        // opening and saving the sheet would lose them. An empty id is a choice too, labelled as
        // no one.
        QVERIFY(editor->ownerOptions(row).contains(QStringLiteral("stf-gone")));
        QCOMPARE(editor->ownerLabel(QStringLiteral("stf-gone")), QStringLiteral("Sami Bakr"));
        QCOMPARE(editor->ownerLabel(QString()), QStringLiteral("No one yet"));
        // Nothing was edited, so the entry must come back as it went in: the same owner, and the
        // same date and time even though the row shows a time without its date.
        QCOMPARE(editor->entries().first().ownerStaffId, std::optional<QString>(QStringLiteral("stf-gone")));
        QCOMPARE(editor->entries().first().scheduledAt, WallClock(day, QTime(19, 0)));
        // A new line starts at the last line's time; with no line, at the event's start.
        QCOMPARE(editor->addLine()->time(), LocalTime(19, 0));
    }

    // What each tab asks for: days, stages in their order, the venue and the trimmed search.
    void theTabFilters_data()
    {
        QTest::addColumn<EventTab>("tab");
        QTest::addColumn<std::optional<QDate>>("from");
        QTest::addColumn<std::optional<QDate>>("to");
        QTest::addColumn<QList<EventStage>>("stages");
        const QDate today(2026, 12, 15);
        // Today is bounded on both sides by the same date, upcoming has a start but no end, and
        // past has no dates at all. Past goes by stage alone, which is how a future event that was
        // cancelled comes to be listed there.
        QTest::newRow("today") << EventTab::today << std::optional<QDate>(today) << std::optional<QDate>(today)
                               << QList<EventStage>{EventStage::upcoming, EventStage::live, EventStage::done};
        QTest::newRow("upcoming") << EventTab::upcoming << std::optional<QDate>(today) << std::optional<QDate>()
                                  << QList<EventStage>{EventStage::upcoming, EventStage::live};
        QTest::newRow("past") << EventTab::past << std::optional<QDate>() << std::optional<QDate>()
                              << QList<EventStage>{EventStage::done, EventStage::cancelled};
    }
    void theTabFilters()
    {
        QFETCH(EventTab, tab);
        QFETCH(std::optional<QDate>, from);
        QFETCH(std::optional<QDate>, to);
        QFETCH(QList<EventStage>, stages);
        // The spaces around the search are cut, so "  BK-1 " is asked for as "BK-1".
        const EventFilter filter = eventTabFilter(tab, QDate(2026, 12, 15), QStringLiteral("ven-palace"), QStringLiteral("  BK-1 "));
        QCOMPARE(filter.from, from);
        QCOMPARE(filter.to, to);
        QCOMPARE(filter.stages, stages);
        QCOMPARE(filter.venueId, std::optional<QString>(QStringLiteral("ven-palace")));
        QCOMPARE(filter.search, std::optional<QString>(QStringLiteral("BK-1")));
        // With no venue chosen and a search of spaces, both parts are left out of the filter, not
        // sent as empty strings.
        const EventFilter all = eventTabFilter(tab, QDate(2026, 12, 15), std::nullopt, QStringLiteral("   "));
        QVERIFY(!all.venueId);
        QVERIFY(!all.search);
    }

    // The stage names and tones in both languages; an unknown stage keeps the server's name.
    void theStageLabels()
    {
        // The texts are looked up directly for each language, so this test needs neither a window
        // nor a world.
        const AppLocalizations &en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const AppLocalizations &ar = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
        const VelmoraKitLocalizations &kitEn = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en")));
        const VelmoraKitLocalizations &kitAr = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar")));
        QCOMPARE(EventLabels::eventStage(en, kitEn, EventStage::live), QStringLiteral("Live now"));
        QCOMPARE(EventLabels::eventStage(ar, kitAr, EventStage::cancelled), QStringLiteral("ملغاة"));
        // For an unknown stage the server's name is shown trimmed. Without such a name, as in the
        // Arabic check that follows, a general word for unknown takes its place.
        QCOMPARE(EventLabels::eventStage(en, kitEn, EventStage::unknown, QStringLiteral(" Postponed ")),
                 QStringLiteral("Postponed"));
        QCOMPARE(EventLabels::eventStage(ar, kitAr, EventStage::unknown, std::nullopt), QStringLiteral("غير معروف"));
        QCOMPARE(EventLabels::checklistPhase(ar, kitAr, ChecklistPhase::dayOf), QStringLiteral("في يوم المناسبة"));
        QCOMPARE(EventStageStyle::tone(EventStage::upcoming), AppTone::brand);
        QCOMPARE(EventStageStyle::tone(EventStage::live), AppTone::success);
        QCOMPARE(EventStageStyle::tone(EventStage::done), AppTone::neutral);
        QCOMPARE(EventStageStyle::tone(EventStage::cancelled), AppTone::error);
        QCOMPARE(EventStageStyle::tone(EventStage::unknown), AppTone::neutral);
        // A new checklist line is offered the phase that fits the event's stage: before for an
        // upcoming event, the day itself for a live one, after for a cancelled one.
        QCOMPARE(ChecklistItemForm::initialPhase(EventStage::upcoming), ChecklistPhase::before);
        QCOMPARE(ChecklistItemForm::initialPhase(EventStage::live), ChecklistPhase::dayOf);
        QCOMPARE(ChecklistItemForm::initialPhase(EventStage::cancelled), ChecklistPhase::after);
        QCOMPARE(en.eventCrewCount(0, QStringLiteral("0")), QStringLiteral("No crew yet"));
        // The count goes in twice, as a number that picks the plural form and as text already
        // written in the language's digits. Arabic has a form of its own for two that shows no
        // digit, while eleven shows the digits it was given.
        QCOMPARE(ar.eventCrewCount(2, QStringLiteral("٢")), QStringLiteral("فردان في الطاقم"));
        QCOMPARE(ar.eventCrewCount(11, QStringLiteral("١١")), QStringLiteral("١١ فردًا في الطاقم"));
    }

    // Today lists today's events (the live one among them), Upcoming the coming and running ones
    // from today, Past the done and cancelled ones; a search without matches says so.
    void theTabsHoldTheRightEvents_data() { languages(); }
    void theTabsHoldTheRightEvents()
    {
        QFETCH(QString, language);
        openWorld(language);
        EventsPage *page = showEventsPage();
        QCOMPARE(page->tabBar()->selectedIndex(), 1); // opens on Upcoming
        // Read from the container's clock, which the page also runs on, not from the machine's
        // clock.
        const QDate today = m_container->read(clockProvider)->today();

        showTab(page, 0);
        const QList<EventSummary> todays = summariesOf(page);
        QVERIFY(!todays.isEmpty());
        // Being dated today is not enough: at least one of the events must be running, since
        // todaysLiveEvent and the tests built on it depend on one.
        bool live = false;
        for (const EventSummary &summary : todays) {
            QCOMPARE(summary.window.date, today);
            QVERIFY(summary.stage != EventStage::cancelled);
            live = live || summary.stage == EventStage::live;
        }
        QVERIFY(live);
        pictures(QStringLiteral("events_today"));

        showTab(page, 1);
        const QList<EventSummary> upcoming = summariesOf(page);
        QVERIFY(!upcoming.isEmpty());
        for (const EventSummary &summary : upcoming) {
            QVERIFY(summary.window.date >= today);
            QVERIFY(summary.stage == EventStage::upcoming || summary.stage == EventStage::live);
        }
        // A cancelled card has no readiness; an open one without crew is warned.
        pictures(QStringLiteral("events_upcoming"));

        showTab(page, 2);
        const QList<EventSummary> past = summariesOf(page);
        QVERIFY(!past.isEmpty());
        // Remembers whether a cancelled event was met. Without it the card checks inside the loop
        // could be skipped altogether and the test would still pass.
        bool cancelled = false;
        for (const EventSummary &summary : past) {
            QVERIFY(summary.stage == EventStage::done || summary.stage == EventStage::cancelled);
            // A future event cancelled after its deposit is past too; a done one is behind us.
            if (summary.stage == EventStage::done)
                QVERIFY(summary.window.date <= today);
            if (summary.stage == EventStage::cancelled) {
                cancelled = true;
                EventCard *card = cardOf(page, summary.id);
                QVERIFY(card);
                QVERIFY(!card->progressBar());
                QVERIFY(!card->crewWarned());
            }
        }
        QVERIFY(cancelled);
        pictures(QStringLiteral("events_past"));

        page->searchField()->lineEdit()->setFocus();
        // Typed while the past tab is showing. The list needs some time to ask again, so the empty
        // state is waited for and not read at once.
        typeText(page->searchField()->lineEdit(), QStringLiteral("zzzz"));
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
    }

    // Today's event from its page: its cards in the narrow order, a checklist line ticked, stock
    // used recorded, the team notes edited, a member on leave put on the crew with the warning.
    void runningTodaysEvent_data() { languages(); }
    void runningTodaysEvent()
    {
        QFETCH(QString, language);
        const bool arabic = language == QStringLiteral("ar");
        openWorld(language);
        const QString id = todaysLiveEvent();
        QVERIFY(!id.isEmpty());
        EventDetailsPage *page = showEvent(id);
        // The page opens before its event has loaded. Everything below reads details, so this wait
        // has to come first.
        QTRY_VERIFY(page->details().has_value());
        QCOMPARE(page->details()->summary.stage, EventStage::live);
        QVERIFY(page->newTaskButton());
        QVERIFY(page->stockButton());
        QVERIFY(page->bookingButton());
        pictures(QStringLiteral("event_page"));
        // pictures has put the window back to 1280, so the narrow width is set again to check the
        // card order and the single column.
        m_window->resize(899, 900);
        settle();
        QStringList narrow{"overview", "crew", "runSheet", "checklist", "tasks"};
        // The equipment card is expected just when the event has equipment, and it then stands
        // between the tasks and the stock used. The expected list is built from the event's
        // details, so it holds for an event with or without it.
        if (!page->details()->equipment.isEmpty())
            narrow.append(QStringLiteral("equipment"));
        narrow.append(QStringLiteral("usage"));
        QCOMPARE(page->cardOrder(), narrow);
        QVERIFY(!page->layoutView()->isTwoColumns());
        m_window->resize(1280, 900);
        settle();
        QVERIFY(page->layoutView()->isTwoColumns());

        // Ticking a checklist line.
        EventChecklistRow *open = nullptr;
        // There is no break, so the last visible line not yet done is the one ticked. Lines
        // already done are passed over, because clicking one would untick it.
        for (EventChecklistRow *row : page->findChildren<EventChecklistRow *>()) {
            if (!row->item().isDone && row->isVisible())
                open = row;
        }
        QVERIFY(open);
        const QString ticked = open->item().id;
        clickOn(open->checkBox());
        // QTRY_VERIFY evaluates the whole expression again at every attempt, so the lambda reads
        // the page's current details each time. The line is followed by its id, not by the row
        // that was clicked.
        QTRY_VERIFY([&] {
            for (const ChecklistItem &item : page->details()->checklist) {
                if (item.id == ticked)
                    return item.isDone;
            }
            return false;
        }());

        // Recording stock used.
        const qsizetype usedBefore = page->details()->stockUsed.size();
        clickOn(page->stockButton());
        auto *stock = openedForm<StockUseForm>();
        QVERIFY(stock);
        // The items load after the sheet has opened. Submitting before that would test an empty
        // sheet still loading, not a member who chose nothing.
        QTRY_VERIFY(!stock->itemOptions().isEmpty());
        clickOn(stock->submitButton());
        QTRY_VERIFY(!stock->errorBanner()->message().isEmpty()); // no item chosen: nothing sent
        // Picks the item with the most on hand, so that 2.5 can be taken from it without naming a
        // certain item of the demo data.
        StockItem fullest = stock->items().first();
        for (const StockItem &item : stock->items()) {
            if (item.onHand > fullest.onHand)
                fullest = item;
        }
        QVERIFY(fullest.onHand >= 2.5);
        stock->chooseItem(fullest.id);
        setField(stock->quantityField(), QStringLiteral("2.5"));
        setField(stock->noteField(), QStringLiteral("Opened for the welcome table"));
        pictures(QStringLiteral("stock_sheet"));
        // A QPointer turns null once the form is destroyed, which happens when the sheet closes.
        // The message below can then read the banner, the quantity and its error if the sheet is
        // still there, and is empty if it has gone.
        const QPointer<StockUseForm> stockShown(stock);
        clickOn(stock->submitButton());
        QTRY_VERIFY2(AppOverlayRoute::openIn(m_window.get()).isEmpty(),
                     qPrintable(stockShown ? stockShown->errorBanner()->message() + QLatin1Char('|') +
                                                 stockShown->quantityField()->text() + QLatin1Char('|') +
                                                 stockShown->quantityField()->error()
                                           : QString()));
        QVERIFY(AppSnackBar::shownOn(page));
        QCOMPARE(AppSnackBar::shownOn(page)->message(),
                 arabic ? QStringLiteral("تم تسجيل الاستهلاك.") : QStringLiteral("Stock use recorded."));
        // The sheet closes before the page is sure to have the new details, so the longer list is
        // waited for. The new line is then found by its quantity, not by its place; 2.5 is exact
        // in binary, so == is enough.
        QTRY_COMPARE(page->details()->stockUsed.size(), usedBefore + 1);
        QVERIFY(std::any_of(page->details()->stockUsed.cbegin(), page->details()->stockUsed.cend(),
                            [](const StockUse &use) { return use.quantity == 2.5; }));

        // Editing the team notes.
        fireAndForget(showEventNotesForm(page, *page->details()), "the notes sheet");
        // The sheet was started without waiting for its result, because the test has to fill it in
        // while it is open. Settling gives it time to appear before openedForm looks for it.
        settle();
        auto *notes = openedForm<EventNotesForm>();
        QVERIFY(notes);
        setField(notes->notesField(), QStringLiteral("Side gate for the caterers"));
        pictures(QStringLiteral("notes_sheet"));
        clickOn(notes->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QTRY_COMPARE(page->details()->notes, std::optional<QString>(QStringLiteral("Side gate for the caterers")));

        // A checklist line added on the day itself.
        fireAndForget(showChecklistItemForm(page, *page->details()), "the checklist sheet");
        settle();
        auto *line = openedForm<ChecklistItemForm>();
        QVERIFY(line);
        // The event is live, so the sheet proposes the phase of the day itself, as
        // ChecklistItemForm::initialPhase does for that stage.
        QCOMPARE(line->phase(), ChecklistPhase::dayOf);
        clickOn(line->submitButton());
        // An empty title is marked on the field and the sheet stays open. Typing a title clears
        // the mark straight away, before the next submit.
        QTRY_VERIFY(!line->titleField()->error().isEmpty());
        setField(line->titleField(), QStringLiteral("Name cards on the tables"));
        QVERIFY(line->titleField()->error().isEmpty());
        pictures(QStringLiteral("checklist_sheet"));
        clickOn(line->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QTRY_VERIFY(std::any_of(page->details()->checklist.cbegin(), page->details()->checklist.cend(),
                                [](const ChecklistItem &item) { return item.title == "Name cards on the tables"; }));

        pictures(QStringLiteral("event_page_after"));
    }

    // A member on leave over the event, put on its crew: marked in the list and warned once
    // chosen, saved all the same; the call time proposed is one the rules accept.
    void crewWithALeaveWarning_data() { languages(); }
    void crewWithALeaveWarning()
    {
        QFETCH(QString, language);
        const bool arabic = language == QStringLiteral("ar");
        openWorld(language);
        EventDetailsPage *page = showEvent(dossari);
        QTRY_VERIFY(page->details().has_value());
        // The starting crew holds the first waiter: off the crew first, to be put back.
        std::optional<CrewAssignment> onCrew;
        // Takes a copy of the member's place if there is one. Whether the member is already on
        // this crew depends on the demo data, and the test works in both cases.
        for (const CrewAssignment &member : page->details()->crew) {
            if (member.staffId == yousef)
                onCrew = member;
        }
        if (onCrew) {
            // The removal goes through the actions provider, not through the page's buttons. The
            // page must have taken up the change before the sheet opens, because members already
            // on the crew are not offered there.
            QCoro::Task<Outcome<EventDetails>> removing =
                m_container->read(eventActionsProvider.notifier()).removeCrew(*page->details(), *onCrew);
            fireAndForget(std::move(removing), "taking the waiter off");
            QTRY_VERIFY(std::none_of(page->details()->crew.cbegin(), page->details()->crew.cend(),
                                     [](const CrewAssignment &member) { return member.staffId == yousef; }));
        }
        fireAndForget(showCrewForm(page, *page->details()), "the crew sheet");
        settle();
        auto *crew = openedForm<CrewForm>();
        QVERIFY(crew);
        // A copy of the details as they were when the sheet opened, so the checks on the proposed
        // time and the offered members do not shift if the page loads again.
        const EventDetails details = *page->details();
        // The proposed call may be the very start of the plan but must come before the event ends.
        QVERIFY(crew->input().callAt >= details.plan.start);
        QVERIFY(crew->input().callAt < details.summary.window.end());
        QTRY_VERIFY(crew->memberOptions().contains(yousef));
        for (const CrewAssignment &member : details.crew)
            QVERIFY(!crew->memberOptions().contains(member.staffId));
        // The leave mark can arrive later than the member's name, so it is waited for separately.
        // It shows in the list before anyone is chosen; the badges below the choice follow once
        // the member is picked.
        QTRY_VERIFY(crew->memberLabel(yousef).contains(arabic ? QStringLiteral("في إجازة") : QStringLiteral("On leave")));
        crew->chooseMember(yousef);
        QTRY_VERIFY(crew->warnings().contains(CrewWarning::onLeave));
        QVERIFY(crew->warningBadges()->isVisible());
        QVERIFY(crew->input().position.has_value()); // the member's own job proposed
        pictures(QStringLiteral("crew_sheet"));
        clickOn(crew->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QCOMPARE(AppSnackBar::shownOn(page)->message(),
                 arabic ? QStringLiteral("تم تحديث الطاقم.") : QStringLiteral("Crew updated."));
        // The warning does not stop the save. It comes back from the server with the saved place,
        // so the page goes on showing it after the sheet has closed.
        QTRY_VERIFY(std::any_of(page->details()->crew.cbegin(), page->details()->crew.cend(),
                                [](const CrewAssignment &member) {
                                    return member.staffId == yousef && member.warnings.contains(CrewWarning::onLeave);
                                }));
        pictures(QStringLiteral("event_page_crew"));
    }

    // An evening event's run sheet: lines at 23:30 and 00:30 are placed on the plan's first and
    // next day and come back sorted; a blank title is marked under its row and in the banner, and
    // the marks go with a removed row; the sheet holds at most 60 lines.
    void theRunSheetAcrossMidnight_data() { languages(); }
    void theRunSheetAcrossMidnight()
    {
        QFETCH(QString, language);
        const bool arabic = language == QStringLiteral("ar");
        openWorld(language);
        EventsPage *list = showEventsPage();
        showTab(list, 1);
        QString id;
        // Looks for a coming event that ends on the date after it starts, so that its plan has
        // room for a line at 00:30. An end at exactly midnight will do, since the plan runs on
        // past the event.
        for (const EventSummary &summary : summariesOf(list)) {
            if (summary.stage == EventStage::upcoming && summary.window.end().date() > summary.window.date) {
                id = summary.id;
                break;
            }
            if (summary.stage == EventStage::upcoming && summary.window.end() == WallClock(summary.window.date.addDays(1))) {
                id = summary.id;
                break;
            }
        }
        QVERIFY2(!id.isEmpty(), "no evening event past midnight among the coming ones");
        EventDetailsPage *page = showEvent(id);
        QTRY_VERIFY(page->details().has_value());
        const EventDetails details = *page->details();
        const QDate first = details.plan.start.date();
        // Makes sure of that room before anything is typed, so that a plan too short fails here
        // and not as a refused line later.
        QVERIFY(details.plan.end >= WallClock(first.addDays(1), QTime(0, 30)));

        fireAndForget(showRunSheetEditor(page, details), "the run-sheet sheet");
        settle();
        auto *editor = openedForm<RunSheetEditor>();
        QVERIFY(editor);
        // The lines the event already has. Later counts are measured from this number, so the test
        // holds for an event with or without a run sheet.
        const qsizetype kept = editor->rows().size();
        QCOMPARE(kept, details.runSheet.size());

        // The later line is added first, so the order in the editor is not the order in time and
        // the saved sheet has to be sorted to pass.
        RunSheetRow *late = editor->addLine();
        QVERIFY(late);
        editor->chooseTime(late, LocalTime(0, 30));
        setField(late->titleField(), QStringLiteral("Sparklers send-off"));
        RunSheetRow *evening = editor->addLine();
        QCOMPARE(evening->time(), LocalTime(0, 30)); // a new line takes the last line's time
        // The editor is given times without dates. On a plan that starts in the afternoon of one
        // day, 23:30 falls on that day and 00:30 on the next.
        editor->chooseTime(evening, LocalTime(23, 30));
        setField(evening->titleField(), QStringLiteral("Cake cutting"));
        RunSheetRow *blank = editor->addLine();
        pictures(QStringLiteral("run_sheet_sheet"));

        // A blank title is refused before any request, under its row and in the banner.
        clickOn(editor->submitButton());
        QTRY_VERIFY(!blank->titleField()->error().isEmpty());
        QCOMPARE(editor->errorBanner()->message(), arabic ? QStringLiteral("راجِع الحقول المشار إليها أدناه.")
                                                          : QStringLiteral("Check the fields marked below."));
        // Removing the row takes its mark along, and the banner must not go on pointing at a field
        // that is no longer there.
        editor->removeLine(blank);
        settle();
        // The filled rows were never marked; the error belonged to the blank row alone.
        QVERIFY(late->titleField()->error().isEmpty());
        QVERIFY(!editor->errorBanner()->isVisible() || editor->errorBanner()->message().isEmpty());

        // 60 lines at most.
        while (editor->rows().size() < EventLimits::runSheetEntries)
            QVERIFY(editor->addLine());
        // At the limit the add button is switched off. Rows are then removed from the end until
        // the event's own lines and the two titled ones remain, which switches it on again and
        // leaves no blank title to block the save.
        QVERIFY(!editor->addButton()->isEnabled());
        while (editor->rows().size() > kept + 2)
            editor->removeLine(editor->rows().last());
        QVERIFY(editor->addButton()->isEnabled());
        settle();

        clickOn(editor->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QCOMPARE(AppSnackBar::shownOn(page)->message(),
                 arabic ? QStringLiteral("تم حفظ برنامج اليوم.") : QStringLiteral("Run-sheet saved."));
        // The two new lines are counted on top of those already there, so none of the earlier ones
        // was lost in the save.
        QTRY_COMPARE(page->details()->runSheet.size(), kept + 2);
        const QList<RunSheetItem> saved = page->details()->runSheet;
        // Equal times are allowed next to each other; only a line earlier than the one before it
        // fails.
        for (qsizetype i = 1; i < saved.size(); ++i)
            QVERIFY(saved.at(i - 1).scheduledAt <= saved.at(i).scheduledAt);
        QCOMPARE(saved.last().title, QStringLiteral("Sparklers send-off"));
        // 00:30 was saved on the day after the plan starts, which makes it the last line although
        // it was added before the one at 23:30. Placed on the first day, it would have come at the
        // front.
        QCOMPARE(saved.last().scheduledAt, WallClock(first.addDays(1), QTime(0, 30)));
        QVERIFY(std::any_of(saved.cbegin(), saved.cend(), [&](const RunSheetItem &item) {
            return item.title == "Cake cutting" && item.scheduledAt == WallClock(first, QTime(23, 30));
        }));
        // The page marks the line after midnight.
        QTRY_VERIFY(!page->findChildren<AppText *>(QStringLiteral("nextDay")).isEmpty());
        pictures(QStringLiteral("event_page_run_sheet"));
    }

private:
    // Kept for the names of the pictures, so that the two language runs do not write over each
    // other's files.
    QString m_language;
    // The order of these members matters when the test object itself is destroyed: C++ destroys
    // them from the last to the first, so the window goes before the container and the container
    // before the world, as in cleanup.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Not owned here: the layout belongs to the window and is gone once the window is.
    QVBoxLayout *m_column = nullptr;
};

VELMORA_TEST_CLASS(EventPagesTest)
#include "event_pages_test.moc"

// The calendar page against the demo backend, driven as a member would, in English and Arabic:
// the month grid opens a day whose free session books straight into the new-booking route; the
// focus stays as it was left when the page goes and comes back; a block over two halls is refused
// with one line per booking it would hit, then a block that fits is stored, shown and removed.
// Pictures of the three views and the form in both languages.

#include "features/calendar/presentation/block_time_form.h"
#include "features/calendar/presentation/calendar_entry_tile.h"
#include "features/calendar/presentation/calendar_page.h"
#include "features/calendar/presentation/day_view.h"
#include "features/calendar/presentation/month_view.h"
#include "features/calendar/presentation/week_view.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/widget_world.h"
#include "support/overlays.h"

#include <QLineEdit>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

void clickAt(QWidget *widget, QPoint point)
{
    QVERIFY(widget && widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    settle();
}

void clickOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    clickAt(widget, widget->rect().center());
}

bool arabic(const QString &language)
{
    return language == QLatin1String("ar");
}

} // namespace

class CalendarPagesTest : public QObject {
    Q_OBJECT
private:
    void open(const QString &language, int width = 1280, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language);
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    CalendarPage *showPage()
    {
        auto *page = new CalendarPage(m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    // Waits until the page shows loaded entries.
    static bool loaded(CalendarPage *page)
    {
        return page->entriesView()->shown() == AsyncView::Shown::content;
    }

    QString picture(const QString &name, const QString &language)
    {
        return savePngIn(QStringLiteral("calendar"), m_window.get(), name + QLatin1Char('_') + language);
    }

    QStringList visited() const { return *m_world->app.visited; }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }

    // Month → a day of next month → "Book" on a free session: the new-booking route with the
    // space's kind and id, the day and the session.
    void monthToDayToBook_data() { languages_data(); }
    void monthToDayToBook()
    {
        QFETCH(QString, language);
        open(language);
        CalendarPage *page = showPage();
        QTRY_VERIFY(loaded(page));
        QCOMPARE(page->focus().view, CalendarView::month);
        MonthView *month = page->monthView();
        QVERIFY(month->isVisible());
        QVERIFY(month->isWide());
        QVERIFY(!picture(QStringLiteral("month"), language).isEmpty());

        clickOn(page->nextButton());
        QTRY_VERIFY(loaded(page));
        const QDate first = page->focus().date;
        QCOMPARE(first.day(), 1);
        // Cell 0 stands at the start side: left in English, right in Arabic.
        QCOMPARE(month->cellRect(0).left() < month->width() / 2, !arabic(language));
        QCOMPARE(month->cellTexts(month->dayAt(0).daysTo(first)).first(),
                 arabic(language) ? QStringLiteral("١") : QStringLiteral("1"));

        const QDate chosen = first.addDays(13);
        const int cell = int(month->dayAt(0).daysTo(chosen));
        clickAt(month, month->cellRect(cell).center());
        QCOMPARE(page->focus(), (CalendarFocus{CalendarView::day, chosen}));
        QCOMPARE(page->range(), (CalendarRange{chosen.addDays(-1), chosen}));
        QTRY_VERIFY(loaded(page) && !page->dayView()->cards().isEmpty());
        QVERIFY(page->dayView()->isVisible());
        QCOMPARE(page->dayView()->columns(), 3);
        QVERIFY(!picture(QStringLiteral("day"), language).isEmpty());

        FreeSessionRow *free = nullptr;
        SpaceDayCard *card = nullptr;
        for (SpaceDayCard *candidate : page->dayView()->cards()) {
            if (!candidate->freeSessions().isEmpty() && candidate->freeSessions().first()->bookButton()) {
                card = candidate;
                free = candidate->freeSessions().first();
                break;
            }
        }
        QVERIFY2(free, "no free session to book on the chosen day");
        clickOn(free->bookButton());
        QVERIFY(!visited().isEmpty());
        const QUrl location(visited().last());
        QCOMPARE(location.path(), QStringLiteral("/bookings/new"));
        const QUrlQuery query(location);
        QCOMPARE(query.queryItemValue(QStringLiteral("space_kind")),
                 card->space().ref.kind == SpaceKind::combined ? QStringLiteral("combined") : QStringLiteral("hall"));
        QCOMPARE(query.queryItemValue(QStringLiteral("space")), card->space().ref.id);
        QCOMPARE(query.queryItemValue(QStringLiteral("date")), chosen.toString(Qt::ISODate));
        const QString sessionId = query.queryItemValue(QStringLiteral("session"));
        QVERIFY(card->space().session(sessionId).has_value());
        QVERIFY(free->line().contains(card->space().session(sessionId)->name));

        // The week of that day: seven columns from the language's first weekday.
        clickOn(page->viewTabs()->tabAt(1));
        QTRY_VERIFY(loaded(page) && page->weekView()->isVisible());
        const QDate weekStartDay = page->weekView()->firstDay();
        QCOMPARE(weekStartDay.dayOfWeek(), arabic(language) ? int(Qt::Saturday) : int(Qt::Sunday));
        QVERIFY(weekStartDay <= chosen && chosen < weekStartDay.addDays(7));
        QVERIFY(page->weekView()->isSideBySide());
        QVERIFY(!picture(QStringLiteral("week"), language).isEmpty());
        // The week of today, with its entries.
        clickOn(page->todayButton());
        QTRY_VERIFY(loaded(page) && page->weekView()->isVisible());
        QVERIFY(!picture(QStringLiteral("week_today"), language).isEmpty());
        clickOn(page->nextButton());
        QTRY_VERIFY(loaded(page));
        // A day's header opens that day.
        const QDate nextWeek = page->weekView()->firstDay();
        clickAt(page->weekView(), page->weekView()->headerRect(2).center());
        QCOMPARE(page->focus(), (CalendarFocus{CalendarView::day, nextWeek.addDays(2)}));
    }

    // The focus belongs to the run, not to the page: a page made again shows the view and day left.
    void theFocusOutlivesThePage()
    {
        open(QStringLiteral("en"));
        CalendarPage *page = showPage();
        QTRY_VERIFY(loaded(page));
        const QDate today = page->focus().date;
        clickOn(page->viewTabs()->tabAt(1));
        clickOn(page->nextButton());
        const CalendarFocus left = page->focus();
        QCOMPARE(left, (CalendarFocus{CalendarView::week, today.addDays(7)}));
        const QString title = page->periodTitle()->text();
        delete page;
        settle();

        CalendarPage *again = showPage();
        QCOMPARE(again->focus(), left);
        QCOMPARE(again->periodTitle()->text(), title);
        QTRY_VERIFY(loaded(again) && again->weekView()->isVisible());
        clickOn(again->todayButton());
        QCOMPARE(again->focus(), (CalendarFocus{CalendarView::week, today}));
    }

    // "New booking" carries the day only from the day view.
    void newBookingFromTheToolbar()
    {
        open(QStringLiteral("en"));
        CalendarPage *page = showPage();
        QTRY_VERIFY(loaded(page));
        clickOn(page->newBookingButton());
        QCOMPARE(visited().last(), QStringLiteral("/bookings/new"));
        clickOn(page->viewTabs()->tabAt(2));
        const QDate day = page->focus().date;
        QCOMPARE(page->focus().view, CalendarView::day);
        clickOn(page->newBookingButton());
        QCOMPARE(visited().last(), QStringLiteral("/bookings/new?date=") + day.toString(Qt::ISODate));
    }

    // A member with the calendar and events permissions only: no "Block time", no "New booking",
    // free sessions without "Book", a booking that became an event opens the event, a blocked
    // time does nothing when pressed.
    void withoutBookingsOrVenues()
    {
        open(QStringLiteral("en"));
        AuthSession member = demoSession();
        member.role = UserRole::sales;
        member.permissions = {PermissionKey::calendar, PermissionKey::events};
        m_container->read(widgetSessionForTest.notifier()).set(member);
        CalendarPage *page = showPage();
        QTRY_VERIFY(loaded(page));
        QVERIFY(!page->blockButton());
        QVERIFY(!page->newBookingButton());

        // Back to a month with a past event in it.
        MonthView *month = page->monthView();
        std::optional<int> eventCell;
        for (int back = 0; back < 3 && !eventCell; ++back) {
            for (int cell = 0; cell < MonthView::cells && !eventCell; ++cell) {
                for (const CalendarEntry &entry : month->entriesOf(cell)) {
                    if (entry.booking() && entry.booking()->hasEvent)
                        eventCell = cell;
                }
            }
            if (!eventCell) {
                clickOn(page->previousButton());
                QTRY_VERIFY(loaded(page));
            }
        }
        QVERIFY2(eventCell, "no event in the last three months");
        const QDate day = month->dayAt(*eventCell);
        clickAt(month, month->cellRect(*eventCell).center());
        QTRY_VERIFY(loaded(page) && !page->dayView()->cards().isEmpty());
        CalendarEntryTile *eventTile = nullptr;
        for (SpaceDayCard *card : page->dayView()->cards()) {
            for (FreeSessionRow *free : card->freeSessions())
                QVERIFY(!free->bookButton());
            QVERIFY(!card->hourlyButton());
            for (CalendarEntryTile *tile : card->tiles()) {
                const BookingEntry *booking = tile->entry().booking();
                if (booking && booking->hasEvent && booking->window.date == day)
                    eventTile = tile;
            }
        }
        QVERIFY(eventTile);
        clickOn(eventTile);
        QCOMPARE(visited().last(), Routes::event(eventTile->entry().id()));
    }

    // The form's own checks, before anything is sent: the end after the start, at most 92 days
    // (in the language's digits), a reason.
    void blockChecks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("endFirst");
        QTest::addColumn<QString>("tooLong");
        QTest::newRow("English") << "en" << "The end must be after the start."
                                 << "A blocked time can last up to 92 days.";
        QTest::newRow("Arabic") << "ar" << "يجب أن تكون النهاية بعد البداية."
                                << "يمكن أن يستمر الوقت المحجوب حتى ٩٢ يومًا.";
    }
    void blockChecks()
    {
        QFETCH(QString, language);
        QFETCH(QString, endFirst);
        QFETCH(QString, tooLong);
        open(language);
        CalendarPage *page = showPage();
        QTRY_VERIFY(loaded(page));
        clickOn(page->blockButton());
        auto *form = qobject_cast<BlockTimeForm *>(AppOverlayRoute::openIn(m_window.get()).last()->content());
        QVERIFY(form);
        const QDate day = page->focus().date;
        QLineEdit *reason = form->reasonField()->findChild<QLineEdit *>();

        form->setEnd(WallClock(day, QTime(8, 0)));
        clickOn(form->submitButton());
        QTRY_VERIFY(form->timesError()->isVisible());
        QCOMPARE(form->timesError()->text(), endFirst);
        QVERIFY(!form->reasonField()->error().isEmpty()); // blank: required as well
        QVERIFY(form->errorBanner()->isVisible());
        QVERIFY(!picture(QStringLiteral("block_checks"), language).isEmpty());

        // Choosing a time drops the mark; 93 days is one too many.
        form->setEnd(WallClock(day.addDays(93), QTime(9, 0)));
        QTRY_VERIFY(!form->timesError()->isVisible());
        reason->setFocus();
        QTest::keyClicks(reason, QStringLiteral("Works"));
        clickOn(form->submitButton());
        QTRY_VERIFY(form->timesError()->isVisible());
        QCOMPARE(form->timesError()->text(), tooLong);
        QVERIFY(form->reasonField()->error().isEmpty());
        QCOMPARE(m_world->demo->backend->count("POST", QStringLiteral("/settings/blocked-times")), 0);
    }

    // The date picker's bounds: from the value when it is past, else today; to the horizon's last
    // day, or the value when that is later or there is no horizon.
    void pickerBounds()
    {
        const QDate today(2026, 3, 15);
        const QDate horizon(2027, 3, 15);
        using Range = std::pair<QDate, QDate>;
        QCOMPARE(BlockTimeForm::pickerRange(QDate(2026, 6, 2), today, horizon), (Range{today, horizon}));
        QCOMPARE(BlockTimeForm::pickerRange(QDate(2027, 4, 1), today, horizon), (Range{today, QDate(2027, 4, 1)}));
        QCOMPARE(BlockTimeForm::pickerRange(QDate(2026, 3, 1), today, horizon), (Range{QDate(2026, 3, 1), horizon}));
        QCOMPARE(BlockTimeForm::pickerRange(QDate(2026, 6, 2), today, std::nullopt),
                 (Range{today, QDate(2026, 6, 2)}));
    }

    // Two halls closed over a month with bookings in both: refused with one bullet line per booking,
    // named by its reference and space; a hall chip clears the refusal. The same halls on a free day:
    // blocked, shown on the day, removed from its tile.
    void blockTwoHalls_data() { languages_data(); }
    void blockTwoHalls()
    {
        QFETCH(QString, language);
        open(language);
        CalendarPage *page = showPage();
        QTRY_VERIFY(loaded(page));
        clickOn(page->nextButton());
        QTRY_VERIFY(loaded(page));
        MonthView *month = page->monthView();

        // Two halls that bookings of the shown month hold, the bookings a block over the whole
        // month would hit in them, and a day on which neither hall holds anything.
        const QDate first = page->focus().date;
        const WallClockSpan wholeMonth{WallClock(first), WallClock(first.addMonths(1))};
        QList<CalendarEntry> all;
        for (int cell = 0; cell < MonthView::cells; ++cell)
            all += month->entriesOf(cell);
        QStringList halls;
        for (const CalendarEntry &entry : all) {
            const BookingEntry *booking = entry.booking();
            if (booking && blocksSlot(booking->status) && booking->hallIds.size() == 1
                && entry.span().overlaps(wholeMonth) && !halls.contains(booking->hallIds.first()) && halls.size() < 2)
                halls.append(booking->hallIds.first());
        }
        QCOMPARE(halls.size(), 2);
        QStringList references;
        for (const CalendarEntry &entry : all) {
            const BookingEntry *booking = entry.booking();
            if (booking && blocksSlot(booking->status) && (entry.occupies(halls.at(0)) || entry.occupies(halls.at(1)))
                && entry.span().overlaps(wholeMonth))
                references.append(booking->reference);
        }
        QVERIFY(references.size() >= 2);
        std::optional<QDate> freeDay;
        for (QDate day = first.addDays(1); day < first.addMonths(1) && !freeDay; day = day.addDays(1)) {
            const WallClockSpan whole{WallClock(day), WallClock(day.addDays(1))};
            const bool taken = std::any_of(all.cbegin(), all.cend(), [&](const CalendarEntry &entry) {
                return (entry.occupies(halls.at(0)) || entry.occupies(halls.at(1))) && entry.span().overlaps(whole);
            });
            if (!taken)
                freeDay = day;
        }
        QVERIFY2(freeDay, "no free day for both halls");

        clickOn(page->blockButton());
        QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        QCOMPARE(routes.size(), 1);
        auto *form = qobject_cast<BlockTimeForm *>(routes.first()->content());
        QVERIFY(form);
        // Opened on the focused day, 09:00 to 17:00, the whole venue.
        QCOMPARE(form->start(), WallClock(page->focus().date, QTime(9, 0)));
        QCOMPARE(form->end(), WallClock(page->focus().date, QTime(17, 0)));
        QVERIFY(form->wholeVenueChip()->isSelected());
        for (const BookableSpace &hall : form->halls())
            QVERIFY(hall.ref.kind != SpaceKind::combined);
        const auto chipOf = [form](const QString &hallId) -> AppChip * {
            for (qsizetype i = 0; i < form->halls().size(); ++i) {
                if (form->halls().at(i).ref.id == hallId)
                    return form->hallChips().at(i);
            }
            return nullptr;
        };
        clickOn(chipOf(halls.at(0)));
        clickOn(chipOf(halls.at(1)));
        QCOMPARE(form->selectedHalls(), halls);
        QVERIFY(!form->wholeVenueChip()->isSelected());
        form->setStart(wholeMonth.start);
        form->setEnd(wholeMonth.end);
        form->reasonField()->findChild<QLineEdit *>()->setFocus();
        QTest::keyClicks(form->reasonField()->findChild<QLineEdit *>(), QStringLiteral("Floor works"));
        QVERIFY(!picture(QStringLiteral("block_form"), language).isEmpty());
        clickOn(form->submitButton());
        QTRY_VERIFY(form->errorBanner()->isVisible());
        const QStringList lines = form->errorBanner()->message().split(QChar(QChar::LineSeparator));
        QCOMPARE(lines.size(), references.size() + 1);
        const QString taken = arabic(language) ? QStringLiteral("• محجوز في ") : QStringLiteral("• Taken by ");
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).startsWith(taken) && lines.at(i).endsWith(QLatin1Char(')')), qPrintable(lines.at(i)));
        for (const QString &reference : references) {
            QVERIFY2(std::any_of(lines.cbegin() + 1, lines.cend(),
                                 [&](const QString &line) { return line.contains(reference + QStringLiteral(" (")); }),
                     qPrintable(reference));
        }
        QCOMPARE(AppOverlayRoute::openIn(m_window.get()).size(), 1);
        QVERIFY(!picture(QStringLiteral("block_refused"), language).isEmpty());

        // A hall chip drops the refusal; the same hall chosen again, on a free day, blocks.
        clickOn(chipOf(halls.at(1)));
        QTRY_VERIFY(!form->errorBanner()->isVisible());
        clickOn(chipOf(halls.at(1)));
        QCOMPARE(form->selectedHalls(), halls);
        form->setStart(WallClock(*freeDay, QTime(9, 0)));
        form->setEnd(WallClock(*freeDay, QTime(17, 0)));
        clickOn(form->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QTRY_VERIFY(AppSnackBar::shownOn(page));
        QCOMPARE(AppSnackBar::shownOn(page)->message(),
                 arabic(language) ? QStringLiteral("تم حجب الوقت") : QStringLiteral("Time blocked"));

        // The day shows the block in both halls' cards; its tile removes it after the question.
        containerOf(page).read(calendarFocusProvider.notifier()).openDay(*freeDay);
        const auto blockTiles = [page] {
            QList<CalendarEntryTile *> tiles;
            for (SpaceDayCard *card : page->dayView()->cards()) {
                for (CalendarEntryTile *tile : card->tiles()) {
                    if (tile->entry().block())
                        tiles.append(tile);
                }
            }
            return tiles;
        };
        QTRY_COMPARE(blockTiles().size(), 2);
        QCOMPARE(blockTiles().first()->entry().block()->reason, QStringLiteral("Floor works"));
        QCOMPARE(blockTiles().first()->entry().block()->hallIds, halls);
        QVERIFY(!picture(QStringLiteral("day_with_block"), language).isEmpty());
        clickOn(blockTiles().first());
        routes = AppOverlayRoute::openIn(m_window.get());
        QCOMPARE(routes.size(), 1);
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(AppSnackBar::shownOn(page)
                    && AppSnackBar::shownOn(page)->message()
                           == (arabic(language) ? QStringLiteral("أُتيح الوقت") : QStringLiteral("Time opened up")));
        QTRY_VERIFY(blockTiles().isEmpty());
    }

private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;
};

VELMORA_TEST_CLASS(CalendarPagesTest)
#include "calendar_pages_test.moc"

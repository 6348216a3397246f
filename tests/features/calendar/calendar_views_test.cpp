// The calendar's views on given entries, without a server: what a hall's and a combined space's
// day card show (entries, free sessions, "Fully booked." only for a space whose sessions are all
// taken), the day view's columns, a month cell's tiles and "+n", the week's days, and a tile's
// title.

#include "features/calendar/presentation/calendar_entry_tile.h"
#include "features/calendar/presentation/day_view.h"
#include "features/calendar/presentation/month_view.h"
#include "features/calendar/presentation/week_view.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/paged_sliver_list.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(velmora::BookableSpace)

using namespace velmora;
using namespace velmora::test;

namespace {

const QDate june2(2026, 6, 2);
const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

SpaceSession sessionOf(const char *id, LocalTime start, LocalTime end)
{
    return SpaceSession{QString::fromLatin1(id), QString::fromLatin1(id), DailyTimeRange{start, end}, Money(100000, sar)};
}

BookableSpace hall(const char *id, bool hourly = false)
{
    BookableSpace space;
    space.ref = SpaceRef{SpaceKind::hall, QString::fromLatin1(id)};
    space.name = QString::fromLatin1(id);
    space.hallIds = {space.ref.id};
    space.guests = GuestRange{50, 300};
    space.sessions = {sessionOf("afternoon", LocalTime(13, 0), LocalTime(17, 0)),
                      sessionOf("evening", LocalTime(19, 0), LocalTime(1, 0))};
    if (hourly)
        space.hourly = HourlyPricing{Money(150000, sar), 2, 12};
    return space;
}

BookableSpace combined()
{
    BookableSpace space = hall("both");
    space.ref = SpaceRef{SpaceKind::combined, QStringLiteral("cs-both")};
    space.hallIds = {QStringLiteral("crystal"), QStringLiteral("pearl")};
    return space;
}

CalendarEntry booking(const char *id, const char *hallId, QDate day, DailyTimeRange range, QString title = {})
{
    BookingEntry entry;
    entry.id = QString::fromLatin1(id);
    entry.reference = QStringLiteral("BK-") + entry.id;
    entry.status = BookingStatus::confirmed;
    entry.hallIds = {QString::fromLatin1(hallId)};
    entry.spaceName = QString::fromLatin1(hallId);
    entry.window = EventWindow{day, range};
    entry.customerName = QStringLiteral("Noura Al-Otaibi");
    entry.title = std::move(title);
    return entry;
}

QImage paintedMonth(MonthView &month)
{
    QImage image(month.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    month.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

CalendarEntry wholeVenueBlock(QDate day)
{
    return BlockEntry{QStringLiteral("blk"), {}, WallClockSpan{WallClock(day, QTime(12, 0)), WallClock(day, QTime(18, 0))},
                      QStringLiteral("Works")};
}

} // namespace

class CalendarViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useKitTheme(QStringLiteral("en")); }

    // A whole-venue block shows in a hall's card and not in a combined space's, and takes the
    // sessions it touches from both; an overnight booking of the day before shows on the day.
    void spaceCards()
    {
        const DailyTimeRange lateNight{LocalTime(20, 0), LocalTime(1, 0)};
        const QList<CalendarEntry> entries{booking("prev", "crystal", june2.addDays(-1), lateNight),
                                           wholeVenueBlock(june2)};
        const SpaceDayCard crystal(hall("crystal"), june2, entries, true);
        QCOMPARE(crystal.tiles().size(), 2);
        QCOMPARE(crystal.tiles().at(0)->entry().id(), QStringLiteral("prev"));
        QCOMPARE(crystal.freeSessions().size(), 1); // the afternoon overlaps the block
        QVERIFY(crystal.freeSessions().first()->line().contains(QStringLiteral("evening")));
        QVERIFY(crystal.freeSessions().first()->bookButton());
        QVERIFY(!crystal.fullyBooked());

        const SpaceDayCard both(combined(), june2, entries, false);
        QVERIFY(both.tiles().isEmpty());
        QCOMPARE(both.freeSessions().size(), 1);
        QVERIFY(!both.freeSessions().first()->bookButton()); // may not book: no "Book"
        QVERIFY(!both.hourlyButton());
    }

    // "Fully booked." for a space with sessions, none free, nothing shown and no hourly pricing;
    // never for a space without sessions.
    void fullyBooked_data()
    {
        QTest::addColumn<BookableSpace>("space");
        QTest::addColumn<bool>("said");
        BookableSpace noSessions = combined();
        noSessions.sessions.clear();
        BookableSpace hourlyCombined = combined();
        hourlyCombined.hourly = HourlyPricing{Money(150000, sar), 2, 12};
        QTest::newRow("combined, all taken") << combined() << true;
        QTest::newRow("combined, all taken, by the hour") << hourlyCombined << false;
        QTest::newRow("combined without sessions") << noSessions << false;
        QTest::newRow("hall, all taken, its bookings shown") << hall("crystal") << false;
    }
    void fullyBooked()
    {
        QFETCH(BookableSpace, space);
        QFETCH(bool, said);
        const QList<CalendarEntry> entries{booking("a", "crystal", june2, DailyTimeRange{LocalTime(12, 0), LocalTime(2, 0)})};
        const SpaceDayCard card(space, june2, entries, true);
        QVERIFY(card.freeSessions().isEmpty());
        QCOMPARE(card.fullyBooked() != nullptr, said);
        if (said)
            QCOMPARE(card.fullyBooked()->text(), QStringLiteral("Fully booked."));
        QCOMPARE(card.hourlyButton() != nullptr, space.hourly.has_value());
    }

    void dayColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1140") << 1140 << 3;
        QTest::newRow("760") << 760 << 2;
        QTest::newRow("700") << 700 << 1;
        QTest::newRow("2000") << 2000 << 3;
    }
    void dayColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(DayView::columnsFor(width), columns);
    }

    // Five entries on a day: two compact lines and "+3" when wide, in the language's digits (a
    // whole count line does not fit under a third); three entries: three lines and no count; an
    // overnight booking only on the day it starts.
    void monthCells_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("day");
        QTest::newRow("English") << "en" << "+3" << "2";
        QTest::newRow("Arabic") << "ar" << "+٣" << "٢";
    }
    void monthCells()
    {
        QFETCH(QString, language);
        QFETCH(QString, more);
        QFETCH(QString, day);
        useKitTheme(language);
        QList<CalendarEntry> entries;
        for (int i = 0; i < 5; ++i)
            entries.append(booking(qPrintable(QString::number(i)), "crystal", june2,
                                   DailyTimeRange{LocalTime(10 + i, 0), LocalTime(23, 0)}, QStringLiteral("Wedding")));
        entries.append(booking("late", "pearl", june2.addDays(1), DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)}));
        for (int i = 0; i < 3; ++i)
            entries.append(booking(qPrintable(QStringLiteral("three%1").arg(i)), "crystal", june2.addDays(3),
                                   DailyTimeRange{LocalTime(10 + i, 0), LocalTime(12 + i, 0)}));
        MonthView month;
        month.setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        month.resize(900, month.heightForWidth(900));
        month.showMonth(june2, QDate(2026, 5, 31), june2, entries);
        const int cell = 2; // 2 June in a grid from Sunday 31 May
        QCOMPARE(month.entriesOf(cell).size(), 5);
        // Two tiles and the line counting the other three: under a third tile the line would be cut.
        const QStringList texts = month.cellTexts(cell);
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts.first(), day);
        QCOMPARE(texts.last(), more);
        QCOMPARE(month.cellTexts(cell + 1).size(), 2); // one entry: its tile and no count
        const QStringList three = month.cellTexts(cell + 3);
        QCOMPARE(three.size(), 4);
        QVERIFY(!three.last().startsWith(QLatin1Char('+')));
        QCOMPARE(month.entriesOf(cell + 1).size(), 1);
        QCOMPARE(month.entriesOf(cell + 2).size(), 0);
        month.resize(600, month.heightForWidth(600));
        QVERIFY(!month.isWide());
        QCOMPARE(month.cellTexts(cell), QStringList{day});
        QVERIFY(month.cellLabel(cell).endsWith(language == QLatin1String("ar") ? QStringLiteral("٥ عناصر")
                                                                              : QStringLiteral("5 entries")));
    }

    // The month keeps what it drew of its texts and tiles between paints: a month painted again
    // after its entries changed (same ids, another title or status), or after the language and
    // direction changed, shows exactly what a new view shows, never a picture of before.
    void monthRepaints_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("titles") << "titles";
        QTest::newRow("status") << "status";
        QTest::newRow("Arabic") << "Arabic";
    }
    void monthRepaints()
    {
        QFETCH(QString, change);
        const auto month = [](const QString &title, BookingStatus status) {
            QList<CalendarEntry> entries;
            for (int i = 0; i < 5; ++i) {
                BookingEntry entry = *booking(qPrintable(QString::number(i)), "crystal", june2.addDays(i % 2),
                                              DailyTimeRange{LocalTime(10 + i, 0), LocalTime(23, 0)}, title)
                                          .booking();
                entry.status = status;
                entries.append(entry);
            }
            return entries;
        };
        MonthView view;
        view.resize(900, view.heightForWidth(900));
        view.showMonth(june2, QDate(2026, 5, 31), june2, month(QStringLiteral("Wedding"), BookingStatus::confirmed));
        const QImage before = paintedMonth(view);
        QList<CalendarEntry> after = month(QStringLiteral("Wedding"), BookingStatus::confirmed);
        if (change == QLatin1String("titles"))
            after = month(QStringLiteral("Engagement"), BookingStatus::confirmed);
        else if (change == QLatin1String("status"))
            after = month(QStringLiteral("Wedding"), BookingStatus::hold);
        else {
            // As the interface language switches: the locale and theme, then the language change.
            useKitTheme(QStringLiteral("ar"));
            QEvent localeChange(QEvent::LocaleChange);
            QCoreApplication::sendEvent(qApp, &localeChange);
            view.setLayoutDirection(Qt::RightToLeft);
            QEvent languageChange(QEvent::LanguageChange);
            QCoreApplication::sendEvent(qApp, &languageChange);
        }
        view.showMonth(june2, QDate(2026, 5, 31), june2, after);
        const QImage again = paintedMonth(view);
        MonthView fresh;
        fresh.setLayoutDirection(view.layoutDirection());
        fresh.resize(view.size());
        fresh.showMonth(june2, QDate(2026, 5, 31), june2, after);
        QVERIFY(again != before);
        QCOMPARE(again, paintedMonth(fresh));
    }

    // A month's grid as kept: tiles whose lines are cut with an ellipsis (some cut to the same
    // words), whole short lines, blocked times, "+n", today in a corner cell and out-of-month days,
    // in both directions. Drawn from the kept pictures, it must look as the kept reference does.
    void monthPicture_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void monthPicture()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        QEvent localeChange(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &localeChange);
        const bool arabic = language == QLatin1String("ar");
        const QDate first(2026, 4, 26);
        const QList<BookingStatus> statuses{BookingStatus::hold, BookingStatus::pendingDeposit, BookingStatus::confirmed,
                                           BookingStatus::completed, BookingStatus::cancelled};
        QList<CalendarEntry> entries;
        for (int i = 0; i < 150; ++i) {
            const QDate day = first.addDays((i * 5) % 42);
            if (i % 10 == 9) {
                entries.append(BlockEntry{QStringLiteral("blk-%1").arg(i), {QStringLiteral("crystal")},
                                          WallClockSpan{WallClock(day, QTime(8, 0)), WallClock(day, QTime(20, 0))},
                                          (arabic ? QStringLiteral("صيانة الإضاءة %1") : QStringLiteral("Lights %1")).arg(i)});
                continue;
            }
            const QString title = i % 3 == 0   ? QString()
                                  : i % 3 == 1 ? (arabic ? QStringLiteral("حفل زفاف آل حربي الكبير %1") : QStringLiteral("Al-Harbi wedding %1")).arg(i)
                                               : QStringLiteral("W%1").arg(i);
            BookingEntry entry = *booking(qPrintable(QString::number(i)), "crystal", day,
                                          DailyTimeRange{LocalTime(i % 24, (i % 4) * 15), LocalTime((i + 5) % 24, 30)}, title)
                                      .booking();
            entry.status = statuses.at(i % statuses.size());
            entries.append(entry);
        }
        MonthView view;
        view.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        view.resize(1100, view.heightForWidth(1100));
        view.showMonth(QDate(2026, 5, 14), first, first.addDays(41), entries);
        const QImage firstPaint = paintedMonth(view);
        QCOMPARE(paintedMonth(view), firstPaint); // again, from the pictures made the first time
        QVERIFY(!savePngIn(QStringLiteral("calendar_views"), &view, QStringLiteral("month_tiles_") + language).isEmpty());
    }

    // The card's rounded corners over crowded corner cells (tiles, "+n", today's frame in one):
    // whatever a cell shows, the card lets what lies behind it show through the same pixels at
    // its rounded corners and edges as an empty month does (nothing is laid over the rounding),
    // its straight edges are the outline's colour, and painting the month again from its kept
    // pictures gives the same pixels.
    void monthCorners_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("English, tiles") << "en" << 1100;
        QTest::newRow("Arabic, tiles") << "ar" << 900;
        QTest::newRow("English, dots") << "en" << 600;
    }
    void monthCorners()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        useKitTheme(language);
        const bool arabic = language == QLatin1String("ar");
        const QDate first(2026, 4, 26);
        QList<CalendarEntry> entries;
        for (const int cell : {0, 6, 35, 41}) {
            for (int i = 0; i < 6; ++i)
                entries.append(booking(qPrintable(QStringLiteral("%1-%2").arg(cell).arg(i)), "crystal", first.addDays(cell),
                                       DailyTimeRange{LocalTime(8 + i, 0), LocalTime(23, 0)},
                                       QStringLiteral("Al-Harbi wedding reception %1").arg(i)));
        }
        MonthView view;
        view.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        view.resize(width, view.heightForWidth(width));
        const auto painted = [&view](Qt::GlobalColor behind) {
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(behind);
            view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            return image;
        };
        // The pixels through which what lies behind the card shows.
        const auto showingThrough = [&painted] {
            const QImage onMagenta = painted(Qt::magenta);
            const QImage onGreen = painted(Qt::green);
            QList<QPoint> through;
            for (int y = 0; y < onMagenta.height(); ++y) {
                for (int x = 0; x < onMagenta.width(); ++x) {
                    if (onMagenta.pixel(x, y) != onGreen.pixel(x, y))
                        through.append(QPoint(x, y));
                }
            }
            return through;
        };
        view.showMonth(QDate(2026, 5, 14), first, first.addDays(35), {});
        const QList<QPoint> empty = showingThrough();
        view.showMonth(QDate(2026, 5, 14), first, first.addDays(35), entries);
        const QImage firstPaint = painted(Qt::magenta);
        QCOMPARE(showingThrough(), empty);
        QVERIFY(empty.contains(QPoint(0, 0)));
        const QRgb line = AppColors::color(AppColors::line).rgba();
        const int right = firstPaint.width() - 1;
        const int bottom = firstPaint.height() - 1;
        for (const QPoint edge : {QPoint(right / 2, 0), QPoint(right / 2, bottom), QPoint(0, bottom / 2), QPoint(right, bottom / 2),
                                  QPoint(0, bottom - 20), QPoint(right, bottom - 20)})
            QCOMPARE(firstPaint.pixel(edge), line);
        QCOMPARE(painted(Qt::magenta), firstPaint);
    }

    // A tile of a booking without a title is named by its customer.
    void tileTitles()
    {
        const CalendarEntryTile untitled(booking("a", "crystal", june2, DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}));
        QCOMPARE(untitled.look().title, QStringLiteral("Noura Al-Otaibi"));
        QCOMPARE(untitled.look().compactLine, QStringLiteral("6:00 PM Noura Al-Otaibi"));
        QCOMPARE(untitled.toolTip(), QStringLiteral("Confirmed · Noura Al-Otaibi"));
        const CalendarEntryTile block(wholeVenueBlock(june2));
        QVERIFY(block.look().title.contains(QStringLiteral("Works")));
        QCOMPARE(block.look().label, QStringLiteral("Block time"));
    }

    // The painted month gives assistive technology an item for each day, followed by its entries,
    // in reading order: a day is a button named as its tooltip names it, opening the day when
    // pressed; an entry a text with its status and title, standing inside its day. The items
    // follow the month shown.
    void theMonthsDaysAndEntriesAreRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("English, tiles") << "en" << 900;
        QTest::newRow("Arabic, dots") << "ar" << 600;
    }
    void theMonthsDaysAndEntriesAreRead()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        useKitTheme(language);
        auto window = makeWindow(width + 40, 900, language);
        auto *month = new MonthView(window.get());
        month->resize(width, month->heightForWidth(width));
        month->show();
        month->showMonth(june2, QDate(2026, 5, 31), june2,
                         {booking("a", "crystal", june2, DailyTimeRange{LocalTime(13, 0), LocalTime(17, 0)}, QStringLiteral("Wedding")),
                          booking("b", "pearl", june2, DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)}, QStringLiteral("Engagement"))});
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(month);
        QVERIFY(grid);
        QCOMPARE(grid->childCount(), MonthView::cells + 2);
        QAccessibleInterface *day = grid->child(2); // 2 June, after 31 May and 1 June
        QVERIFY(day);
        QCOMPARE(day->role(), QAccessible::Button);
        QCOMPARE(day->text(QAccessible::Name), month->cellLabel(2));
        QVERIFY(day->text(QAccessible::Name).contains(AppLocalizations::of(month).calendarToday()));
        QCOMPARE(day->parent(), grid);
        const AppFormatters &formatters = AppFormatters::of(month);
        const QString confirmed = AppLocalizations::of(month).bookingStatusConfirmed();
        const QStringList entryNames{grid->child(3)->text(QAccessible::Name), grid->child(4)->text(QAccessible::Name)};
        QCOMPARE(entryNames, (QStringList{formatters.details({confirmed, QStringLiteral("Wedding")}),
                                          formatters.details({confirmed, QStringLiteral("Engagement")})}));
        for (int i : {3, 4}) {
            QAccessibleInterface *entry = grid->child(i);
            QCOMPARE(entry->role(), QAccessible::StaticText);
            QVERIFY(!entry->text(QAccessible::Description).isEmpty());
            QVERIFY(day->rect().contains(entry->rect()));
            QCOMPARE(grid->indexOfChild(entry), i);
            QVERIFY(entry->actionInterface()->actionNames().isEmpty());
        }
        // Narrow, the entries are dots: they stand where their day does.
        QCOMPARE(grid->child(3)->rect() == day->rect(), width < MonthView::wideWidth);
        QCOMPARE(grid->child(5)->text(QAccessible::Name), month->cellLabel(3));
        // The item under a point is the one drawn there: a tile over its day, the day under a dot.
        const QPoint inFirstEntry = grid->child(3)->rect().center();
        QCOMPARE(grid->childAt(inFirstEntry.x(), inFirstEntry.y()), width < MonthView::wideWidth ? day : grid->child(3));

        QSignalSpy opened(month, &MonthView::dayOpened);
        day->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toDate(), june2);

        // Another month without entries: forty-two days, the old entries' items gone.
        month->showMonth(QDate(2026, 7, 1), QDate(2026, 6, 28), june2, {});
        QCOMPARE(grid->childCount(), MonthView::cells);
        QCOMPARE(grid->child(2)->text(QAccessible::Name), month->cellLabel(2));
        QVERIFY(!grid->child(2)->text(QAccessible::Name).contains(AppLocalizations::of(month).calendarToday()));
    }

    // The painted week: each day's header (a button opening the day) followed by its entries
    // (buttons, named by status and title) or "Nothing booked", day by day.
    void theWeeksDaysAndEntriesAreRead()
    {
        auto window = makeWindow(1040, 900);
        auto *week = new WeekView(window.get());
        week->resize(1000, week->heightForWidth(1000));
        week->show();
        week->showWeek(QDate(2026, 5, 31), june2,
                       {booking("a", "crystal", june2, DailyTimeRange{LocalTime(13, 0), LocalTime(17, 0)}, QStringLiteral("Wedding")),
                        booking("b", "pearl", june2, DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)}, QStringLiteral("Engagement"))});
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(week);
        QVERIFY(grid);
        QStringList names;
        QList<int> roles;
        for (int i = 0; i < grid->childCount(); ++i) {
            names.append(grid->child(i)->text(QAccessible::Name));
            roles.append(int(grid->child(i)->role()));
        }
        const QString nothing = QStringLiteral("Nothing booked");
        QCOMPARE(names.size(), 7 * 2 + 1);
        QCOMPARE(names.mid(0, 7), (QStringList{calendarDayLabel(week, QDate(2026, 5, 31), june2, 0), nothing,
                                               calendarDayLabel(week, QDate(2026, 6, 1), june2, 0), nothing,
                                               calendarDayLabel(week, june2, june2, 2),
                                               QStringLiteral("Confirmed · Wedding"),
                                               QStringLiteral("Confirmed · Engagement")}));
        QVERIFY(names.at(4).contains(QStringLiteral("Today")) && names.at(4).endsWith(QStringLiteral("2 entries")));
        const int button = QAccessible::Button;
        const int text = QAccessible::StaticText;
        QCOMPARE(roles.mid(0, 7), (QList<int>{button, text, button, text, button, button, button}));
        QCOMPARE(grid->child(5)->rect(), QRect(week->mapToGlobal(week->tileRects(2).at(0).topLeft()), week->tileRects(2).at(0).size()));
        QCOMPARE(grid->childAt(grid->child(6)->rect().center().x(), grid->child(6)->rect().center().y()), grid->child(6));

        QSignalSpy opened(week, &WeekView::dayOpened);
        grid->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toDate(), june2);
        // A text is not pressed.
        grid->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened.size(), 1);
    }

    // The week keeps each entry on the day its span starts.
    void weekDays()
    {
        WeekView week;
        week.resize(1000, week.heightForWidth(1000));
        week.showWeek(QDate(2026, 5, 31), june2,
                      {booking("late", "pearl", june2, DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)})});
        QCOMPARE(week.entriesOf(2).size(), 1);
        QCOMPARE(week.entriesOf(3).size(), 0);
        QCOMPARE(week.tileRects(2).size(), 1);
        QVERIFY(week.isSideBySide());
    }

    // Layouts ask a week for its height at a width again and again; the answer follows the week
    // shown, side by side and stacked.
    void weekHeightFollowsTheWeekShown()
    {
        const QDate first(2026, 5, 31);
        QList<CalendarEntry> busy;
        for (int i = 0; i < 6; ++i)
            busy.append(booking(qPrintable(QStringLiteral("h%1").arg(i)), "crystal", june2,
                                DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}, QStringLiteral("Event %1").arg(i)));
        WeekView week;
        for (const int width : {1000, 600}) {
            week.showWeek(first, june2, {});
            const int quiet = week.heightForWidth(width);
            QVERIFY(quiet > 0);
            week.showWeek(first, june2, busy);
            const int crowded = week.heightForWidth(width);
            QVERIFY2(crowded > quiet, qPrintable(QStringLiteral("%1 px: %2 against %3").arg(width).arg(crowded).arg(quiet)));
            QCOMPARE(week.heightForWidth(width), crowded);
            week.showWeek(first, june2, {});
            QCOMPARE(week.heightForWidth(width), quiet);
        }
    }

    // A side-by-side tile keeps its height while the column's width leaves its lines as they are:
    // widened and narrowed a pixel at a time, both ways, the week places every tile where a week
    // shown at that width from the start places it.
    void weekTilesFollowEveryWidth()
    {
        const QDate first(2026, 5, 31);
        const QStringList titles{QStringLiteral("Gala"), QStringLiteral("Al Rajhi Trading annual dinner"),
                                 QStringLiteral("حفل عشاء الراجحي السنوي للتجارة"),
                                 QStringLiteral("Engagement dinner of the Al-Harbi and Al-Qahtani families with guests"),
                                 QStringLiteral("A Saudi Business Forum dinner")};
        QList<CalendarEntry> entries;
        for (int i = 0; i < 21; ++i)
            entries.append(booking(qPrintable(QStringLiteral("w%1").arg(i)), "crystal", first.addDays(i % 7),
                                   DailyTimeRange{LocalTime(10 + i % 9, 0), LocalTime(23, 0)},
                                   titles.at(i % titles.size())));
        WeekView week;
        week.showWeek(first, june2, entries);
        QList<int> widths;
        for (int width = 900; width <= 1240; ++width)
            widths.append(width);
        for (int width = 1240; width >= 900; width -= 3)
            widths.append(width);
        for (const int width : std::as_const(widths)) {
            week.resize(width, week.heightForWidth(width));
            WeekView fresh;
            fresh.showWeek(first, june2, entries);
            fresh.resize(width, fresh.heightForWidth(width));
            QCOMPARE(week.heightForWidth(width), fresh.heightForWidth(width));
            for (int day = 0; day < 7; ++day)
                QVERIFY2(week.tileRects(day) == fresh.tileRects(day), qPrintable(QStringLiteral("%1 px, day %2").arg(width).arg(day)));
        }
    }

    // Side by side, a week tile gives its title the column's whole width and up to three lines:
    // at the width a 1280-pixel window leaves the week (the sidebar's 264 and its line, and 32 of
    // page margin each side) an event's title shows whole, in either language and script; only a
    // title longer than three lines is cut, on its third.
    void weekTitlesShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("whole");
        QTest::newRow("English") << "en" << "Al Rajhi Trading annual dinner" << true;
        QTest::newRow("Arabic name in English") << "en" << "حفل زفاف آل الدوسري" << true;
        QTest::newRow("Arabic") << "ar" << "حفل عشاء الراجحي السنوي للتجارة" << true;
        QTest::newRow("Latin name in Arabic") << "ar" << "Saudi Business Forum dinner" << true;
        QTest::newRow("longer than three lines")
            << "en"
            << "The Al-Harbi and Al-Qahtani families' engagement dinner, henna evening and farewell breakfast for "
               "both families and all their guests from Riyadh, Jeddah, Dammam, Abha and Tabuk, with the bride's "
               "school friends, the groom's colleagues from the ministry, and the elders of both houses, who asked "
               "for the long table by the garden doors and the Najdi coffee served all evening"
            << false;
    }
    void weekTitlesShowWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(bool, whole);
        useKitTheme(language);
        constexpr int weekWidth = 1280 - 264 - 1 - 2 * 32;
        WeekView week;
        week.setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        week.showWeek(QDate(2026, 5, 31), june2,
                      {booking("a", "crystal", june2, DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)}, title),
                       booking("b", "pearl", june2, DailyTimeRange{LocalTime(13, 0), LocalTime(17, 0)}, QStringLiteral("Gala"))});
        week.resize(weekWidth, week.heightForWidth(weekWidth));
        QVERIFY(week.isSideBySide());
        const QStringList lines = week.titleLines(2, 0);
        QVERIFY(!lines.isEmpty() && lines.size() <= columnTileTitleLines);
        QVERIFY2((lines.join(QLatin1Char(' ')) == title) == whole,
                 qPrintable(QStringLiteral("%1 lines in a tile %2 px wide: %3")
                                .arg(lines.size())
                                .arg(week.tileRects(2).value(0).width())
                                .arg(lines.join(QStringLiteral(" | ")))));
        QCOMPARE(lines.last().endsWith(QChar(0x2026)), !whole);
        // Each line fits the tile, and the tile is tall enough for its lines; the next tile stands
        // under it.
        const QList<QRect> tiles = week.tileRects(2);
        QCOMPARE(tiles.size(), 2);
        const QFontMetricsF metrics(AppTypography::font(AppTextStyle::labelLarge));
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= tiles.first().width(), qPrintable(line));
        QVERIFY(tiles.first().height()
                >= int(double(lines.size()) * AppTypography::lineHeight(AppTextStyle::labelLarge)));
        QVERIFY(tiles.at(1).top() > tiles.first().bottom());
        QCOMPARE(week.titleLines(2, 1), QStringList{QStringLiteral("Gala")});
    }

    // A busy week: every day's tiles stand one under the other in the order given, none
    // overlapping; a part of the week painted alone (as scrolling asks) matches that part of the
    // whole week painted, tiles cut at the part's edges included. Side by side and stacked.
    void busyWeekPaintsWhatIsAsked_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("side by side") << 1000 << false;
        QTest::newRow("stacked, Arabic") << 600 << true;
    }
    void busyWeekPaintsWhatIsAsked()
    {
        QFETCH(int, width);
        QFETCH(bool, rightToLeft);
        if (rightToLeft)
            useKitTheme(QStringLiteral("ar"));
        const QDate first(2026, 5, 31);
        QList<CalendarEntry> entries;
        for (int i = 0; i < 120; ++i) { // all at the same hours: the day's tiles overlap in time
            const QDate day = first.addDays(i % 3 == 0 ? 2 : i % 7);
            entries.append(booking(qPrintable(QStringLiteral("b%1").arg(i)), "crystal", day,
                                   DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}, QStringLiteral("Event %1").arg(i)));
        }
        WeekView week;
        week.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        week.showWeek(first, june2, entries);
        week.resize(width, week.heightForWidth(width));
        QImage whole(week.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        week.render(&whole, QPoint(), QRegion(), QWidget::RenderFlags()); // places the week at its width
        int tiles = 0;
        for (int day = 0; day < 7; ++day) {
            const QList<QRect> rects = week.tileRects(day);
            QCOMPARE(rects.size(), week.entriesOf(day).size());
            tiles += int(rects.size());
            for (qsizetype t = 1; t < rects.size(); ++t) {
                QVERIFY(rects.at(t).top() > rects.at(t - 1).bottom());
                QCOMPARE(rects.at(t).left(), rects.at(t - 1).left());
            }
            for (qsizetype t = 0; t < rects.size(); ++t)
                QVERIFY(week.rect().contains(rects.at(t)));
        }
        QCOMPARE(tiles, 120);
        QCOMPARE(week.entriesOf(2).first().id(), QStringLiteral("b0"));
        QCOMPARE(week.entriesOf(2).at(1).id(), QStringLiteral("b2"));

        const QRect tile = week.tileRects(2).at(20);
        const QRect band(0, tile.top() + tile.height() / 2, width, 3 * tile.height());
        QImage part(band.size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::white);
        week.render(&part, QPoint(), QRegion(band), QWidget::RenderFlags());
        QCOMPARE(part, whole.copy(band));
        QVERIFY(whole.copy(band) != QImage(band.size(), QImage::Format_ARGB32_Premultiplied)); // not blank
    }

    // A venue with more spaces than a page: the cards of the first 30 (the halls first) and the
    // row under them; brought into view, the row makes the rest, the combined space last.
    void manySpacesShowAPageAtATime()
    {
        QList<BookableSpace> spaces{combined()};
        QList<QByteArray> ids;
        for (int i = 0; i < 44; ++i)
            ids.append(QByteArray("hall-") + QByteArray::number(i));
        for (const QByteArray &id : std::as_const(ids))
            spaces.append(hall(id.constData()));
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto *day = new DayView;
        scroll.setWidget(day);
        scroll.resize(1200, 800);
        day->showDay(june2, spaces, {}, true);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QCOMPARE(day->cards().size(), DayView::cardsPageSize);
        QCOMPARE(day->cards().first()->space().ref.id, QStringLiteral("hall-0"));
        QVERIFY(day->moreCardsRow());
        QVERIFY(!day->moreCardsRow()->hasAsked());
        SpaceDayCard *firstCard = day->cards().first();

        scroll.ensureWidgetVisible(day->moreCardsRow());
        QTRY_COMPARE(day->cards().size(), 45);
        QCOMPARE(day->cards().first(), firstCard);
        QCOMPARE(day->cards().last()->space().ref.kind, SpaceKind::combined);
        QVERIFY(!day->moreCardsRow());

        day->showDay(june2.addDays(1), spaces, {}, true); // another day starts from its first page
        QCOMPARE(day->cards().size(), DayView::cardsPageSize);
        QVERIFY(day->moreCardsRow());
    }
};

VELMORA_TEST_CLASS(CalendarViewsTest)
#include "calendar_views_test.moc"

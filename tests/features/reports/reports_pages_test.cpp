// The reports page against the demo backend, driven as a member would: each period tab asks for its
// days and shows the server's figures and days; a venue and a hall narrow the report; Collected
// leads to the payments received in the report's days. The summary grid's columns by window size,
// its captions and tones, and its links; pictures, wide and compact, in both languages.
// The report's cards: the month chart's groups and labels across a year end, the occupancy
// percentages, the profit rows, the by-hall rows, top sellers; opening a hall of another venue from
// the by-hall card shows that hall's report. The item profit page with its kind chips and the period
// it shares with the reports page.

#include "features/reports/presentation/item_profit_page.h"
#include "features/reports/presentation/report_state.h"
#include "features/reports/presentation/reports_page.h"
#include "features/reports/presentation/widgets/finance_report_cards.h"
#include "features/reports/presentation/widgets/finance_summary_grid.h"
#include "features/reports/providers/report_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_chip_row.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/routing/navigation.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/state/finance_space.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "report_test_types.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo's today at the pictures' instant, in the organization's zone.
const QDate reportsToday(2026, 12, 15);
// Currency of the hand-built figures below, with two fraction digits: Money(1250050, riyal) is
// 12500.50, the sum the month chart's tooltip check relies on.
const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Clicks the middle of a widget and lets the resulting work settle before returning. A missing or
// hidden widget fails the test with a message, but QVERIFY2 leaves only this helper, so the
// calling test runs on after a failed press.
void press(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// A page for the addresses the figures lead to: shows the whole address.
QWidget *addressStandIn(QWidget *host, const RouteMatch &match)
{
    // The host owns the label as its Qt parent. The text keeps the query as well as the path, so
    // shownAddress() can compare the tab and both dates of a followed link.
    auto *label = new QLabel(match.uri.toString(), host);
    label->setObjectName(QStringLiteral("standIn"));
    return label;
}

// The parameters are the values the tests vary; the rest stays fixed, including a Rate of 4250,
// shown as 42.5%. Note the order at the end: this function takes confirmed before dueSoonDays,
// while the aggregate lists dueSoonDays first. Both are qint64, so a swap would compile and merely
// change the captions.
FinanceSummary summaryWith(qint64 refunded, qint64 net, qint64 overdue, qint64 confirmed, qint64 dueSoonDays)
{
    return FinanceSummary{Money(5000000, riyal), Money(3000000, riyal), Money(refunded, riyal), Money(800000, riyal),
                          Money(net, riyal),     Money(1200000, riyal), Money(overdue, riyal), Money(300000, riyal),
                          dueSoonDays,           confirmed,             Rate{4250}};
}

using Rows = QList<QList<int>>; // figures by row, -1 an empty cell

// Amounts are in minor units and the date is the first of the month, so monthOf(2025, 11, 1250050,
// ...) books 12500.50 in November 2025.
MonthFigures monthOf(int year, int month, qint64 booked, qint64 collected, qint64 expenses)
{
    return {QDate(year, month, 1), Money(booked, riyal), Money(collected, riyal), Money(expenses, riyal)};
}

// Names are derived from the ids, so id "h1" in venue "v1" gives "Space h1" and "Venue v1" for the
// title checks. The net is taken as given and not worked out from the three fixed amounts, which
// lets a test choose its sign freely.
SpaceFigures spaceOf(SpaceKind kind, const QString &id, const QString &venue, qint64 net)
{
    return {kind,
            id,
            QStringLiteral("Space ") + id,
            venue,
            QStringLiteral("Venue ") + venue,
            Money(100000, riyal),
            Money(50000, riyal),
            Money(20000, riyal),
            Money(net, riyal)};
}

} // namespace

// Lets QTest::addColumn and QFETCH carry these types in the data-driven tests. The macro has to
// stand at global scope, which is why it follows the unnamed namespace and spells out the velmora
// names.
Q_DECLARE_METATYPE(velmora::FinanceSummary)
Q_DECLARE_METATYPE(QList<velmora::MonthFigures>)
Q_DECLARE_METATYPE(QList<velmora::SpaceFigures>)
Q_DECLARE_METATYPE(velmora::ProfitSummary)
Q_DECLARE_METATYPE(std::optional<velmora::Money>)

class ReportsPagesTest : public QObject {
    Q_OBJECT
private:
    // Supplies the overrides the container is built from, so it is made first and dropped last.
    std::unique_ptr<WidgetWorld> m_world;
    // Shared so that the account navigator in open() can hold a weak reference to it. It stays
    // null in the tests that show a single card.
    std::shared_ptr<Router> m_router;
    // The tests read and change the chosen venue, hall and item kinds through this container, the
    // same one the window's pages use.
    std::unique_ptr<ProviderContainer> m_container;
    // Owns the widgets under test through Qt's parent links, so resetting it destroys the pages
    // before the router and container they work with.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window and set by open() alone, so page(), itemsPage() and shownAddress() need
    // open() to have run in the same test.
    RouterView *m_view = nullptr;

    // Builds the fixture in order of dependency: world, router, container, window, then the view
    // that shows the router's page. On return the router stands at /reports, but its report may
    // still be loading, which is why tests go on to waitForReport().
    void open(const QString &language = QStringLiteral("en"), int width = 1200, int height = 1000)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/reports"), [](QWidget *host, const RouteMatch &) { return new ReportsPage(host); }),
            RouteDef::page(QStringLiteral("/reports/items"),
                           [](QWidget *host, const RouteMatch &) { return new ItemProfitPage(host); }),
            RouteDef::page(QStringLiteral("/payments"), &addressStandIn),
        };
        m_router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = QStringLiteral("/reports")});
        // The navigator's callback lives in the container, which cleanup() resets after the
        // router. A shared pointer captured there would keep the router alive past its reset; with
        // the weak one a late call finds nothing and does nothing.
        const std::weak_ptr<Router> going = m_router;
        m_container = std::make_unique<ProviderContainer>(m_world->overrides({accountNavigatorProvider.overrideWithValue(
            AccountNavigator([going](const QString &to) {
                if (const std::shared_ptr<Router> alive = going.lock())
                    alive->go(to);
            }))}));
        m_window = windowWith(*m_container, language, width, height);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The view takes the router by reference, so m_router must outlive the window; cleanup()
        // keeps to that order.
        m_view = new RouterView(*m_router, m_window.get());
        layout->addWidget(m_view);
        settle();
    }

    // Null when the current page is of another type. Tests use that to wait for a page change, as
    // in QTRY_VERIFY(page()), and compare the pointer to show that a press led nowhere.
    ReportsPage *page() const { return qobject_cast<ReportsPage *>(m_view->currentPage()); }
    ItemProfitPage *itemsPage() const { return qobject_cast<ItemProfitPage *>(m_view->currentPage()); }
    // A window of `width` for one card, in `language`.
    QWidget *cardWindow(const QString &language = QStringLiteral("en"), int width = 700)
    {
        // No router here: a card is shown on its own, with just the world's overrides behind it.
        // Links that lead to another page are therefore tested through open().
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, 800);
        auto *layout = new QVBoxLayout(m_window.get());
        // The stretch takes the spare height, so a card inserted above it keeps its natural height
        // at the top of the window.
        layout->addStretch();
        return m_window.get();
    }
    // Puts the card above what is already in the window, hands it over to the window through the
    // layout and returns it settled. It needs cardWindow() first, because it expects a QVBoxLayout
    // on m_window. Earlier cards stay, so one test can place several.
    template <typename Card>
    Card *placed(Card *card)
    {
        qobject_cast<QVBoxLayout *>(m_window->layout())->insertWidget(0, card);
        settle();
        return card;
    }
    // The items the server gives for these days and choices, read past the page.
    QList<ItemProfit> serverItems(ReportRange range, QSet<CatalogKind> kinds, std::optional<QString> venue) const
    {
        // Reads through the page's own container, so the expected list comes from the same demo
        // backend. An empty set of kinds asks for all of them. A failed read gives an empty list,
        // which is why the kind chip test first checks that its full list and its packages list
        // hold something.
        const LoadItemProfit load = m_container->read(loadItemProfitProvider);
        const auto read = settle(load.call(range.from, std::move(kinds), range.to, std::move(venue)));
        return read.ok() && read.value->isOk() ? read.value->value() : QList<ItemProfit>{};
    }
    // The names as drawn, in row order, with the direction marks the page puts around them.
    // Compare them with namesOf(), not with the bare item names.
    static QStringList namesShown(ItemProfitList *list)
    {
        QStringList names;
        for (const ItemProfitList::Row &row : list->rows())
            names.append(row.name->text());
        return names;
    }
    // Wraps the server's names in the same bidirectional isolation the page uses. Without that
    // step the invisible marks would make equal names differ. The order is kept, so a comparison
    // with namesShown() checks sorting too.
    static QStringList namesOf(ItemProfitPage *page, const QList<ItemProfit> &items)
    {
        QStringList names;
        for (const ItemProfit &item : items)
            names.append(BidiText::isolated(page, item.name));
        return names;
    }
    QString shownAddress() const
    {
        auto *label = qobject_cast<QLabel *>(m_view->currentPage());
        return label ? label->text() : QString();
    }
    // Polls until the view shows content. That tells nothing about whose content it is: after a
    // venue or hall was chosen, tests also wait for the expected summary before they compare the
    // rest.
    static void waitForReport(ReportsPage *reports)
    {
        QTRY_COMPARE(reports->reportView()->shown(), AsyncView::Shown::content);
    }
    // The report the server gives for these days and choices, read past the page.
    FinanceReport serverReport(ReportRange range, std::optional<QString> venue, std::optional<QString> space) const
    {
        // A failed read gives a default report instead of an error. eachPeriod() rules that out by
        // comparing the report's first day with the one asked for.
        const LoadFinanceReport load = m_container->read(loadFinanceReportProvider);
        const auto read = settle(load.call(range.from, range.to, std::move(venue), std::move(space)));
        return read.ok() && read.value->isOk() ? read.value->value() : FinanceReport{};
    }
    // The page shows `report`: its days and every figure of the grid.
    static void showsReport(ReportsPage *reports, const FinanceReport &report)
    {
        // Expected texts come from the formatters of the page itself, so the check holds for
        // whatever language the window has. As in press(), a failed QCOMPARE ends this helper and
        // not the test that called it.
        const AppFormatters &formatters = AppFormatters::of(reports);
        FinanceReportView *view = reports->report();
        QCOMPARE(view->rangeText()->text(), formatters.date(report.from) + QStringLiteral(" – ") + formatters.date(report.to));
        FinanceSummaryGrid *grid = view->grid();
        QCOMPARE(grid->tile(FinanceFigure::booked)->valueText()->text(), formatters.money(report.summary.booked));
        QCOMPARE(grid->tile(FinanceFigure::collected)->valueText()->text(), formatters.money(report.summary.collected));
        QCOMPARE(grid->tile(FinanceFigure::expenses)->valueText()->text(), formatters.money(report.summary.expenses));
        QCOMPARE(grid->tile(FinanceFigure::net)->valueText()->text(), formatters.money(report.summary.net));
        QCOMPARE(grid->tile(FinanceFigure::outstanding)->valueText()->text(), formatters.money(report.summary.outstanding));
        QCOMPARE(grid->tile(FinanceFigure::overdue)->valueText()->text(), formatters.money(report.summary.overdue));
        QCOMPARE(grid->tile(FinanceFigure::occupancy)->valueText()->text(), formatters.percent(report.summary.occupancy));
    }

private Q_SLOTS:
    // QtTest runs this before each test, and so before each row of a data-driven one. With motion
    // off, widgets reach their final state without animation, so positions and colours can be read
    // right after settle().
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        // Takes the fixture down against the order of building: the widgets go first, as they use
        // the router and the container, and the world goes last. QtTest calls cleanup() after a
        // failed test too, so motion is switched on again in that case as well.
        m_window.reset();
        m_router.reset();
        m_container.reset();
        m_world.reset();
        AppMotion::setEnabled(true);
    }

    // The page opens on "Last 3 months"; each tab shows its own days and the server's figures.
    void eachPeriod()
    {
        // Walks through the tabs and compares the page with a direct read for the same range, so
        // the figures themselves are not written into the test.
        open();
        ReportsPage *reports = page();
        QVERIFY(reports);
        const AppLocalizations &texts = AppLocalizations::of(reports);
        QCOMPARE(reports->pageHeader()->titleText()->text(), texts.moduleReports());
        QCOMPARE(reports->pageHeader()->subtitleText()->text(), texts.reportsSubtitle());
        QCOMPARE(reports->periodTabs()->count(), 4);
        // The tab index is the enum's value, here and in tabAt(int(period)) below, so the order of
        // ReportPeriod must match the order of the tabs.
        QCOMPARE(reports->periodTabs()->selectedIndex(), int(ReportPeriod::lastThreeMonths));
        waitForReport(reports);
        // Last 3 months comes at the end because the page starts on it. In this order each press
        // moves to a tab that was not selected before.
        const QList<ReportPeriod> periods{ReportPeriod::thisMonth, ReportPeriod::lastMonth, ReportPeriod::thisYear,
                                          ReportPeriod::lastThreeMonths};
        for (ReportPeriod period : periods) {
            press(reports->periodTabs()->tabAt(int(period)));
            QCOMPARE(reports->period(), period);
            QCOMPARE(reports->periodTabs()->tabAt(int(period))->label(), reportPeriodLabel(texts, period));
            waitForReport(reports);
            const ReportRange range = reportPeriodRange(period, reportsToday);
            const FinanceReport report = serverReport(range, std::nullopt, std::nullopt);
            // Catches a failed direct read, whose default report would not begin on the range's
            // first day.
            QCOMPARE(report.from, range.from);
            showsReport(reports, report);
        }
        // The figures differ between periods: the year holds at least the quarter.
        const FinanceReport year = serverReport(reportPeriodRange(ReportPeriod::thisYear, reportsToday), {}, {});
        const FinanceReport month = serverReport(reportPeriodRange(ReportPeriod::thisMonth, reportsToday), {}, {});
        // A backend that ignored the range would give the same sum for both periods, and the
        // comparisons above would still pass. The strict comparison excludes that; it needs demo
        // bookings in the year outside December.
        QVERIFY(year.summary.booked > month.summary.booked);
    }

    // A venue, then one of its halls, narrow the report to them.
    void aVenueAndAHall()
    {
        // Narrows in two steps, since the halls appear only after a venue is chosen. After each
        // step the page is compared with a direct read for the same choice.
        open();
        ReportsPage *reports = page();
        waitForReport(reports);
        FinanceVenueFilter *filter = reports->venueFilter();
        // The venue chips are waited for on their own, because a report on view does not show that
        // the filter has its venues.
        QTRY_VERIFY(filter->venueChips()->isShowing());
        const QList<AppChip *> venues = filter->venueChips()->chips();
        // Stays -1 when the demo has no such venue, which the check after the loop reports before
        // the value is used as an index.
        qsizetype palace = -1;
        // Looks the venue up by id, as labels depend on the language and positions on the demo's
        // order.
        for (qsizetype i = 0; i < filter->venueChips()->entries().size(); ++i)
            if (filter->venueChips()->entries().at(i).id == QStringLiteral("ven-palace"))
                palace = i;
        QVERIFY(palace >= 0);
        // One chip stands before those of the entries, so entry i belongs to chip i + 1: entry 0
        // is pressed as chip 1.
        press(venues.at(palace + 1));
        QTRY_COMPARE(m_container->read(financeVenueProvider), std::optional<QString>(QStringLiteral("ven-palace")));
        waitForReport(reports);
        const ReportRange quarter = reportPeriodRange(ReportPeriod::lastThreeMonths, reportsToday);
        const FinanceReport venueReport = serverReport(quarter, QStringLiteral("ven-palace"), std::nullopt);
        // The earlier report may still have been on view when waitForReport() returned, so this
        // waits for the venue's own summary before showsReport() compares the texts once.
        QTRY_COMPARE(reports->report()->report()->summary, venueReport.summary);
        showsReport(reports, venueReport);

        // The hall chips come after the venue has been chosen, so the test waits for them before
        // it searches their entries.
        QTRY_VERIFY(filter->showsSpaces());
        qsizetype crystal = -1;
        for (qsizetype i = 0; i < filter->spaceChips()->entries().size(); ++i)
            if (filter->spaceChips()->entries().at(i).id == QStringLiteral("hall-crystal"))
                crystal = i;
        QVERIFY(crystal >= 0);
        // The same shift by one as for the venues: one chip precedes the halls' own.
        press(filter->spaceChips()->chips().at(crystal + 1));
        waitForReport(reports);
        const FinanceReport hallReport = serverReport(quarter, QStringLiteral("ven-palace"), QStringLiteral("hall-crystal"));
        QTRY_COMPARE(reports->report()->report()->summary, hallReport.summary);
        showsReport(reports, hallReport);
        // Strictly less, so the hall's report cannot simply be the venue's again; the venue needs
        // bookings outside this hall for that.
        QVERIFY(hallReport.summary.booked < venueReport.summary.booked);
        // Booked leads to the hall's bookings of the report's days.
        QCOMPARE(reports->report()->grid()->linkOf(FinanceFigure::booked),
                 std::optional<QString>(QStringLiteral("/bookings?show=booked&venue=ven-palace&space=hall-crystal&from=%1&to=%2")
                                            .arg(hallReport.from.toString(Qt::ISODate), hallReport.to.toString(Qt::ISODate))));
    }

    // Collected leads to the payments received in the report's days; Net leads nowhere.
    void followCollected()
    {
        // Checks the tiles' link marks first, then what pressing does, for one tile without a link
        // and one with.
        open();
        ReportsPage *reports = page();
        waitForReport(reports);
        FinanceSummaryGrid *grid = reports->report()->grid();
        // The chevron marks a tile that leads somewhere, so it must agree with what a press does:
        // present on Collected, absent on Net and Occupancy.
        QVERIFY(grid->tile(FinanceFigure::collected)->showsChevron());
        QVERIFY(!grid->tile(FinanceFigure::net)->showsChevron());
        QVERIFY(!grid->tile(FinanceFigure::occupancy)->showsChevron());
        press(grid->card(FinanceFigure::net));
        // The same page object is still current, so the press neither left the page nor made it
        // again.
        QVERIFY(page() == reports);
        press(grid->card(FinanceFigure::collected));
        QTRY_COMPARE(shownAddress(), QStringLiteral("/payments?tab=received&from=2026-10-01&to=2026-12-31"));
    }

    // The grid's columns and rows by window size and form; a short last row keeps empty cells.
    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<Rows>("rows");
        // Short names keep the expected rows below readable as a picture of the grid. Rows holds
        // int, so the enum values are cast here and cast back when a card is looked up.
        const int b = int(FinanceFigure::booked), c = int(FinanceFigure::collected), e = int(FinanceFigure::expenses),
                  n = int(FinanceFigure::net), o = int(FinanceFigure::outstanding), d = int(FinanceFigure::overdue),
                  p = int(FinanceFigure::occupancy);
        // Seven figures over four columns: four in the first row and three in the second, padded
        // with one empty cell so that both rows have the same length.
        QTest::newRow("full, expanded") << 1200 << false << Rows{{b, c, e, n}, {o, d, p, -1}};
        // Three columns give 3 + 3 + 1, which leaves two empty cells in the last row.
        QTest::newRow("full, medium") << 800 << false << Rows{{b, c, e}, {n, o, d}, {p, -1, -1}};
        QTest::newRow("full, compact") << 420 << false << Rows{{b, c}, {e, n}, {o, d}, {p, -1}};
        // The short form has just three figures, so it stays at three columns even at a width
        // where the full form takes four.
        QTest::newRow("short, expanded") << 1200 << true << Rows{{c, o, d}};
        QTest::newRow("short, medium") << 800 << true << Rows{{c, o, d}};
        // Two columns for three figures, so the short form also gets an incomplete last row.
        QTest::newRow("short, compact") << 420 << true << Rows{{c, o}, {d, -1}};
    }
    // Checks the layout by geometry: cells of one row share top and height, cells of one column
    // share the left edge, and rows are a fixed gap apart.
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        QFETCH(Rows, rows);
        m_world = std::make_unique<WidgetWorld>(QStringLiteral("en"), pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, QStringLiteral("en"), width, 600);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *grid = new FinanceSummaryGrid(compact);
        layout->addWidget(grid);
        layout->addStretch();
        grid->setSummary(summaryWith(0, 100, 0, 1, 7));
        settle();
        // The first expected row has no empty cells, so its length is the number of columns.
        QCOMPARE(grid->columns(), int(rows.first().size()));
        // Equal cells in columns: a figure's left edge is its column's, whatever its row.
        const int cellWidth = grid->card(FinanceFigure::collected)->width();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype col = 0; col < rows.at(r).size(); ++col) {
                // A negative entry is an empty cell and has no card; casting it to FinanceFigure
                // would ask for a figure that does not exist.
                if (rows.at(r).at(col) < 0)
                    continue;
                AppCard *card = grid->card(FinanceFigure(rows.at(r).at(col)));
                QVERIFY(card && card->isVisible());
                // The layout hands the odd pixels of the width to some cells.
                QVERIFY2(qAbs(card->width() - cellWidth) <= 1, qPrintable(QString::number(card->width())));
                // The first cell of a row is filled in all the expected layouts, so it serves as
                // the reference for the row's top and height.
                const AppCard *first = grid->card(FinanceFigure(rows.at(r).first()));
                QCOMPARE(card->y(), first->y());
                QCOMPARE(card->height(), first->height());
                const AppCard *top = grid->card(FinanceFigure(rows.first().at(col)));
                QCOMPARE(card->x(), top->x());
            }
            // QRect::bottom() is the last pixel inside the card, so 1 is added to reach the edge
            // before the gap of 12. For example, a card at y 0 with height 100 has its bottom at
            // 99, and the next row starts at 112.
            if (r > 0)
                QCOMPARE(grid->card(FinanceFigure(rows.at(r).first()))->y(),
                         grid->card(FinanceFigure(rows.at(r - 1).first()))->geometry().bottom() + 1 + 12);
        }
        // Counts the filled cells, seven in the full form and three in the short one, so the grid
        // can hold no figure beyond those whose places were checked.
        int figures = 0;
        for (const QList<int> &row : rows)
            figures += int(std::count_if(row.cbegin(), row.cend(), [](int figure) { return figure >= 0; }));
        QCOMPARE(grid->figures().size(), figures);
    }

    // Captions and tones follow the figures; without links no tile leads anywhere.
    void tilesCaptionsAndTones_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<FinanceSummary>("summary");
        // The caption columns hold patterns, not final texts. Money is written by the formatters
        // of a widget, and no widget exists yet while the rows are made, so the test fills %1 and
        // %2 in later.
        QTest::addColumn<QString>("booked");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("outstanding");
        QTest::addColumn<int>("netTone");
        QTest::addColumn<int>("overdueTone");
        // Lower boundary of each rule: a net of exactly zero keeps the brand tone, zero overdue
        // stays neutral, zero refunded leaves the caption empty, and 1 takes the singular for
        // bookings and days.
        QTest::newRow("nothing refunded or late, one booking, one day")
            << "en" << summaryWith(0, 0, 0, 1, 1) << "1 confirmed booking" << "" << "%1 due within 1 day"
            << int(AppTone::brand) << int(AppTone::neutral);
        // One minor unit is enough to switch a tone: a net of -1 and an overdue sum of 1 both give
        // the error tone.
        QTest::newRow("refunds, a loss and late money")
            << "en" << summaryWith(150000, -1, 1, 12, 7) << "12 confirmed bookings" << "%2 refunded"
            << "%1 due within 7 days" << int(AppTone::error) << int(AppTone::error);
        // A refunded sum of -5 leaves the caption empty, just as zero does, so the caption depends
        // on a positive sum and not on a sum other than zero. Zero bookings have wording of their
        // own.
        QTest::newRow("no bookings, refunds below zero")
            << "en" << summaryWith(-5, 10, 0, 0, 7) << "No confirmed bookings" << "" << "%1 due within 7 days"
            << int(AppTone::brand) << int(AppTone::neutral);
    }
    void tilesCaptionsAndTones()
    {
        QFETCH(QString, language);
        QFETCH(FinanceSummary, summary);
        QFETCH(QString, booked);
        QFETCH(QString, collected);
        QFETCH(QString, outstanding);
        QFETCH(int, netTone);
        QFETCH(int, overdueTone);
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, 1200, 600);
        // The full form is needed here, since the short one lacks the booked, net and occupancy
        // tiles that are checked below. No links are given to the grid.
        auto *grid = new FinanceSummaryGrid(false, m_window.get());
        grid->setSummary(summary);
        settle();
        // %1 the money due soon, %2 the money refunded, as the page writes money.
        const AppFormatters &formatters = AppFormatters::of(grid);
        // Works on a copy, because replace() changes its string. It is used instead of arg() since
        // many patterns lack one or both placeholders: replace() leaves those untouched, while
        // arg() warns when its placeholder is missing.
        const auto filled = [&](const QString &pattern) {
            return QString(pattern)
                .replace(QStringLiteral("%1"), formatters.money(summary.dueSoon))
                .replace(QStringLiteral("%2"), formatters.money(summary.refunded));
        };
        QCOMPARE(grid->tile(FinanceFigure::booked)->captionText()->text(), booked);
        QCOMPARE(grid->tile(FinanceFigure::collected)->captionText()->text(), filled(collected));
        QCOMPARE(grid->tile(FinanceFigure::outstanding)->captionText()->text(), filled(outstanding));
        QCOMPARE(int(grid->tile(FinanceFigure::net)->tone()), netTone);
        QCOMPARE(int(grid->tile(FinanceFigure::overdue)->tone()), overdueTone);
        // The three rows have different refunds and results, yet the collected tile keeps its
        // success tone in each.
        QCOMPARE(grid->tile(FinanceFigure::collected)->tone(), AppTone::success);
        // The Rate of 4250 from summaryWith() counts hundredths of a percent, so it reads 42.5%.
        QCOMPARE(grid->tile(FinanceFigure::occupancy)->valueText()->text(), QStringLiteral("42.5%"));
        // No chevron and no tap: a card that still took taps without a link would look or feel
        // active and lead nowhere.
        for (FinanceFigure figure : grid->figures()) {
            QVERIFY(!grid->tile(figure)->showsChevron());
            QVERIFY(!grid->card(figure)->isTappable());
        }
    }

    // The month chart: one group per month with its money in major units, short month names
    // upper-cased, and the year's last two digits (no leading zero) only when the months cross a
    // year; the three series in their colours; no chart without months.
    void monthChart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<MonthFigures>>("months");
        QTest::addColumn<QStringList>("labels");
        // November 2025 to January 2026 spans two years, so all three labels carry a year, those
        // of 2025 included. The amounts also cover a fraction (12500.50), an empty month and sums
        // around one major unit.
        QTest::newRow("across a year end")
            << "en" << QList<MonthFigures>{monthOf(2025, 11, 1250050, 80000, 4000), monthOf(2025, 12, 0, 0, 0),
                                           monthOf(2026, 1, 99, 100, 101)}
            << QStringList{"NOV 25", "DEC 25", "JAN 26"};
        QTest::newRow("within a year") << "en"
                                       << QList<MonthFigures>{monthOf(2026, 1, 1, 2, 3), monthOf(2026, 2, 1, 2, 3),
                                                              monthOf(2026, 3, 1, 2, 3)}
                                       << QStringList{"JAN", "FEB", "MAR"};
        // The year's digits are a plain number: 2004 gives 4 and 2005 gives 5, so the label is
        // "DEC 4" and not "DEC 04".
        QTest::newRow("a year without its leading zero")
            << "en" << QList<MonthFigures>{monthOf(2004, 12, 1, 2, 3), monthOf(2005, 1, 1, 2, 3)}
            << QStringList{"DEC 4", "JAN 5"};
        // The year's digits follow the language too. Upper-casing changes nothing here, as Arabic
        // letters have no case.
        QTest::newRow("Arabic digits across a year end")
            << "ar" << QList<MonthFigures>{monthOf(2025, 12, 1, 2, 3), monthOf(2026, 1, 1, 2, 3)}
            << QStringList{QStringLiteral("ديسمبر ٢٥"), QStringLiteral("يناير ٢٦")};
        QTest::newRow("no months") << "en" << QList<MonthFigures>{} << QStringList{};
    }
    // Compares the chart's data, meaning series, groups and labels, and not drawn pixels.
    void monthChart()
    {
        QFETCH(QString, language);
        QFETCH(QList<MonthFigures>, months);
        QFETCH(QStringList, labels);
        cardWindow(language);
        MonthChartCard *card = placed(new MonthChartCard(months));
        const AppLocalizations &texts = AppLocalizations::of(card);
        QCOMPARE(card->section()->titleText()->text(), texts.reportsByMonth());
        if (months.isEmpty()) {
            // Without months the card keeps its title but has no chart, so the test must stop
            // here, before the chart is used.
            QVERIFY(!card->chart());
            return;
        }
        AppBarChart *chart = card->chart();
        QVERIFY(chart);
        QCOMPARE(chart->plotHeight(), 180);
        // The order of the series is also the order of the values in each group: booked,
        // collected, expenses. Changing one without the other would put a label and colour on the
        // wrong money.
        QCOMPARE(chart->series().size(), 3);
        QCOMPARE(chart->series().at(0).label, texts.reportsBooked());
        QCOMPARE(chart->series().at(0).color, QColor(0x4F, 0xA0, 0xAC));
        QCOMPARE(chart->series().at(1).label, texts.reportsCollected());
        QCOMPARE(chart->series().at(1).color, QColor(0x13, 0x4E, 0x58));
        QCOMPARE(chart->series().at(2).label, texts.reportsExpenses());
        QCOMPARE(chart->series().at(2).color, QColor(0x82, 0x6A, 0x3F));
        QStringList shown;
        for (qsizetype i = 0; i < chart->groups().size(); ++i) {
            const AppBarGroup &group = chart->groups().at(i);
            shown.append(group.label);
            // Groups follow the order of the months given, one for one. Their values are major
            // units, so 1250050 becomes 12500.5.
            const MonthFigures &month = months.at(i);
            QCOMPARE(group.values, (QList<double>{month.booked.majorUnits(), month.collected.majorUnits(),
                                                  month.expenses.majorUnits()}));
        }
        // Comparing the whole list also proves the number of groups, which the loop above does not
        // check.
        QCOMPARE(shown, labels);
        // Value labels are money again, in the months' currency.
        QCOMPARE(chart->tooltipOf(0, 12500.5), texts.reportsBooked() + QStringLiteral(": ")
                                                    + AppFormatters::of(card).money(Money(1250050, riyal)));
    }

    // Each hall's share of days: the rate with the fraction dropped, the percent rounded half away
    // from zero, the bar full at 100 % and above.
    void occupancy_data()
    {
        // The bar takes a share from 0 to 1, while the percent text may go above 100.
        QTest::addColumn<qint64>("daysBooked");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("bar");
        // A hall with no days in the period must give 0% and an empty bar, although its share
        // would be a division by zero.
        QTest::newRow("no days") << qint64(0) << qint64(0) << "0%" << 0.0;
        // 10 / 31 is 0.32258..., kept as 3225 hundredths of a percent. That gives a bar of 0.3225
        // and 32.25, written as 32%.
        QTest::newRow("10 of 31") << qint64(10) << qint64(31) << "32%" << 0.3225;
        // 1 / 8 is exactly 12.5%, the half that has to go up to 13% and not to the even 12%.
        QTest::newRow("1 of 8 rounds up") << qint64(1) << qint64(8) << "13%" << 0.125;
        // 2 / 3 is cut to 66.66%, which still rounds to 67%.
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << "67%" << 0.6666;
        // 40 / 31 is about 129.03%. The text keeps the 129%, while the bar stops at 1.0.
        QTest::newRow("40 of 31") << qint64(40) << qint64(31) << "129%" << 1.0;
    }
    void occupancy()
    {
        QFETCH(qint64, daysBooked);
        QFETCH(qint64, days);
        QFETCH(QString, percent);
        QFETCH(double, bar);
        cardWindow();
        // The second hall is the same in all rows: 31 of 31 days has to read 100%, whatever the
        // first hall shows.
        OccupancyCard *card = placed(new OccupancyCard({{QStringLiteral("Crystal Hall"), daysBooked, days},
                                                        {QStringLiteral("Pearl Hall"), 31, 31}}));
        QCOMPARE(card->rows().size(), 2);
        const OccupancyCard::Row &row = card->rows().first();
        QCOMPARE(row.name->text(), QStringLiteral("Crystal Hall"));
        QCOMPARE(row.days->text(), QStringLiteral("%1 of %2 days").arg(daysBooked).arg(days));
        QCOMPARE(row.percent->text(), percent);
        QVERIFY2(qAbs(row.bar->value() - bar) < 0.0001, qPrintable(QString::number(row.bar->value())));
        QCOMPARE(card->rows().last().percent->text(), QStringLiteral("100%"));
        // The empty text exists only on a card without rows; here its pointer must be null.
        QVERIFY(!card->emptyText());
    }

    // Without halls or sellers the cards say so; sellers show their rank, kind (a kind this client
    // does not know by the server's name, else "Unknown") and bookings.
    void occupancyAndTopSellersWithout()
    {
        cardWindow();
        OccupancyCard *occupancy = placed(new OccupancyCard({}));
        QCOMPARE(occupancy->emptyText()->text(), QStringLiteral("Nothing in this period."));
        QVERIFY(occupancy->rows().isEmpty());
        TopSellersCard *none = placed(new TopSellersCard({}));
        QCOMPARE(none->emptyText()->text(), QStringLiteral("Nothing in this period."));
        // One seller for each way to a kind name: a kind the client knows; no kind but a server
        // name, shown trimmed as "Decor"; and no kind with a blank name, which counts as missing
        // and gives "Unknown".
        TopSellersCard *sellers = placed(new TopSellersCard(
            {{QStringLiteral("Royal Dinner Buffet"), CatalogKind::food, std::nullopt, 1, Money(4800000, riyal)},
             {QStringLiteral("Arch"), std::nullopt, QStringLiteral(" Decor "), 12, Money(-100, riyal)},
             {QStringLiteral("Mystery"), std::nullopt, QStringLiteral("  "), 2, Money(0, riyal)}}));
        QCOMPARE(sellers->rows().size(), 3);
        // The rank is the place in the list, counted from 1, and not a figure of the item: the
        // first seller has fewer bookings than the second.
        QCOMPARE(sellers->rows().at(0).rank->text(), QStringLiteral("1"));
        QCOMPARE(sellers->rows().at(0).details->text(), QStringLiteral("Food · 1 booking"));
        QCOMPARE(sellers->rows().at(0).revenue->text(), AppFormatters::of(sellers).money(Money(4800000, riyal)));
        QCOMPARE(sellers->rows().at(1).details->text(), QStringLiteral("Decor · 12 bookings"));
        QCOMPARE(sellers->rows().at(2).rank->text(), QStringLiteral("3"));
        QCOMPARE(sellers->rows().at(2).details->text(), QStringLiteral("Unknown · 2 bookings"));
    }

    // The profit rows: the profit green at zero and above, red below; the margin only when there
    // is one; the months only from two; the button to the item profit page.
    void profitCard_data()
    {
        QTest::addColumn<ProfitSummary>("profit");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("margin");
        // The number of month rows expected on the card, not the number of months given: one month
        // in the summary gives no rows.
        QTest::addColumn<int>("months");
        // Builds a consistent block: revenue is fixed at 1000000 and the costs are revenue less
        // profit. The margin is passed in and not computed, so a caller has to match it by hand:
        // 125000 of 1000000 is 12.5%, or Rate{1250}.
        const auto summary = [](qint64 profit, std::optional<Rate> margin, int months) {
            ProfitSummary block{Money(1000000, riyal), Money(1000000 - profit, riyal), Money(profit, riyal), margin, {}};
            // Months start in December 2025 and run into the next year, with profits of 1000, 2000
            // and 3000, so that rows in the wrong order would be noticed.
            for (int i = 0; i < months; ++i)
                block.months.append({QDate(2025, 12, 1).addMonths(i), Money(1000 * (i + 1), riyal)});
            return block;
        };
        QTest::newRow("a profit with a margin, one month")
            << summary(125000, Rate{1250}, 1) << int(AppTone::success) << "12.5%" << 0;
        // Two months is the smallest number that gets rows of its own, and a profit of zero still
        // counts as success.
        QTest::newRow("zero, without margin, two months") << summary(0, std::nullopt, 2) << int(AppTone::success) << ""
                                                           << 2;
        // -5000 of 1000000 is -0.5%, or Rate{-50}: the margin keeps its sign.
        QTest::newRow("a loss, three months") << summary(-5000, Rate{-50}, 3) << int(AppTone::error) << "-0.5%" << 3;
    }
    void profitCard()
    {
        QFETCH(ProfitSummary, profit);
        QFETCH(int, tone);
        QFETCH(QString, margin);
        QFETCH(int, months);
        cardWindow();
        ProfitCard *card = placed(new ProfitCard(profit));
        const AppFormatters &formatters = AppFormatters::of(card);
        QCOMPARE(card->section()->titleText()->text(), QStringLiteral("Profit"));
        QCOMPARE(card->section()->subtitleText()->text(),
                 QStringLiteral("Revenue after the discount and before tax, less what the bookings cost you."));
        QStringList labels;
        for (AppAmountRow *row : card->amountRows())
            labels.append(row->labelText()->text());
        QStringList expected{"Revenue", "Costs", "Profit"};
        // An empty expected margin stands for a summary without one, where the card must leave the
        // row out instead of showing it blank.
        if (!margin.isEmpty())
            expected.append(QStringLiteral("Margin"));
        QCOMPARE(labels, expected);
        AppAmountRow *profitRow = card->amountRows().at(2);
        QCOMPARE(profitRow->amountText()->text(), formatters.money(profit.profit));
        // The colour is resolved for the row itself, so the check compares with what that tone
        // gives in this window and not with a fixed value.
        QCOMPARE(profitRow->amountText()->color(), AppTones::foregroundOf(AppTone(tone), profitRow));
        if (!margin.isEmpty())
            QCOMPARE(card->amountRows().at(3)->amountText()->text(), margin);
        QCOMPARE(card->monthRows().size(), months);
        for (int i = 0; i < months; ++i) {
            QCOMPARE(card->monthRows().at(i)->labelText()->text(), formatters.monthYear(profit.months.at(i).month));
            QCOMPARE(card->monthRows().at(i)->amountText()->text(), formatters.money(profit.months.at(i).profit));
        }
        QCOMPARE(card->itemsButton()->text(), QStringLiteral("Profit by item"));
    }

    // One row per space, titled with the venue when the spaces belong to two venues; then the
    // expenses on no hall, shown below zero, when there are any. An unknown kind of space does not
    // open.
    void byHallRows_data()
    {
        QTest::addColumn<QList<SpaceFigures>>("spaces");
        // Three cases matter here: a sum above zero adds a row, while a sum of zero and no sum at
        // all both add none.
        QTest::addColumn<std::optional<Money>>("unassigned");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("tappable");
        // These four cover the choices a row makes: an ordinary hall in profit, joined halls at a
        // loss, a kind the client does not know, and a hall of a second venue.
        const SpaceFigures crystal = spaceOf(SpaceKind::hall, "h1", "v1", 5000);
        const SpaceFigures joined = spaceOf(SpaceKind::combined, "c1", "v1", -200);
        const SpaceFigures odd = spaceOf(SpaceKind::unknown, "u1", "v1", 0);
        const SpaceFigures garden = spaceOf(SpaceKind::hall, "h2", "v2", 0);
        // All spaces share one venue, so the titles leave it out. The unknown kind and the
        // expenses row are both shown but do not take taps.
        QTest::newRow("one venue, expenses on no hall")
            << QList<SpaceFigures>{crystal, joined, odd} << std::optional<Money>(Money(50000, riyal))
            << QStringList{"Space h1", "Space c1", "Space u1", "Expenses on no hall"}
            << QList<bool>{true, true, false, false};
        // A second venue puts the venue's name before each title, as halls of different venues
        // could otherwise be confused.
        QTest::newRow("two venues, nothing spent on no hall")
            << QList<SpaceFigures>{crystal, garden} << std::optional<Money>(Money(0, riyal))
            << QStringList{"Venue v1 · Space h1", "Venue v2 · Space h2"} << QList<bool>{true, true};
        QTest::newRow("no unassigned figure") << QList<SpaceFigures>{crystal, joined} << std::optional<Money>()
                                              << QStringList{"Space h1", "Space c1"} << QList<bool>{true, true};
    }
    void byHallRows()
    {
        QFETCH(QList<SpaceFigures>, spaces);
        QFETCH(std::optional<Money>, unassigned);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, tappable);
        cardWindow();
        FinanceReport report;
        report.spaces = spaces;
        report.unassignedExpenses = unassigned;
        ByHallCard *card = placed(new ByHallCard(report));
        const AppFormatters &formatters = AppFormatters::of(card);
        QStringList shown;
        QList<bool> taps;
        // Collects titles and tap states over all rows, the expenses row included, so a row too
        // many or in the wrong place fails the comparisons below.
        for (ReportSpaceRow *row : card->rows()) {
            shown.append(row->titleText()->text());
            taps.append(row->isTapEnabled());
        }
        QCOMPARE(shown, titles);
        QCOMPARE(taps, tappable);
        const QColor red = AppColors::color(AppColors::error);
        // Runs over the spaces and not the card's rows, since the expenses row at the end has
        // other texts and is checked separately.
        for (qsizetype i = 0; i < spaces.size(); ++i) {
            const SpaceFigures &space = spaces.at(i);
            ReportSpaceRow *row = card->rows().at(i);
            QCOMPARE(row->detailsText()->text(), QStringLiteral("Booked %1 · Collected %2 · Spent %3")
                                                     .arg(formatters.money(space.booked), formatters.money(space.collected),
                                                          formatters.money(space.expenses)));
            QCOMPARE(row->amountText()->text(), formatters.money(space.net));
            // Compares two truth values, so it fails in both directions: a loss that is not red,
            // and a net of zero or more that is.
            QCOMPARE(row->amountText()->color() == red, space.net.isNegative());
            // Only joined halls get the joined icon; the unknown kind falls back to that of an
            // ordinary room.
            QCOMPARE(row->icon().name(), space.kind == SpaceKind::combined ? AppIcon::joinedRooms().name()
                                                                           : AppIcon::meetingRoom().name());
        }
        // More titles than spaces means that the row expects the expenses line, so unassigned
        // holds a value here. The sum appears twice with opposite signs: spent as 50000, and as
        // -50000 in the amount.
        if (titles.size() > spaces.size()) {
            ReportSpaceRow *last = card->rows().last();
            QCOMPARE(last->detailsText()->text(), QStringLiteral("Spent ") + formatters.money(*unassigned));
            QCOMPARE(last->amountText()->text(), formatters.money(-*unassigned));
            QCOMPARE(last->amountText()->color(), red);
        }
    }

    // A card with more rows than a page makes them a page at a time, as the paged lists do: the
    // rows below the fold come once the loading row under the last page is scrolled into view, in
    // the report's order, the expenses on no hall last. A language change makes the card again
    // with every row made so far; a row of a later page opens its own space.
    void longCardsMakeRowsAsTheyComeIntoView_data()
    {
        QTest::addColumn<bool>("byHall");
        QTest::addColumn<int>("count");
        // 75 spaces and the expenses row make 76 rows, so the expenses have to wait for the last
        // page like any other row.
        QTest::newRow("by hall: three pages, then the expenses on no hall") << true << 75;
        // The count ends exactly on a page boundary, where a loading row could be left over with
        // nothing to load.
        QTest::newRow("occupancy: two whole pages") << false << 60;
    }
    void longCardsMakeRowsAsTheyComeIntoView()
    {
        QFETCH(bool, byHall);
        QFETCH(int, count);
        cardWindow();
        FinanceReport report;
        QList<HallOccupancy> halls;
        QStringList expected;
        // Fills the data for both cards in each case and uses one of them. The days booked repeat
        // from 0 to 31 of 31, and names and ids count from 0, so a row's index tells which space
        // it is.
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("h%1").arg(i);
            report.spaces.append(spaceOf(SpaceKind::hall, id, QStringLiteral("v1"), i * 100));
            halls.append({QStringLiteral("Hall %1").arg(i), i % 32, 31});
            expected.append(byHall ? QStringLiteral("Space ") + id : QStringLiteral("Hall %1").arg(i));
        }
        report.unassignedExpenses = Money(50000, riyal);
        if (byHall)
            expected.append(QStringLiteral("Expenses on no hall"));
        // The common base class gives access to the loading row for both cards. The casts are
        // needed because a conditional expression finds no common type for two different derived
        // pointers by itself.
        FinanceReportCard *card = byHall ? static_cast<FinanceReportCard *>(new ByHallCard(report))
                                         : static_cast<FinanceReportCard *>(new OccupancyCard(halls));
        // Titles of the rows that exist at this moment. Reading them afresh on each call lets the
        // same lambda follow the card as it grows and after it has been rebuilt.
        const auto made = [card] {
            QStringList titles;
            if (auto *spaces = qobject_cast<ByHallCard *>(card)) {
                for (ReportSpaceRow *row : spaces->rows())
                    titles.append(row->titleText()->text());
            } else {
                for (const OccupancyCard::Row &row : qobject_cast<OccupancyCard *>(card)->rows())
                    titles.append(row.name->text());
            }
            return titles;
        };
        // placed() would not do here: the rows depend on what has come into view, so the card
        // needs a viewport smaller than itself. Resizable, it takes the viewport's width, and the
        // stretch factor of 1 gives the area the window's height.
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setWidget(card);
        qobject_cast<QVBoxLayout *>(m_window->layout())->insertWidget(0, area, 1);
        settle();
        const qsizetype page = FinanceReportCard::rowsPageSize;
        QCOMPARE(made(), expected.mid(0, page));
        // A loading row stands below the first page but has not asked for more, since it is still
        // out of view.
        QVERIFY(card->moreRow() && !card->moreRow()->hasAsked());
        // Each turn scrolls to the current end, which brings the loading row into view, and
        // expects one page more. The smaller of the two sizes allows for a last page that is not
        // full.
        for (qsizetype shown = page; shown < expected.size(); shown += page) {
            QScrollBar *bar = area->verticalScrollBar();
            bar->setValue(bar->maximum());
            QTRY_COMPARE(made().size(), std::min(expected.size(), shown + page));
            // Gives a further page the chance to arrive by mistake; without this the next check
            // would just repeat the one before it.
            settle();
            // The next page waits for its own loading row to come into view.
            QCOMPARE(made().size(), std::min(expected.size(), shown + page));
        }
        QCOMPARE(made(), expected);
        // Once the last row is made the loading row must be gone, or it would go on promising
        // more.
        QVERIFY(!card->moreRow());

        // Sent straight to the card, which rebuilds its rows as for a real change of language.
        // Falling back to the first page would shorten the content under someone who had scrolled
        // down, so the full list is expected at once.
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(card, &languageChange);
        settle();
        QCOMPARE(made(), expected);
        QVERIFY(!card->moreRow());
        if (auto *spaces = qobject_cast<ByHallCard *>(card)) {
            // Ids count from 0, so the row at index 40 must choose the space "h40"; a row wired by
            // its place within its page would choose another.
            press(spaces->rows().at(40));
            QCOMPARE(m_container->read(financeSpaceProvider), std::optional<QString>(QStringLiteral("h40")));
        }
    }

    // From every venue, tapping a hall of one venue on the by-hall card chooses that venue and that
    // hall together: the report is the hall's, not the whole venue's, and the card goes.
    void openAHallOfAnotherVenue()
    {
        open();
        ReportsPage *reports = page();
        waitForReport(reports);
        // No venue chosen stands for all venues, the starting point from which one tap has to set
        // both venue and hall.
        QCOMPARE(m_container->read(financeVenueProvider), std::optional<QString>());
        QTRY_VERIFY(reports->venueFilter()->venueChips()->isShowing());
        ByHallCard *card = reports->report()->byHallCard();
        QVERIFY(card);
        // A copy, not a reference: the page replaces its report after the tap, and the whole
        // report is still needed for the comparison at the end.
        const FinanceReport whole = *reports->report()->report();
        qsizetype garden = -1;
        // Needs an ordinary hall, not joined ones, of the Gardens venue. The loop runs on, so the
        // last match counts. The index also serves for the card's rows, which keep the order of
        // the report's spaces.
        for (qsizetype i = 0; i < whole.spaces.size(); ++i)
            if (whole.spaces.at(i).venueId == QStringLiteral("ven-gardens") && whole.spaces.at(i).kind == SpaceKind::hall)
                garden = i;
        QVERIFY(garden >= 0);
        const SpaceFigures hall = whole.spaces.at(garden);
        // Compares the end of the title, because the venue's name comes first while several venues
        // are shown.
        QVERIFY(card->rows().at(garden)->titleText()->text().endsWith(hall.spaceName));
        press(card->rows().at(garden));
        // Read right after the press and without polling: both choices must be in place by then,
        // so that the page asks for the hall's report.
        QCOMPARE(m_container->read(financeVenueProvider), std::optional<QString>(hall.venueId));
        QCOMPARE(m_container->read(financeSpaceProvider), std::optional<QString>(hall.spaceId));
        waitForReport(reports);
        const ReportRange quarter = reportPeriodRange(ReportPeriod::lastThreeMonths, reportsToday);
        const FinanceReport hallReport = serverReport(quarter, hall.venueId, hall.spaceId);
        QTRY_COMPARE(reports->report()->report()->summary, hallReport.summary);
        showsReport(reports, hallReport);
        // Makes sure that the two reports can be told apart; with equal sums the checks above
        // could pass on the old report.
        QVERIFY(hallReport.summary.booked != whole.summary.booked);
        // With a single hall chosen there is nothing left to split by hall, so the card is gone
        // and its pointer null. The card variable from above must not be used after this.
        QVERIFY(!reports->report()->byHallCard());
        // The filter shows that venue and, once its spaces came, that hall.
        QTRY_COMPARE(reports->venueFilter()->venueChips()->chosen(), std::optional<QString>(hall.venueId));
        // The hall chips load after the venue was chosen. Their arrival must not clear a hall that
        // was chosen before they were there, which the last two checks cover.
        QTRY_VERIFY(reports->venueFilter()->showsSpaces());
        QCOMPARE(reports->venueFilter()->spaceChips()->chosen(), std::optional<QString>(hall.spaceId));
        // Still that hall after the filter's spaces arrived.
        QCOMPARE(m_container->read(financeSpaceProvider), std::optional<QString>(hall.spaceId));
    }

    // The report's cards in order on the demo; side by side from 900 wide, stacked below.
    void cardsOnTheDemo_data()
    {
        // The widths lie well to either side of the limit of 900, so small margins around the
        // report do not change the outcome.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("wide") << 1200 << true;
        QTest::newRow("compact") << 420 << false;
    }
    void cardsOnTheDemo()
    {
        QFETCH(int, width);
        QFETCH(bool, side);
        open(QStringLiteral("en"), width, 1000);
        ReportsPage *reports = page();
        waitForReport(reports);
        FinanceReportView *view = reports->report();
        const FinanceReport report = *view->report();
        QVERIFY(view->profitCard() && view->monthCard() && view->byHallCard() && view->occupancyCard()
                && view->topSellersCard());
        QCOMPARE(view->monthCard()->chart()->groups().size(), report.months.size());
        // Holds as long as the demo's halls fit on one page, because the occupancy card makes its
        // later rows only when they are scrolled to.
        QCOMPARE(view->occupancyCard()->rows().size(), report.occupancy.size());
        QCOMPARE(view->topSellersCard()->rows().size(), report.topItems.size());
        QCOMPARE(view->cardsSideBySide(), side);
        // The limit applies to the width of the report view, not of the window, so the view is
        // measured here to tie the layout to sideBySideWidth.
        QCOMPARE(view->width() >= FinanceReportView::sideBySideWidth, side);
        const QRect occupancy = view->occupancyCard()->geometry();
        const QRect sellers = view->topSellersCard()->geometry();
        if (side) {
            QCOMPARE(occupancy.top(), sellers.top());
            // An odd width cannot be split evenly, so the two cards may differ by one pixel.
            QVERIFY(qAbs(occupancy.width() - sellers.width()) <= 1);
        } else {
            // Stacked cards are 24 apart; the 1 is added because QRect::bottom() names the last
            // pixel inside the card.
            QCOMPARE(sellers.top(), occupancy.bottom() + 1 + 24);
        }
        QVERIFY(view->profitCard()->geometry().bottom() < view->monthCard()->geometry().top());
        QVERIFY(view->monthCard()->geometry().bottom() < view->byHallCard()->geometry().top());
    }

    // The item profit page from the profit card: the server's items in its order; a kind chip asks
    // for that kind alone (tapped again it stays), "All" for every kind; the period is the reports
    // page's, both ways; "Reports" leads back.
    void itemProfitWithKindChips()
    {
        open();
        ReportsPage *reports = page();
        waitForReport(reports);
        // Chooses a period other than the starting one, since otherwise an item page that ignored
        // the shared period would pass too.
        press(reports->periodTabs()->tabAt(int(ReportPeriod::thisYear)));
        waitForReport(reports);
        press(reports->report()->profitCard()->itemsButton());
        QTRY_VERIFY(itemsPage());
        // A guarded pointer, because the page is destroyed on the way back: it turns null then,
        // which the end of the test waits for.
        QPointer<ItemProfitPage> items = itemsPage();
        QCOMPARE(items->pageHeader()->titleText()->text(), QStringLiteral("Profit by item"));
        QCOMPARE(items->pageHeader()->subtitleText()->text(), QStringLiteral("What each item sold, cost and earned."));
        QCOMPARE(items->period(), ReportPeriod::thisYear);
        QCOMPARE(items->periodTabs()->selectedIndex(), int(ReportPeriod::thisYear));
        QVERIFY(!items->venueFilter()->showsSpaces());
        QStringList chipLabels;
        for (AppChip *chip : items->kindChips())
            chipLabels.append(chip->label());
        QCOMPARE(chipLabels, (QStringList{"All", "Food", "Drinks", "Services", "Packages", "Equipment"}));
        QVERIFY(items->kindChips().first()->isSelected());
        QTRY_COMPARE(items->itemsView()->shown(), AsyncView::Shown::content);
        const ReportRange year = reportPeriodRange(ReportPeriod::thisYear, reportsToday);
        const QList<ItemProfit> all = serverItems(year, {}, std::nullopt);
        // With more than one item the comparison of names also says something about their order.
        QVERIFY(all.size() > 1);
        QCOMPARE(namesShown(items->items()), namesOf(items, all));
        const AppFormatters &formatters = AppFormatters::of(items.data());
        const ItemProfitList::Row &first = items->items()->rows().first();
        QCOMPARE(first.profit->text(), formatters.money(all.first().profit));
        QCOMPARE(first.money->text(), QStringLiteral("Revenue %1 · Cost %2")
                                          .arg(formatters.money(all.first().revenue), formatters.money(all.first().cost)));
        QVERIFY(first.details->text().endsWith(QStringLiteral(" sold")));
        // The margin label exists exactly when the server gave a margin, so code that reads a row
        // has to allow for null.
        QCOMPARE(first.margin != nullptr, all.first().margin.has_value());

        press(items->kindChips().at(4)); // Packages
        QCOMPARE(m_container->read(itemProfitKindsProvider), (QSet<CatalogKind>{CatalogKind::packages}));
        QVERIFY(items->kindChips().at(4)->isSelected() && !items->kindChips().first()->isSelected());
        QTRY_COMPARE(items->itemsView()->shown(), AsyncView::Shown::content);
        const QList<ItemProfit> packages = serverItems(year, {CatalogKind::packages}, std::nullopt);
        // A real subset, neither empty nor the full list, so that the comparison below shows the
        // chip at work.
        QVERIFY(!packages.isEmpty() && packages.size() < all.size());
        QTRY_COMPARE(namesShown(items->items()), namesOf(items, packages));
        for (const ItemProfitList::Row &row : items->items()->rows())
            QVERIFY2(row.details->text().startsWith(QStringLiteral("Packages · ")), qPrintable(row.details->text()));
        // The kind chips do not toggle: a second tap on the chosen one changes nothing, and "All"
        // is the way back to the full list.
        press(items->kindChips().at(4));
        QCOMPARE(m_container->read(itemProfitKindsProvider), (QSet<CatalogKind>{CatalogKind::packages}));
        press(items->kindChips().first());
        // "All" is stored as an empty set and not as a set of all kinds, the same form in which
        // serverItems() asks for everything.
        QVERIFY(m_container->read(itemProfitKindsProvider).isEmpty());
        QTRY_COMPARE(namesShown(items->items()), namesOf(items, all));

        // Another period here is the reports page's too.
        press(items->periodTabs()->tabAt(int(ReportPeriod::lastMonth)));
        QTRY_COMPARE(items->itemsView()->shown(), AsyncView::Shown::content);
        // Polls the names as well, since content on view may still be the list of the year.
        QTRY_COMPARE(namesShown(items->items()),
                     namesOf(items, serverItems(reportPeriodRange(ReportPeriod::lastMonth, reportsToday), {}, std::nullopt)));
        QVERIFY(items->backButton() && items->backButton()->isVisible());
        QCOMPARE(items->backButton()->text(), QStringLiteral("Reports"));
        press(items->backButton());
        QTRY_VERIFY(page());
        // Leaving has to destroy the item page and not just hide it; the guarded pointer turns
        // null when that has happened.
        QTRY_VERIFY(!items);
        QCOMPARE(page()->period(), ReportPeriod::lastMonth);
    }

    // A venue chosen on the reports page is the item profit page's venue.
    void itemProfitFollowsTheVenue()
    {
        open();
        // Sets the venue through the shared provider and not by a chip, so the test depends on the
        // state the two pages share and not on the filter's widgets.
        m_container->read(financeVenueProvider.notifier()).select(QStringLiteral("ven-gardens"));
        m_router->go(QStringLiteral("/reports/items"));
        QTRY_VERIFY(itemsPage());
        ItemProfitPage *items = itemsPage();
        QTRY_COMPARE(items->itemsView()->shown(), AsyncView::Shown::content);
        const ReportRange quarter = reportPeriodRange(ReportPeriod::lastThreeMonths, reportsToday);
        const QList<ItemProfit> garden = serverItems(quarter, {}, QStringLiteral("ven-gardens"));
        // The venue's list must differ from that of all venues, or the next comparison would pass
        // on a page that ignored the venue.
        QVERIFY(garden != serverItems(quarter, {}, std::nullopt));
        QCOMPARE(namesShown(items->items()), namesOf(items, garden));
    }

    // The cards and the item profit page in both languages, wide and compact.
    void cardPictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("English, wide") << "en" << 1200;
        QTest::newRow("English, compact") << "en" << 420;
        QTest::newRow("Arabic, wide") << "ar" << 1200;
        QTest::newRow("Arabic, compact") << "ar" << 420;
    }
    void cardPictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        // The limit of 600 just separates the two widths in the data, 1200 and 420, to name the
        // picture files.
        const QString size = width > 600 ? QStringLiteral("wide") : QStringLiteral("compact");
        open(language, width, 1000);
        ReportsPage *reports = page();
        waitForReport(reports);
        // Takes the report widget itself and not the window, as the cards reach below the window's
        // lower edge. An empty result counts as a picture that was not saved.
        QVERIFY(!savePngIn(QStringLiteral("reports"), reports->report(),
                           QStringLiteral("reports_cards_%1_%2").arg(language, size))
                     .isEmpty());
        m_router->go(QStringLiteral("/reports/items"));
        QTRY_VERIFY(itemsPage());
        QTRY_COMPARE(itemsPage()->itemsView()->shown(), AsyncView::Shown::content);
        // Arabic must mirror the page and English must not; comparing two truth values covers both
        // directions.
        QVERIFY(itemsPage()->isRightToLeft() == (language == QStringLiteral("ar")));
        QVERIFY(!savePngIn(QStringLiteral("reports"), m_window.get(),
                           QStringLiteral("item_profit_page_%1_%2").arg(language, size))
                     .isEmpty());
    }

    // The page in both languages, wide and compact. Arabic writes the refund caption first.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("English, wide") << "en" << 1200;
        QTest::newRow("English, compact") << "en" << 420;
        QTest::newRow("Arabic, wide") << "ar" << 1200;
        QTest::newRow("Arabic, compact") << "ar" << 420;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        // The compact window is taller because the grid's seven tiles need four rows in two
        // columns, against two rows in four columns when wide.
        open(language, width, width > 600 ? 900 : 1400);
        ReportsPage *reports = page();
        waitForReport(reports);
        QVERIFY(reports->isRightToLeft() == (language == QStringLiteral("ar")));
        QCOMPARE(reports->report()->grid()->columns(), width > 600 ? 4 : 2);
        if (language == QStringLiteral("ar")) {
            const FinanceSummary &summary = reports->report()->report()->summary;
            // The caption is written for a positive refund only, so there is nothing to compare
            // when the demo's quarter has none.
            if (summary.refunded.isPositive())
                QVERIFY(reports->report()->grid()->tile(FinanceFigure::collected)->captionText()->text().startsWith(
                    QStringLiteral("مسترد ")));
        }
        QVERIFY(!savePngIn(QStringLiteral("reports"), m_window.get(),
                           QStringLiteral("reports_page_%1_%2").arg(language, width > 600 ? QStringLiteral("wide") : QStringLiteral("compact")))
                     .isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included after it, as the next line does; without it the build fails at link time.
VELMORA_TEST_CLASS(ReportsPagesTest)
#include "reports_pages_test.moc"

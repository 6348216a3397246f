// The reports page against the demo backend, driven as a member would: each period tab asks for its
// days and shows the server's figures and days; a venue and a hall narrow the report; Collected
// leads to the payments received in the report's days. The summary grid's columns by window size,
// its captions and tones, and its links; pictures, wide and compact, in both languages.

#include "features/reports/presentation/report_state.h"
#include "features/reports/presentation/reports_page.h"
#include "features/reports/presentation/widgets/finance_summary_grid.h"
#include "features/reports/providers/report_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_chip_row.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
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
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo's today at the pictures' instant, in the organization's zone.
const QDate reportsToday(2026, 12, 15);
const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

void press(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// A page for the addresses the figures lead to: shows the whole address.
QWidget *addressStandIn(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.toString(), host);
    label->setObjectName(QStringLiteral("standIn"));
    return label;
}

FinanceSummary summaryWith(qint64 refunded, qint64 net, qint64 overdue, qint64 confirmed, qint64 dueSoonDays)
{
    return FinanceSummary{Money(5000000, riyal), Money(3000000, riyal), Money(refunded, riyal), Money(800000, riyal),
                          Money(net, riyal),     Money(1200000, riyal), Money(overdue, riyal), Money(300000, riyal),
                          dueSoonDays,           confirmed,             Rate{4250}};
}

using Rows = QList<QList<int>>; // figures by row, -1 an empty cell

} // namespace

Q_DECLARE_METATYPE(velmora::FinanceSummary)

class ReportsPagesTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    RouterView *m_view = nullptr;

    void open(const QString &language = QStringLiteral("en"), int width = 1200, int height = 1000)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/reports"), [](QWidget *host, const RouteMatch &) { return new ReportsPage(host); }),
            RouteDef::page(QStringLiteral("/payments"), &addressStandIn),
        };
        m_router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = QStringLiteral("/reports")});
        const std::weak_ptr<Router> going = m_router;
        m_container = std::make_unique<ProviderContainer>(m_world->overrides({accountNavigatorProvider.overrideWithValue(
            AccountNavigator([going](const QString &to) {
                if (const std::shared_ptr<Router> alive = going.lock())
                    alive->go(to);
            }))}));
        m_window = windowWith(*m_container, language, width, height);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new RouterView(*m_router, m_window.get());
        layout->addWidget(m_view);
        settle();
    }

    ReportsPage *page() const { return qobject_cast<ReportsPage *>(m_view->currentPage()); }
    QString shownAddress() const
    {
        auto *label = qobject_cast<QLabel *>(m_view->currentPage());
        return label ? label->text() : QString();
    }
    static void waitForReport(ReportsPage *reports)
    {
        QTRY_COMPARE(reports->reportView()->shown(), AsyncView::Shown::content);
    }
    // The report the server gives for these days and choices, read past the page.
    FinanceReport serverReport(ReportRange range, std::optional<QString> venue, std::optional<QString> space) const
    {
        const LoadFinanceReport load = m_container->read(loadFinanceReportProvider);
        const auto read = settle(load.call(range.from, range.to, std::move(venue), std::move(space)));
        return read.ok() && read.value->isOk() ? read.value->value() : FinanceReport{};
    }
    // The page shows `report`: its days and every figure of the grid.
    static void showsReport(ReportsPage *reports, const FinanceReport &report)
    {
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
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        m_window.reset();
        m_router.reset();
        m_container.reset();
        m_world.reset();
        AppMotion::setEnabled(true);
    }

    // The page opens on "Last 3 months"; each tab shows its own days and the server's figures.
    void eachPeriod()
    {
        open();
        ReportsPage *reports = page();
        QVERIFY(reports);
        const AppLocalizations &texts = AppLocalizations::of(reports);
        QCOMPARE(reports->pageHeader()->titleText()->text(), texts.moduleReports());
        QCOMPARE(reports->pageHeader()->subtitleText()->text(), texts.reportsSubtitle());
        QCOMPARE(reports->periodTabs()->count(), 4);
        QCOMPARE(reports->periodTabs()->selectedIndex(), int(ReportPeriod::lastThreeMonths));
        waitForReport(reports);
        const QList<ReportPeriod> periods{ReportPeriod::thisMonth, ReportPeriod::lastMonth, ReportPeriod::thisYear,
                                          ReportPeriod::lastThreeMonths};
        for (ReportPeriod period : periods) {
            press(reports->periodTabs()->tabAt(int(period)));
            QCOMPARE(reports->period(), period);
            QCOMPARE(reports->periodTabs()->tabAt(int(period))->label(), reportPeriodLabel(texts, period));
            waitForReport(reports);
            const ReportRange range = reportPeriodRange(period, reportsToday);
            const FinanceReport report = serverReport(range, std::nullopt, std::nullopt);
            QCOMPARE(report.from, range.from);
            showsReport(reports, report);
        }
        // The figures differ between periods: the year holds at least the quarter.
        const FinanceReport year = serverReport(reportPeriodRange(ReportPeriod::thisYear, reportsToday), {}, {});
        const FinanceReport month = serverReport(reportPeriodRange(ReportPeriod::thisMonth, reportsToday), {}, {});
        QVERIFY(year.summary.booked > month.summary.booked);
    }

    // A venue, then one of its halls, narrow the report to them.
    void aVenueAndAHall()
    {
        open();
        ReportsPage *reports = page();
        waitForReport(reports);
        FinanceVenueFilter *filter = reports->venueFilter();
        QTRY_VERIFY(filter->venueChips()->isShowing());
        const QList<AppChip *> venues = filter->venueChips()->chips();
        qsizetype palace = -1;
        for (qsizetype i = 0; i < filter->venueChips()->entries().size(); ++i)
            if (filter->venueChips()->entries().at(i).id == QStringLiteral("ven-palace"))
                palace = i;
        QVERIFY(palace >= 0);
        press(venues.at(palace + 1));
        QTRY_COMPARE(m_container->read(financeVenueProvider), std::optional<QString>(QStringLiteral("ven-palace")));
        waitForReport(reports);
        const ReportRange quarter = reportPeriodRange(ReportPeriod::lastThreeMonths, reportsToday);
        const FinanceReport venueReport = serverReport(quarter, QStringLiteral("ven-palace"), std::nullopt);
        QTRY_COMPARE(reports->report()->report()->summary, venueReport.summary);
        showsReport(reports, venueReport);

        QTRY_VERIFY(filter->showsSpaces());
        qsizetype crystal = -1;
        for (qsizetype i = 0; i < filter->spaceChips()->entries().size(); ++i)
            if (filter->spaceChips()->entries().at(i).id == QStringLiteral("hall-crystal"))
                crystal = i;
        QVERIFY(crystal >= 0);
        press(filter->spaceChips()->chips().at(crystal + 1));
        waitForReport(reports);
        const FinanceReport hallReport = serverReport(quarter, QStringLiteral("ven-palace"), QStringLiteral("hall-crystal"));
        QTRY_COMPARE(reports->report()->report()->summary, hallReport.summary);
        showsReport(reports, hallReport);
        QVERIFY(hallReport.summary.booked < venueReport.summary.booked);
        // Booked leads to the hall's bookings of the report's days.
        QCOMPARE(reports->report()->grid()->linkOf(FinanceFigure::booked),
                 std::optional<QString>(QStringLiteral("/bookings?show=booked&venue=ven-palace&space=hall-crystal&from=%1&to=%2")
                                            .arg(hallReport.from.toString(Qt::ISODate), hallReport.to.toString(Qt::ISODate))));
    }

    // Collected leads to the payments received in the report's days; Net leads nowhere.
    void followCollected()
    {
        open();
        ReportsPage *reports = page();
        waitForReport(reports);
        FinanceSummaryGrid *grid = reports->report()->grid();
        QVERIFY(grid->tile(FinanceFigure::collected)->showsChevron());
        QVERIFY(!grid->tile(FinanceFigure::net)->showsChevron());
        QVERIFY(!grid->tile(FinanceFigure::occupancy)->showsChevron());
        press(grid->card(FinanceFigure::net));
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
        const int b = int(FinanceFigure::booked), c = int(FinanceFigure::collected), e = int(FinanceFigure::expenses),
                  n = int(FinanceFigure::net), o = int(FinanceFigure::outstanding), d = int(FinanceFigure::overdue),
                  p = int(FinanceFigure::occupancy);
        QTest::newRow("full, expanded") << 1200 << false << Rows{{b, c, e, n}, {o, d, p, -1}};
        QTest::newRow("full, medium") << 800 << false << Rows{{b, c, e}, {n, o, d}, {p, -1, -1}};
        QTest::newRow("full, compact") << 420 << false << Rows{{b, c}, {e, n}, {o, d}, {p, -1}};
        QTest::newRow("short, expanded") << 1200 << true << Rows{{c, o, d}};
        QTest::newRow("short, medium") << 800 << true << Rows{{c, o, d}};
        QTest::newRow("short, compact") << 420 << true << Rows{{c, o}, {d, -1}};
    }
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
        QCOMPARE(grid->columns(), int(rows.first().size()));
        // Equal cells in columns: a figure's left edge is its column's, whatever its row.
        const int cellWidth = grid->card(FinanceFigure::collected)->width();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype col = 0; col < rows.at(r).size(); ++col) {
                if (rows.at(r).at(col) < 0)
                    continue;
                AppCard *card = grid->card(FinanceFigure(rows.at(r).at(col)));
                QVERIFY(card && card->isVisible());
                // The layout hands the odd pixels of the width to some cells.
                QVERIFY2(qAbs(card->width() - cellWidth) <= 1, qPrintable(QString::number(card->width())));
                const AppCard *first = grid->card(FinanceFigure(rows.at(r).first()));
                QCOMPARE(card->y(), first->y());
                QCOMPARE(card->height(), first->height());
                const AppCard *top = grid->card(FinanceFigure(rows.first().at(col)));
                QCOMPARE(card->x(), top->x());
            }
            if (r > 0)
                QCOMPARE(grid->card(FinanceFigure(rows.at(r).first()))->y(),
                         grid->card(FinanceFigure(rows.at(r - 1).first()))->geometry().bottom() + 1 + 12);
        }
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
        QTest::addColumn<QString>("booked");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("outstanding");
        QTest::addColumn<int>("netTone");
        QTest::addColumn<int>("overdueTone");
        QTest::newRow("nothing refunded or late, one booking, one day")
            << "en" << summaryWith(0, 0, 0, 1, 1) << "1 confirmed booking" << "" << "%1 due within 1 day"
            << int(AppTone::brand) << int(AppTone::neutral);
        QTest::newRow("refunds, a loss and late money")
            << "en" << summaryWith(150000, -1, 1, 12, 7) << "12 confirmed bookings" << "%2 refunded"
            << "%1 due within 7 days" << int(AppTone::error) << int(AppTone::error);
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
        auto *grid = new FinanceSummaryGrid(false, m_window.get());
        grid->setSummary(summary);
        settle();
        // %1 the money due soon, %2 the money refunded, as the page writes money.
        const AppFormatters &formatters = AppFormatters::of(grid);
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
        QCOMPARE(grid->tile(FinanceFigure::collected)->tone(), AppTone::success);
        QCOMPARE(grid->tile(FinanceFigure::occupancy)->valueText()->text(), QStringLiteral("42.5%"));
        for (FinanceFigure figure : grid->figures()) {
            QVERIFY(!grid->tile(figure)->showsChevron());
            QVERIFY(!grid->card(figure)->isTappable());
        }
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
        open(language, width, width > 600 ? 900 : 1400);
        ReportsPage *reports = page();
        waitForReport(reports);
        QVERIFY(reports->isRightToLeft() == (language == QStringLiteral("ar")));
        QCOMPARE(reports->report()->grid()->columns(), width > 600 ? 4 : 2);
        if (language == QStringLiteral("ar")) {
            const FinanceSummary &summary = reports->report()->report()->summary;
            if (summary.refunded.isPositive())
                QVERIFY(reports->report()->grid()->tile(FinanceFigure::collected)->captionText()->text().startsWith(
                    QStringLiteral("مسترد ")));
        }
        QVERIFY(!savePngIn(QStringLiteral("reports"), m_window.get(),
                           QStringLiteral("reports_page_%1_%2").arg(language, width > 600 ? QStringLiteral("wide") : QStringLiteral("compact")))
                     .isEmpty());
    }
};

VELMORA_TEST_CLASS(ReportsPagesTest)
#include "reports_pages_test.moc"

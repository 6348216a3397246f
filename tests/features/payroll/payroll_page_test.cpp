// The payroll page against the demo backend, driven as a member would: what an address gives (the
// month switcher or a period's banner, the statuses chosen), the month switcher up to one month
// ahead, the status chips, the member picker and the search narrowing what the server sends, a
// slip opening its page, generation from the empty month's card, the report tab with its spans and
// a figure leading back to the list it adds up; a fixed report's chart and shares in both
// languages; pictures of the list, an empty month and the report in both languages.

#include "features/payroll/presentation/payroll_page.h"
#include "features/payroll/presentation/payroll_report_state.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/presentation/widgets/payroll_report.h"
#include "features/payroll/presentation/widgets/payslip_generation.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/payroll/providers/payroll_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_bar_chart.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/overlays.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo's today at the pictures' instant: its slips are those of August to November 2026.
const QDate payrollPageToday(2026, 12, 15);

const Currency pageRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

QString unmarked(QString text)
{
    return text.remove(QChar(0x2068)).remove(QChar(0x2069));
}

void tap(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

QWidget *payslipStandIn(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.path(), host);
    label->setObjectName(QStringLiteral("standIn"));
    return label;
}

PayrollTotals pageTotals(qint64 net, int slips)
{
    return PayrollTotals{Money(net + 1000, pageRiyal), Money(1000, pageRiyal), Money(net, pageRiyal),
                         Money(net / 2, pageRiyal), Money(net - net / 2, pageRiyal), slips};
}

// November 2025 to January 2026: months over two years, a venue without a name, no positions.
PayrollReport fixedReport(qint64 overallNet)
{
    PayrollReport report;
    report.from = QDate(2025, 11, 1);
    report.to = QDate(2026, 1, 31);
    report.totals = pageTotals(overallNet, 6);
    report.months = {{QDate(2025, 11, 1), pageTotals(100050, 2)},
                     {QDate(2025, 12, 1), pageTotals(0, 0)},
                     {QDate(2026, 1, 1), pageTotals(200000, 4)}};
    report.venues = {{pageTotals(200000, 4), QStringLiteral("ven-palace"), QStringLiteral("Palace")},
                     {pageTotals(100000, 2), std::nullopt, std::nullopt},
                     {pageTotals(150000, 3), QStringLiteral("ven-garden"), QStringLiteral("Garden")}};
    return report;
}

} // namespace

class PayrollPageTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    RouterView *m_view = nullptr;

    // A window with a router at `location`: the payroll page in its own scope, a stand-in for a
    // slip's page.
    void open(const QString &location, const QString &language = QStringLiteral("en"), int width = 1200,
              int height = 1000)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/payroll"), [](QWidget *host, const RouteMatch &) { return new PayrollPage(host); },
                           {.scope = pageQueryScope}),
            RouteDef::page(QStringLiteral("/payroll/:payslipId"), &payslipStandIn),
        };
        m_router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = location});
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

    PayrollPage *page() const { return qobject_cast<PayrollPage *>(m_view->currentPage()); }
    QString shownPath() const
    {
        auto *label = qobject_cast<QLabel *>(m_view->currentPage());
        return label ? label->text() : QString();
    }

    // Waits for the list's first page and, on the slips tab, the totals.
    static void waitForList(PayrollPage *page)
    {
        QTRY_VERIFY(!containerOf(page).read(payslipListProvider).isLoading()
                    && page->list()->shown() != PagedListView::Shown::loading && !page->list()->isAppending());
        if (page->totalsView())
            QTRY_COMPARE(page->totalsView()->shown(), AsyncView::Shown::content);
    }

    static QList<PayslipSummary> shownSlips(PayrollPage *page)
    {
        QList<PayslipSummary> slips;
        for (const PayslipTile *tile : page->tiles())
            slips.append(tile->summary());
        return slips;
    }

    int payslipReads() const { return m_world->app.requests("GET", QStringLiteral("/payslips")); }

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

    // What an address gives: the month switcher or a period's banner (with "starting"), the
    // statuses chosen; the slips listed follow, and choosing a tab or a chip leaves the address
    // as it was.
    void whatTheAddressGives_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QList<PayslipStatus>>("statuses");
        QTest::newRow("the plain page") << "/payroll" << QString() << QList<PayslipStatus>{};
        QTest::newRow("a period") << "/payroll?from=2026-09-01&to=2026-10-31"
                                  << "Pay slips from Tue, 1 Sep 2026 to Sat, 31 Oct 2026" << QList<PayslipStatus>{};
        QTest::newRow("a period, starting, statuses")
            << "/payroll?status=paid,draft,nothing&starting=1&from=2026-09-01&to=2026-10-31"
            << "Pay slips starting from Tue, 1 Sep 2026 to Sat, 31 Oct 2026"
            << QList<PayslipStatus>{PayslipStatus::draft, PayslipStatus::paid};
        QTest::newRow("to before from") << "/payroll?from=2026-10-31&to=2026-09-01&starting=1" << QString()
                                        << QList<PayslipStatus>{};
        QTest::newRow("a day that does not exist") << "/payroll?from=2026-02-30&to=2026-10-31" << QString()
                                                   << QList<PayslipStatus>{};
    }
    void whatTheAddressGives()
    {
        QFETCH(QString, location);
        QFETCH(QString, banner);
        QFETCH(QList<PayslipStatus>, statuses);
        open(location);
        PayrollPage *payroll = page();
        QVERIFY(payroll);
        waitForList(payroll);
        QCOMPARE(payroll->periodBanner()->isVisible(), !banner.isEmpty());
        QCOMPARE(payroll->monthSwitcher()->isVisible(), banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(unmarked(payroll->periodBanner()->textView()->text()), banner);
        for (PayslipStatus status : knownPayslipStatuses())
            QCOMPARE(payroll->statusChip(status)->isSelected(), statuses.contains(status));
        // The tabs' first and the list's selection: the period's slips, else the current month's
        // (none yet).
        QCOMPARE(payroll->tabBar()->selectedIndex(), 0);
        const QList<PayslipSummary> slips = shownSlips(payroll);
        if (banner.isEmpty()) {
            QVERIFY(slips.isEmpty());
            QCOMPARE(unmarked(payroll->emptyCard()->view()->titleText()->text()), QStringLiteral("No pay slips for December 2026"));
        } else {
            QVERIFY(!slips.isEmpty());
            for (const PayslipSummary &slip : slips) {
                QVERIFY(slip.periodStart >= QDate(2026, 9, 1) && slip.periodStart <= QDate(2026, 10, 31));
                if (!statuses.isEmpty())
                    QVERIFY2(statuses.contains(slip.status), qPrintable(slip.number));
            }
        }

        tap(payroll->statusChip(PayslipStatus::approved));
        tap(payroll->tabBar()->tabAt(1));
        tap(payroll->tabBar()->tabAt(0));
        QCOMPARE(m_router->location(), location);
        QVERIFY(payroll->statusChip(PayslipStatus::approved)->isSelected());
    }

    // The month switcher starts at the current month and goes one month ahead, no further; back,
    // each month lists its own slips with their totals; the status chips add and remove statuses,
    // the member picker and the search narrow the list, and a slip opens its page.
    void monthsAndFilters()
    {
        open(QStringLiteral("/payroll"));
        PayrollPage *payroll = page();
        waitForList(payroll);
        const AppFormatters &formatters = AppFormatters::of(payroll);
        QCOMPARE(payroll->monthSwitcher()->label(), formatters.monthYear(payrollPageToday));
        QVERIFY(payroll->monthSwitcher()->nextButton()->isEnabled());
        tap(payroll->monthSwitcher()->nextButton());
        QCOMPARE(payroll->monthSwitcher()->label(), QStringLiteral("January 2027"));
        QVERIFY(!payroll->monthSwitcher()->nextButton()->isEnabled());
        for (int back = 0; back < 3; ++back)
            tap(payroll->monthSwitcher()->previousButton());
        QCOMPARE(payroll->monthSwitcher()->label(), QStringLiteral("October 2026"));
        waitForList(payroll);
        QList<PayslipSummary> october = shownSlips(payroll);
        QVERIFY(october.size() > 2);
        for (const PayslipSummary &slip : october)
            QCOMPARE(CalendarMonth::of(slip.periodStart), (CalendarMonth{2026, 10}));
        // The totals count what is owed: the cancelled slips are left out.
        const qsizetype owed = std::count_if(october.cbegin(), october.cend(), [](const PayslipSummary &slip) {
            return slip.status != PayslipStatus::cancelled;
        });
        QCOMPARE(payroll->totalsGrid()->totals().slips, int(owed));

        // Partly paid, then cancelled too; both off again lists every status.
        tap(payroll->statusChip(PayslipStatus::partiallyPaid));
        waitForList(payroll);
        QList<PayslipSummary> narrowed = shownSlips(payroll);
        QVERIFY(!narrowed.isEmpty());
        for (const PayslipSummary &slip : narrowed)
            QCOMPARE(slip.status, PayslipStatus::partiallyPaid);
        tap(payroll->statusChip(PayslipStatus::cancelled));
        waitForList(payroll);
        narrowed = shownSlips(payroll);
        QSet<PayslipStatus> seen;
        for (const PayslipSummary &slip : narrowed)
            seen.insert(slip.status);
        QCOMPARE(seen, (QSet<PayslipStatus>{PayslipStatus::partiallyPaid, PayslipStatus::cancelled}));
        tap(payroll->statusChip(PayslipStatus::partiallyPaid));
        tap(payroll->statusChip(PayslipStatus::cancelled));
        waitForList(payroll);
        QCOMPARE(shownSlips(payroll).size(), october.size());

        // One member: only their slips.
        const PayslipSummary first = october.first();
        QTRY_VERIFY(payroll->memberPicker()->field()->entries().size() > 1);
        QCOMPARE(payroll->memberPicker()->field()->entries().first(), QStringLiteral("Everyone"));
        const int at = int(payroll->memberPicker()->field()->entries().indexOf(first.staffName));
        QVERIFY2(at > 0, qPrintable(payroll->memberPicker()->field()->entries().join(QLatin1Char('|'))));
        AppOverlayRoute *route = payroll->memberPicker()->field()->open();
        QVERIFY(route);
        route->close(std::any(at));
        settle();
        waitForList(payroll);
        for (const PayslipSummary &slip : shownSlips(payroll))
            QCOMPARE(slip.staffId, first.staffId);
        route = payroll->memberPicker()->field()->open();
        route->close(std::any(0));
        settle();
        waitForList(payroll);

        // The search goes to the server after its wait.
        payroll->searchField()->setWait(0);
        auto *line = payroll->searchField()->findChild<QLineEdit *>();
        QVERIFY(line);
        line->setFocus();
        QTest::keyClicks(line, first.number);
        settle();
        waitForList(payroll);
        const QList<PayslipSummary> found = shownSlips(payroll);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().number, first.number);

        // A slip opens its page.
        tap(payroll->tiles().first());
        QTRY_COMPARE(shownPath(), QStringLiteral("/payroll/") + first.id);
    }

    // The empty month's card makes the month's drafts: the question, the result sheet, then the
    // list and totals read them.
    void generatingFromTheEmptyMonth()
    {
        open(QStringLiteral("/payroll"));
        PayrollPage *payroll = page();
        waitForList(payroll);
        QCOMPARE(payroll->list()->shown(), PagedListView::Shown::empty);
        AppButton *action = payroll->emptyCard()->view()->actionButton();
        QCOMPARE(action->label(), QStringLiteral("Generate for everyone"));
        QCOMPARE(payroll->generateButton()->label(), QStringLiteral("Generate for everyone"));
        QCOMPARE(payroll->totalsGrid()->totals().slips, 0);
        const int readsBefore = payslipReads();
        tap(action);
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(topContent<GeneratedPayslipsSheet>(m_window.get()));
        GeneratedPayslipsSheet *sheet = topContent<GeneratedPayslipsSheet>(m_window.get());
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Pay slips of December 2026"));
        sheet->submitButton()->click();
        QTRY_VERIFY(!topContent<GeneratedPayslipsSheet>(m_window.get()));
        QTRY_VERIFY(payslipReads() > readsBefore);
        waitForList(payroll);
        const QList<PayslipSummary> made = shownSlips(payroll);
        QVERIFY(!made.isEmpty());
        for (const PayslipSummary &slip : made) {
            QCOMPARE(slip.status, PayslipStatus::draft);
            QCOMPARE(slip.periodStart, QDate(2026, 12, 1));
        }
        QTRY_COMPARE(payroll->totalsGrid()->totals().slips, int(made.size()));

        // With a venue chosen the button no longer says "for everyone".
        QVERIFY(payroll->venueFilter()->venueChips()->isShowing());
        tap(payroll->venueFilter()->venueChips()->chips().at(1));
        QCOMPARE(payroll->generateButton()->label(), QStringLiteral("Generate for this venue"));
    }

    // The report tab shows the report alone (the generate button stays); its spans start at six
    // months and end with the switcher's month; a figure leads back to the slips it adds up, on
    // the slips tab with the period and statuses chosen; coming back starts at six months again.
    void theReportTab()
    {
        open(QStringLiteral("/payroll"));
        PayrollPage *payroll = page();
        waitForList(payroll);
        tap(payroll->monthSwitcher()->previousButton());
        tap(payroll->tabBar()->tabAt(1));
        QVERIFY(!payroll->totalsView());
        QVERIFY(!payroll->list()->isVisible());
        QVERIFY(!payroll->searchField()->isVisible());
        QVERIFY(!payroll->statusChip(PayslipStatus::draft)->isVisible());
        QVERIFY(payroll->generateButton()->isVisible());
        PayrollReportView *report = payroll->reportView();
        QVERIFY(report);
        QCOMPARE(report->spanTabs()->count(), 3);
        QCOMPARE(report->spanTabs()->tabAt(0)->label(), QStringLiteral("3 months"));
        QCOMPARE(report->spanTabs()->tabAt(2)->label(), QStringLiteral("12 months"));
        QCOMPARE(report->spanTabs()->selectedIndex(), 1);
        QTRY_COMPARE(report->asyncView()->shown(), AsyncView::Shown::content);
        PayrollReportBody *body = report->body();
        QCOMPARE(body->report()->from, QDate(2026, 6, 1));
        QCOMPARE(body->report()->to, QDate(2026, 11, 30));
        QVERIFY(body->chart());
        QStringList labels;
        for (const AppBarGroup &group : body->chart()->groups())
            labels << group.label;
        QCOMPARE(labels, (QStringList{"JUN", "JUL", "AUG", "SEP", "OCT", "NOV"}));
        QVERIFY(!body->venueCard()->rows().isEmpty());
        QVERIFY(!body->jobCard()->rows().isEmpty());

        tap(report->spanTabs()->tabAt(2));
        QTRY_VERIFY(body->report() && body->report()->from == QDate(2025, 12, 1));
        QCOMPARE(body->chart()->groups().first().label, QStringLiteral("DEC 25"));
        tap(report->spanTabs()->tabAt(1));
        QTRY_VERIFY(body->report() && body->report()->from == QDate(2026, 6, 1));

        // Back and forth: the span starts at six again.
        tap(payroll->tabBar()->tabAt(0));
        QVERIFY(!payroll->reportView());
        QVERIFY(payroll->totalsView());
        tap(payroll->tabBar()->tabAt(1));
        QTRY_VERIFY(payroll->reportView());
        QCOMPARE(payroll->reportView()->spanTabs()->selectedIndex(), 1);
        QTRY_COMPARE(payroll->reportView()->asyncView()->shown(), AsyncView::Shown::content);

        // "To pay" leads to the drafts, approved and partly paid slips starting in the report's days.
        body = payroll->reportView()->body();
        const PayrollTotals reported = body->report()->totals;
        tap(body->grid()->card(PayrollFigure::outstanding));
        QTRY_COMPARE(QUrl::fromPercentEncoding(m_router->location().toUtf8()),
                     QStringLiteral("/payroll?status=draft,approved,partiallyPaid&starting=1&from=2026-06-01&to=2026-11-30"));
        QTRY_VERIFY(page() && page() != nullptr);
        payroll = page();
        waitForList(payroll);
        QVERIFY(payroll->periodBanner()->isVisible());
        QVERIFY(unmarked(payroll->periodBanner()->textView()->text()).startsWith(QStringLiteral("Pay slips starting from ")));
        QCOMPARE(payroll->tabBar()->selectedIndex(), 0);
        for (PayslipStatus status : knownPayslipStatuses())
            QCOMPARE(payroll->statusChip(status)->isSelected(),
                     payrollFigureStatuses(PayrollFigure::outstanding).contains(status));
        QTRY_COMPARE(payroll->totalsGrid()->totals().outstanding, reported.outstanding);

        // "Show all" returns to the plain page.
        tap(payroll->periodBanner()->showAllButton());
        QTRY_COMPARE(m_router->location(), QStringLiteral("/payroll"));
        QTRY_VERIFY(page() && page()->monthSwitcher()->isVisible());
    }

    // A fixed report's chart groups, values and shares, in both languages: months over two years
    // carry the year, a venue without a name is the whole organization, no positions reads
    // "Nothing in this period.", and shares are cut, not rounded.
    void aFixedReport_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("wholeOrganization");
        QTest::addColumn<QString>("nothing");
        QTest::newRow("English") << "en" << QStringList{"NOV 25", "DEC 25", "JAN 26"}
                                 << QStringList{"44.4% of net pay", "22.2% of net pay", "33.3% of net pay"}
                                 << "Whole organization" << "Nothing in this period.";
        QTest::newRow("Arabic") << "ar" << QStringList{}
                                << QStringList{"٤٤٫٤% من صافي الأجور", "٢٢٫٢% من صافي الأجور", "٣٣٫٣% من صافي الأجور"}
                                << "المنشأة كلها" << "لا شيء في هذه الفترة.";
    }
    void aFixedReport()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, shares);
        QFETCH(QString, wholeOrganization);
        QFETCH(QString, nothing);
        useKitTheme(language);
        m_window = makeWindow(1200, 900, language);
        auto *body = new PayrollReportBody;
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(body);
        m_window->show();
        body->setReport(fixedReport(450000));
        settle();
        const AppFormatters &formatters = AppFormatters::of(body);
        QVERIFY(body->chart());
        const QList<AppBarGroup> groups = body->chart()->groups();
        QCOMPARE(groups.size(), 3);
        QStringList shown;
        for (const AppBarGroup &group : groups)
            shown << group.label;
        if (labels.isEmpty())
            labels = {formatters.monthShort(QDate(2025, 11, 1)) + " " + formatters.integer(25),
                      formatters.monthShort(QDate(2025, 12, 1)) + " " + formatters.integer(25),
                      formatters.monthShort(QDate(2026, 1, 1)) + " " + formatters.integer(26)};
        QCOMPARE(shown, labels);
        QCOMPARE(groups.at(0).values, (QList<double>{1000.5, 500.25}));
        QCOMPARE(groups.at(2).values, (QList<double>{2000, 1000}));
        QCOMPARE(body->chart()->series().size(), 2);
        QVERIFY(body->sharesSideBySide());

        const QList<PayrollShareRow *> venues = body->venueCard()->rows();
        QCOMPARE(venues.size(), 3);
        QStringList shareTexts;
        for (PayrollShareRow *row : venues)
            shareTexts << unmarked(row->bar()->semanticsValue());
        QCOMPARE(shareTexts, shares);
        QCOMPARE(unmarked(venues.at(1)->amountRow()->labelText()->text()), wholeOrganization);
        QCOMPARE(venues.at(1)->bar()->semanticsLabel(), wholeOrganization);
        QCOMPARE(venues.at(0)->amountRow()->amountText()->text(), formatters.money(Money(200000, pageRiyal)));
        QCOMPARE(venues.at(0)->bar()->value(), 200000.0 / 450000.0);
        QVERIFY(body->jobCard()->rows().isEmpty());
        QCOMPARE(body->jobCard()->emptyText()->text(), nothing);

        // A whole of nothing: every share 0 and every bar empty; no months: an empty chart card.
        PayrollReport flat = fixedReport(0);
        flat.months.clear();
        body->setReport(flat);
        settle();
        QVERIFY(!body->chart());
        QVERIFY(body->monthsCard()->isVisible());
        for (PayrollShareRow *row : body->venueCard()->rows()) {
            QCOMPARE(row->bar()->value(), 0.0);
            QVERIFY(unmarked(row->bar()->semanticsValue()).startsWith(formatters.percent(0.0)));
        }

        m_window->resize(700, 900);
        settle();
        QTRY_VERIFY(!body->sharesSideBySide());
    }

    // The member picker stands above the search field on a narrow page, beside it on a wide one.
    void theFiltersOnNarrowAndWidePages()
    {
        open(QStringLiteral("/payroll"), QStringLiteral("en"), 600, 900);
        PayrollPage *payroll = page();
        waitForList(payroll);
        QTRY_VERIFY(payroll->filtersStacked());
        QVERIFY(payroll->memberPicker()->geometry().bottom() < payroll->searchField()->geometry().top());
        m_window->resize(1200, 900);
        settle();
        QTRY_VERIFY(!payroll->filtersStacked());
        QCOMPARE(payroll->memberPicker()->width(), 320);
        QCOMPARE(payroll->memberPicker()->geometry().bottom(), payroll->searchField()->geometry().bottom());
    }

    // The list (November), the empty month (December) and the report, in both languages, compact
    // and wide, for people to look at.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en-compact") << "en" << 400;
        QTest::newRow("en-wide") << "en" << 1200;
        QTest::newRow("ar-compact") << "ar" << 400;
        QTest::newRow("ar-wide") << "ar" << 1200;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        open(QStringLiteral("/payroll"), language, width, 1800);
        PayrollPage *payroll = page();
        waitForList(payroll);
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll_page"), QStringLiteral("empty-") + tag)
                     .isEmpty());
        tap(payroll->monthSwitcher()->previousButton());
        waitForList(payroll);
        QTRY_VERIFY(!payroll->tiles().isEmpty());
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll_page"), QStringLiteral("list-") + tag)
                     .isEmpty());
        tap(payroll->tabBar()->tabAt(1));
        QTRY_COMPARE(payroll->reportView()->asyncView()->shown(), AsyncView::Shown::content);
        settle();
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll_page"), QStringLiteral("report-") + tag)
                     .isEmpty());
    }
};

VELMORA_TEST_CLASS(PayrollPageTest)
#include "payroll_page_test.moc"

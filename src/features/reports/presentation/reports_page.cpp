/*
 * Shows one finance report at a time and keeps it in step with the chosen period, venue, space,
 * session and language. The page observes the period provider; each new period gets a fresh view
 * and a fresh binding to that period's report provider, whose data reaches the view through
 * setReport. The view then works at two speeds: refresh rewrites the covered days and the figure
 * links on any of those changes, while the cards are made again only when a report arrives. Before
 * the first report both paths do nothing.
 */
#include "features/reports/presentation/reports_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/reports/presentation/report_state.h"
#include "features/reports/presentation/widgets/finance_report_cards.h"
#include "features/reports/presentation/widgets/finance_summary_grid.h"
#include "features/reports/presentation/widgets/report_period_tabs.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "platform/state/view_binding.h"
#include "shared/state/finance_space.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/finance_venue_filter.h"

#include <QBoxLayout>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int reportBlockGap = 24;
constexpr int reportRangeGap = 12;

} // namespace

FinanceReportView::FinanceReportView(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_range(new AppText(QString(), AppTextStyle::bodyMedium)), m_grid(new FinanceSummaryGrid(false)),
      m_cards(new QVBoxLayout)
{
    m_range->setColor(AppColors::color(AppColors::mutedInk));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_range);
    column->addSpacing(reportRangeGap);
    column->addWidget(m_grid);
    // The column has no spacing of its own, so the gap between the grid and the first card is this
    // top margin.
    m_cards->setContentsMargins(0, reportBlockGap, 0, 0);
    m_cards->setSpacing(reportBlockGap);
    column->addLayout(m_cards);
    // The figures lead to the lists behind them for the session, the venue and the space in view.
    observeChanges(this, container, sessionProvider, [this](const std::optional<AuthSession> &) { refresh(); });
    observeChanges(this, container, financeVenueProvider, [this](const std::optional<QString> &) { refresh(); });
    observeChanges(this, container, financeSpaceProvider, [this](const std::optional<QString> &) { refresh(); });
}

// The report is stored first because both calls below read it from m_report.
void FinanceReportView::setReport(const FinanceReport &report)
{
    m_report = report;
    refresh();
    rebuildCards();
}

// The cards are made anew for each report; the by-hall card follows the space chosen when the
// report came, since a new space brings a new report.
void FinanceReportView::rebuildCards()
{
    // Deleting the pair's host also deletes its layout and the two cards inside it, so they need
    // no delete of their own.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared together because the accessors hand these pointers out, and refresh and arrangePair
    // take null to mean that there is no such card. The profit and by-hall cards may stay null
    // below.
    m_profit = nullptr;
    m_months = nullptr;
    m_byHall = nullptr;
    m_occupancy = nullptr;
    m_topSellers = nullptr;
    m_pairHost = nullptr;
    m_pair = nullptr;
    if (!m_report)
        return;
    ProviderContainer *scope = findContainer(this);
    const std::optional<QString> spaceId = scope ? scope->read(financeSpaceProvider) : std::nullopt;
    if (m_report->profit) {
        m_profit = new ProfitCard(*m_report->profit);
        m_cards->addWidget(m_profit);
    }
    m_months = new MonthChartCard(m_report->months);
    m_cards->addWidget(m_months);
    if (!spaceId && m_report->spaces.size() >= 2) {
        m_byHall = new ByHallCard(*m_report);
        m_cards->addWidget(m_byHall);
    }
    m_occupancy = new OccupancyCard(m_report->occupancy);
    m_topSellers = new TopSellersCard(m_report->topItems);
    m_pairHost = new QWidget;
    m_pair = new QBoxLayout(QBoxLayout::TopToBottom, m_pairHost);
    m_pair->setContentsMargins(0, 0, 0, 0);
    m_pair->setSpacing(reportBlockGap);
    m_pair->addWidget(m_occupancy, 1, Qt::AlignTop);
    m_pair->addWidget(m_topSellers, 1, Qt::AlignTop);
    m_cards->addWidget(m_pairHost);
    // A resize event comes only when the size changes, so a pair made at an unchanged width has to
    // be arranged here.
    arrangePair();
}

bool FinanceReportView::cardsSideBySide() const
{
    return m_pair && m_pair->direction() == QBoxLayout::LeftToRight;
}

// Measures the whole view, not the pair: at 900 the two cards share a row, at 899 they stack.
// Returns early while there is no pair, since resize events also come before the first report.
void FinanceReportView::arrangePair()
{
    if (!m_pair)
        return;
    const bool side = width() >= sideBySideWidth;
    m_pair->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side each card takes half the width and keeps its own height; stacked each takes
    // the whole width.
    const Qt::Alignment alignment = side ? Qt::AlignTop : Qt::Alignment();
    m_pair->setAlignment(m_occupancy, alignment);
    m_pair->setAlignment(m_topSellers, alignment);
}

void FinanceReportView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangePair();
}

// Runs for a new report and for each change of session, venue, space or language. It leaves the
// cards' texts alone, because each card rebuilds itself on a language change.
void FinanceReportView::refresh()
{
    if (!m_report)
        return;
    const AppFormatters &formatters = AppFormatters::of(this);
    // The days the server answered for, which may differ from those asked.
    m_range->setText(formatters.date(m_report->from) + QStringLiteral(" – ") + formatters.date(m_report->to));
    // Without a container all three values are empty, and without a session no figure leads
    // anywhere.
    ProviderContainer *scope = findContainer(this);
    const std::optional<AuthSession> session = scope ? scope->read(sessionProvider) : std::nullopt;
    const std::optional<QString> venueId = scope ? scope->read(financeVenueProvider) : std::nullopt;
    const std::optional<QString> spaceId = scope ? scope->read(financeSpaceProvider) : std::nullopt;
    // A space chosen takes the by-hall card away at once, before that space's report comes.
    if (spaceId && m_byHall) {
        // The tap that chose the space may come from a row of this very card, whose handler can
        // still be running, so the card leaves the layout now and is deleted later.
        m_cards->removeWidget(m_byHall);
        m_byHall->deleteLater();
        m_byHall = nullptr;
    }
    // The callback below captures copies, so it doesn't depend on m_report, which the next
    // setReport replaces.
    const FinanceReport report = *m_report;
    m_grid->setSummary(report.summary, [report, session, venueId, spaceId](FinanceFigure figure) {
        return financeFigureLink(figure, report, session, venueId, spaceId);
    });
}

void FinanceReportView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

ReportsPage::ReportsPage(QWidget *parent)
    : AppPage(QString(), parent), m_filter(new FinanceVenueFilter(containerOf(this), true)), m_tabs(nullptr),
      m_reportHost(new QWidget)
{
    ProviderContainer &container = containerOf(this);
    // Read before the tabs are made, so that they open on the shared choice and not on the
    // member's default.
    m_period = container.read(reportPeriodProvider);
    m_tabs = reportPeriodTabs(this, m_period);

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_filter);
    column->addWidget(m_tabs, 0, Qt::AlignLeading);
    setHeader(header);

    auto *hostLayout = new QVBoxLayout(m_reportHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    addContent(m_reportHost, reportBlockGap);

    // Comes after the tabs and the host's layout are in place, because showPeriod uses both.
    observe(this, container, reportPeriodProvider, [this](const ReportPeriod &period) { showPeriod(period); });
    retranslate();
}

// Each period's report is its own provider: the view of the one shown is made anew, and the one
// left is released once nothing shows it.
void ReportsPage::showPeriod(ReportPeriod period)
{
    // m_period is already set by the constructor, so the test of m_async is what lets the first
    // call through and builds the first view.
    if (m_async && period == m_period)
        return;
    m_period = period;
    // The index is the period's place in everyReportPeriod(), so the tabs have to follow the order
    // of that list.
    m_tabs->setSelectedIndex(int(everyReportPeriod().indexOf(period)));
    delete m_async;
    m_view = new FinanceReportView(containerOf(this));
    m_async = new AsyncView(m_view);
    m_reportHost->layout()->addWidget(m_async);
    // The callback keeps the view it was made with, not the m_view member, which points to another
    // view after the next change of period.
    FinanceReportView *view = m_view;
    m_async->bind(containerOf(this), financeReportProvider(period),
                  [view](const FinanceReport &report) { view->setReport(report); });
}

// Covers only the page's own texts; the report view and its cards handle the language change
// themselves.
void ReportsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleReports());
    setSubtitle(texts.reportsSubtitle());
    relabelReportPeriodTabs(m_tabs, this);
}

void ReportsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

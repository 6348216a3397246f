#pragma once

// The reports page ("/reports"): the finance venue and hall filter, the period tabs and the
// finance report of the chosen period: the days it covers, the summary grid (each figure leading
// to the list behind it when the member may open it) and, below it, the report's cards.

#include "features/reports/domain/finance_report.h"
#include "kit/design_system/app_page.h"

#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace velmora {

class AppTabBar;
class ProviderContainer;
class AppText;
class AsyncView;
class FinanceSummaryGrid;
class FinanceVenueFilter;
class ByHallCard;
class MonthChartCard;
class OccupancyCard;
class ProfitCard;
class TopSellersCard;

// The view of one loaded report: the covered days, the summary grid and, 24 apart under it, the
// profit card (when the report has a profit block), the by-month card, the by-hall card (only with
// no space chosen and two spaces or more), then the occupancy and top-sellers cards side by side
// from a width of 900, else one above the other.
class FinanceReportView final : public QWidget {
    Q_OBJECT
public:
    explicit FinanceReportView(ProviderContainer &container, QWidget *parent = nullptr);

    void setReport(const FinanceReport &report);
    const std::optional<FinanceReport> &report() const { return m_report; }

    AppText *rangeText() const { return m_range; }
    FinanceSummaryGrid *grid() const { return m_grid; }
    // The cards shown now; null when absent.
    ProfitCard *profitCard() const { return m_profit; }
    MonthChartCard *monthCard() const { return m_months; }
    ByHallCard *byHallCard() const { return m_byHall; }
    OccupancyCard *occupancyCard() const { return m_occupancy; }
    TopSellersCard *topSellersCard() const { return m_topSellers; }
    // Whether the occupancy and top-sellers cards stand side by side now.
    bool cardsSideBySide() const;
    // The narrowest width at which they do.
    static constexpr int sideBySideWidth = 900;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void rebuildCards();
    void arrangePair();

    AppText *m_range;
    FinanceSummaryGrid *m_grid;
    QVBoxLayout *m_cards;
    QWidget *m_pairHost = nullptr;
    QBoxLayout *m_pair = nullptr;
    ProfitCard *m_profit = nullptr;
    MonthChartCard *m_months = nullptr;
    ByHallCard *m_byHall = nullptr;
    OccupancyCard *m_occupancy = nullptr;
    TopSellersCard *m_topSellers = nullptr;
    std::optional<FinanceReport> m_report;
    std::optional<QString> m_space;
};

class ReportsPage final : public AppPage {
    Q_OBJECT
public:
    explicit ReportsPage(QWidget *parent = nullptr);

    FinanceVenueFilter *venueFilter() const { return m_filter; }
    AppTabBar *periodTabs() const { return m_tabs; }
    // The report of the period shown now: its loading, error or content.
    AsyncView *reportView() const { return m_async; }
    FinanceReportView *report() const { return m_view; }
    ReportPeriod period() const { return m_period; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showPeriod(ReportPeriod period);

    FinanceVenueFilter *m_filter;
    AppTabBar *m_tabs;
    QWidget *m_reportHost;
    AsyncView *m_async = nullptr;
    FinanceReportView *m_view = nullptr;
    ReportPeriod m_period = ReportPeriod::lastThreeMonths;
};

} // namespace velmora

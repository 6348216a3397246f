#pragma once

// The reports page ("/reports"): the finance venue and hall filter, the period tabs and the
// finance report of the chosen period: the days it covers, the summary grid (each figure leading
// to the list behind it when the member may open it) and, below it, the report's cards.

#include "features/reports/domain/finance_report.h"
#include "kit/design_system/app_page.h"

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppTabBar;
class ProviderContainer;
class AppText;
class AsyncView;
class FinanceSummaryGrid;
class FinanceVenueFilter;

// The view of one loaded report: the covered days, the summary grid and the place of the cards.
class FinanceReportView final : public QWidget {
    Q_OBJECT
public:
    explicit FinanceReportView(ProviderContainer &container, QWidget *parent = nullptr);

    void setReport(const FinanceReport &report);
    const std::optional<FinanceReport> &report() const { return m_report; }

    AppText *rangeText() const { return m_range; }
    FinanceSummaryGrid *grid() const { return m_grid; }
    // Where the report's cards stand, 24 apart, under the grid.
    QVBoxLayout *cards() const { return m_cards; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    AppText *m_range;
    FinanceSummaryGrid *m_grid;
    QVBoxLayout *m_cards;
    std::optional<FinanceReport> m_report;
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

#pragma once

// The payroll page ("/payroll"): the finance venue filter, the month switcher (or, when a report's
// link put a period in the address, its banner), the tabs. The pay slips tab shows the totals of
// the selection, the status chips, the member picker and the search over the paged slips, each
// opening its slip's page; the report tab shows the payroll report. "Generate" makes the drafts of
// the switcher's month from either tab and from the empty list's card.

#include "features/payroll/domain/payslip.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/staff/domain/staff.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"
#include "shared/state/month_cursor.h"
#include "shared/state/page_query.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QBoxLayout;

namespace velmora {

class AppButton;
class AppChip;
class AppPeriodSwitcher;
class AppSearchField;
class AppTabBar;
class AsyncDropdownField;
class AsyncView;
class FinanceVenueFilter;
class PayrollReportView;
class PayrollTotalsGrid;
class PayslipTile;
class ReportLinkBanner;

class PayrollPage final : public AppPage {
    Q_OBJECT
public:
    explicit PayrollPage(QWidget *parent = nullptr);

    AppButton *generateButton() const { return m_generate; }
    FinanceVenueFilter *venueFilter() const { return m_filter; }
    ReportLinkBanner *periodBanner() const { return m_banner; }
    AppPeriodSwitcher *monthSwitcher() const { return m_switcher; }
    AppTabBar *tabBar() const { return m_tabs; }
    // The totals of the selection; null on the report tab.
    AsyncView *totalsView() const { return m_totals; }
    PayrollTotalsGrid *totalsGrid() const { return m_grid; }
    // The report; null on the pay slips tab.
    PayrollReportView *reportView() const { return m_report; }
    // The status chips in their order: draft, approved, partly paid, paid, cancelled.
    AppChip *statusChip(PayslipStatus status) const;
    AsyncDropdownField *memberPicker() const { return m_member; }
    AppSearchField *searchField() const { return m_search; }
    // Whether the member picker stands above the search field now (below 720 across).
    bool filtersStacked() const;
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    PagedSliverList<PayslipSummary> *list() const { return m_control->listOf<PayslipSummary>(); }
    // The tiles shown now, in order.
    QList<PayslipTile *> tiles() const;

    static constexpr int filtersSideBySideWidth = 720;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void refreshPeriod();
    void refreshChips();
    void refreshMembers();
    void arrangeFilters();
    void showTab(PayrollTab tab);
    void toggleStatus(PayslipStatus status, bool selected);
    void chooseMember(const QString &id);
    void generate();
    QString periodText() const;

    AppButton *m_generate;
    FinanceVenueFilter *m_filter;
    ReportLinkBanner *m_banner;
    AppPeriodSwitcher *m_switcher;
    AppTabBar *m_tabs;
    QWidget *m_slipsHeader;
    QWidget *m_totalsHost;
    QWidget *m_reportHost;
    AsyncView *m_totals = nullptr;
    PayrollTotalsGrid *m_grid = nullptr;
    PayrollReportView *m_report = nullptr;
    QList<AppChip *> m_chips;
    AsyncDropdownField *m_member;
    AppSearchField *m_search;
    QWidget *m_filters;
    QBoxLayout *m_filtersRow;
    ListPageControl *m_control;

    std::optional<QueryPeriod> m_period;
    bool m_starting = false;
    CalendarMonth m_month;
    QSet<PayslipStatus> m_statuses;
    std::optional<QString> m_memberId;
    std::optional<QString> m_venueId;
    std::optional<PayrollTab> m_tab;
    AsyncValue<QList<StaffMember>> m_team = AsyncValue<QList<StaffMember>>::loading();
};

} // namespace velmora

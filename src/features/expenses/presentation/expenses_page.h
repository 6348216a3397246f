#pragma once

// The expenses page ("/expenses"): the finance venue and hall filter, the month (or the period a
// report linked with, under its banner), the status chips, the paged list of expenses beside the
// card of their totals. "Add expense" and the empty list's action open the form; a row opens its
// payslip (a salary, for members who see payroll), the mark-paid sheet (to pay) or the form.

#include "features/expenses/domain/expense.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"
#include "shared/state/month_cursor.h"
#include "shared/state/page_query.h"

#include <optional>

namespace velmora {

class AppButton;
class AppChip;
class AppPeriodSwitcher;
class ExpenseTile;
class ExpenseTotalsCard;
class FinanceVenueFilter;
class ReportLinkBanner;

class ExpensesPage final : public AppPage {
    Q_OBJECT
public:
    explicit ExpensesPage(QWidget *parent = nullptr);

    AppButton *addButton() const { return m_add; }
    FinanceVenueFilter *venueFilter() const { return m_filter; }
    AppPeriodSwitcher *monthSwitcher() const { return m_switcher; }
    ReportLinkBanner *periodBanner() const { return m_banner; }
    AppChip *allChip() const { return m_all; }
    AppChip *paidChip() const { return m_paid; }
    AppChip *toPayChip() const { return m_toPay; }
    ExpenseTotalsCard *totalsCard() const { return m_totals; }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    PagedSliverList<Expense> *list() const { return m_control->listOf<Expense>(); }
    // The rows shown now, in order.
    QList<ExpenseTile *> tiles() const;

    // What a tap on the row of `expense` does.
    void open(const Expense &expense);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshPeriod();
    void refreshChips();
    void chooseStatuses(QList<ExpenseStatus> statuses);
    QWidget *tileFor(const Expense &expense);
    void add();

    AppButton *m_add;
    FinanceVenueFilter *m_filter;
    AppPeriodSwitcher *m_switcher;
    ReportLinkBanner *m_banner;
    AppChip *m_all;
    AppChip *m_paid;
    AppChip *m_toPay;
    ExpenseTotalsCard *m_totals;
    ListPageControl *m_control;
    std::optional<QueryPeriod> m_period;
    CalendarMonth m_month;
    QList<ExpenseStatus> m_statuses;
};

} // namespace velmora

#pragma once

// The payments module's page: the finance venue filter, then three tabs chosen by the address
// ("tab", "show", "from"/"to") and afterwards by the tab bar — Due (overdue first, then what falls
// due soon or at all), Received (a month at a time with its totals, or the period the address
// names) and Invoices (searchable). Every row leads to its booking or invoice; nothing is written.

#include "features/invoices/domain/invoice.h"
#include "features/payments/domain/payment_records.h"
#include "features/payments/presentation/payments_state.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/list_page.h"
#include "kit/widgets/paged_sliver_list.h"
#include "shared/widgets/report_link_banner.h"

#include <QPointer>

namespace velmora {

class AppButton;
class AppCardRow;
class AppEmptyCard;
class AppIconButton;
class AppIconView;
class AppSearchField;
class AppSection;
class AppTabBar;
class AppText;
class AppTextBlock;
class FinanceVenueFilter;
class PagedListView;
class ReportLinkBanner;

// One payment or refund of the ledger: the customer and the payment's details are drawn in one
// text block, the amount beside them.
class LedgerTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit LedgerTile(PaymentRecord record, QWidget *parent = nullptr);

    const PaymentRecord &record() const { return m_record; }
    AppText *amountText() const { return m_amount; }
    // The customer, then the payment's details.
    AppTextBlock *lines() const { return m_lines; }
    QString nameText() const;
    QString detailsText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    PaymentRecord m_record;
    AppIconView *m_icon;
    AppTextBlock *m_lines;
    AppText *m_amount;
};

// One invoice of the invoices list: the number (with the status badge beside it when voided) and
// the details are drawn in one text block, the total beside them.
class InvoiceTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit InvoiceTile(InvoiceSummary invoice, QWidget *parent = nullptr);

    const InvoiceSummary &invoice() const { return m_invoice; }
    AppText *totalText() const { return m_total; }
    // The status badge; null unless the invoice is voided.
    QWidget *badge() const { return m_badge; }
    // The number (a run, or beside the badge when voided), then the details.
    AppTextBlock *lines() const { return m_lines; }
    QString numberText() const;
    QString detailsText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    InvoiceSummary m_invoice;
    AppIconView *m_icon;
    AppTextBlock *m_lines;
    // Only a voided invoice's number is a widget of its own, beside its badge.
    AppText *m_number = nullptr;
    QWidget *m_badge = nullptr;
    int m_numberRun = -1;
    int m_detailsRun = -1;
    AppText *m_total;
};

class PaymentsPage final : public AppPage {
    Q_OBJECT
public:
    explicit PaymentsPage(QWidget *parent = nullptr);

    PaymentsTab tab() const { return m_tab; }
    AppTabBar *tabBar() const { return m_tabs; }
    FinanceVenueFilter *venueFilter() const { return m_filter; }

    // The Due tab's parts (null on other tabs).
    ReportLinkBanner *dueBanner() const { return m_dueBanner; }
    AppEmptyCard *nothingToCollect() const { return m_nothingToCollect; }
    AppSection *overdueSection() const { return m_overdueSection; }
    AppSection *otherSection() const { return m_otherSection; }
    PagedListView *overdueList() const { return m_overdueList; }
    PagedListView *otherList() const { return m_otherList; }

    // The Received tab's parts (null on other tabs).
    ReportLinkBanner *periodBanner() const { return m_periodBanner; }
    QWidget *monthSwitcher() const { return m_monthSwitcher; }
    AppText *monthLabel() const { return m_monthLabel; }
    AppIconButton *previousMonthButton() const { return m_previousMonth; }
    AppIconButton *nextMonthButton() const { return m_nextMonth; }
    AppText *totalsLine() const { return m_totals; }
    PagedListView *ledgerList() const { return m_ledgerList; }
    AppEmptyCard *ledgerEmpty() const { return m_ledgerEmpty; }

    // The Invoices tab's parts (null on other tabs).
    AppSearchField *searchField() const { return m_invoices ? m_invoices->searchField() : nullptr; }
    PagedListView *invoiceList() const { return m_invoices ? m_invoices->list() : nullptr; }
    AppEmptyCard *invoicesEmpty() const { return m_invoices ? m_invoices->emptyCard() : nullptr; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showTab(PaymentsTab tab);
    void buildDue();
    void buildReceived();
    void buildInvoices();
    void clearBody();
    void refreshDue();
    void refreshMonth();
    void refreshTotals();
    void refreshLedgerEmpty();
    void retranslate();
    QCoro::Task<void> reload();

    PaymentsTab m_tab = PaymentsTab::due;
    bool m_built = false;
    FinanceVenueFilter *m_filter;
    AppTabBar *m_tabs;
    QWidget *m_body;

    DueView m_dueView = DueView::soon;
    AsyncValue<PagedState<DueItem>> m_overdue;
    AsyncValue<PagedState<DueItem>> m_other;
    QPointer<ReportLinkBanner> m_dueBanner;
    QPointer<AppEmptyCard> m_nothingToCollect;
    QPointer<AppSection> m_overdueSection;
    QPointer<AppSection> m_otherSection;
    QPointer<PagedListView> m_overdueList;
    QPointer<PagedListView> m_otherList;
    QPointer<AppText> m_nothingElse;

    std::optional<QueryPeriod> m_period;
    CalendarMonth m_month;
    AsyncValue<LedgerTotals> m_ledgerTotals;
    QPointer<ReportLinkBanner> m_periodBanner;
    QPointer<QWidget> m_monthSwitcher;
    QPointer<AppText> m_monthLabel;
    QPointer<AppIconButton> m_previousMonth;
    QPointer<AppIconButton> m_nextMonth;
    QPointer<AppText> m_totals;
    QPointer<PagedListView> m_ledgerList;
    QPointer<AppEmptyCard> m_ledgerEmpty;

    // The invoices tab's search and list; none on the other tabs.
    QPointer<ListPageControl> m_invoices;
};

} // namespace velmora

#pragma once

// The payments page's state: which tab and which dues the address asks for, the Received tab's
// period or month, the three paged lists and the month's totals. Every list reloads when a booking
// write bumps the bookings revision, and with the finance venue and space it depends on.

#include "features/invoices/domain/invoice.h"
#include "features/payments/domain/payment_records.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"
#include "shared/state/month_cursor.h"
#include "shared/state/page_query.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

enum class PaymentsTab { due, received, invoices };
enum class DueView { soon, all, overdue };

const QList<PaymentsTab> &allPaymentsTabs();
// "due", "received", "invoices": the values of the address's "tab".
QString paymentsTabName(PaymentsTab tab);
// "soon", "all", "overdue": the values of the address's "show".
QString dueViewName(DueView view);

// How far ahead the Due tab looks when it shows what falls due soon.
inline constexpr int dueSoonDays = 30;

// The tab shown first: "tab", due when absent or unknown; set by the tab bar.
extern const QueryChoiceProvider<PaymentsTab> paymentsTabProvider;
// "show", soon when absent or unknown.
extern const Provider<DueView> dueViewProvider;
// The period of "from" and "to" when the address says "tab=received"; none otherwise.
extern const Provider<std::optional<QueryPeriod>> ledgerPeriodProvider;
// The month the Received tab shows without a period; the current month when the page opens.
extern const NotifierProvider<MonthCursor> ledgerMonthProvider;

// The dues: overdue only (true) or due and partly paid (false); up to today plus 30 days unless
// the view is "all".
class DueList final : public PagedList<DueItem> {
public:
    explicit DueList(bool overdue) : m_overdue(overdue) {}

protected:
    QCoro::Task<Result<Paged<DueItem>>> fetch(Ref ref, PageRequest request) override;

private:
    bool m_overdue;
};
extern const AsyncNotifierProviderFamily<DueList, bool> dueListProvider;

// The filter of the Received tab: the finance venue and space, the period or the month.
LedgerFilter ledgerFilterOf(Ref &ref);

class Ledger final : public PagedList<PaymentRecord> {
protected:
    QCoro::Task<Result<Paged<PaymentRecord>>> fetch(Ref ref, PageRequest request) override;
};
extern const AsyncNotifierProvider<Ledger> ledgerProvider;
extern const FutureProvider<LedgerTotals> ledgerTotalsProvider;

class InvoiceList final : public PagedList<InvoiceSummary> {
protected:
    QCoro::Task<Result<Paged<InvoiceSummary>>> fetch(Ref ref, PageRequest request) override;
};
extern const AsyncNotifierProvider<InvoiceList> invoiceListProvider;
// The invoice search, trimmed; empty at first.
extern const NotifierProvider<SearchText> invoiceSearchProvider;

} // namespace velmora

/*
 * Turns the page's address and the finance venue and space into filters, and hands those to the
 * payment and invoice use cases one page at a time. Each fetch watches what its filter depends on
 * and only reads the use case it calls, so a changed input starts the load again. The ledger list
 * and its totals get their filter from one shared function, which keeps both on the same venue,
 * space and days. The address decides the first tab, the dues view and the optional period; the
 * month cursor serves when there is no period.
 */
#include "features/payments/presentation/payments_state.h"

#include "features/invoices/providers/invoice_providers.h"
#include "features/payments/providers/payment_providers.h"
#include "kit/di/kit_providers.h"
#include "shared/state/finance_space.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

const QList<PaymentsTab> &allPaymentsTabs()
{
    // Names in the address are matched against this list, so a new tab needs an entry here as well
    // as a case in the name switch.
    static const QList<PaymentsTab> tabs{PaymentsTab::due, PaymentsTab::received, PaymentsTab::invoices};
    return tabs;
}

QString paymentsTabName(PaymentsTab tab)
{
    switch (tab) {
    case PaymentsTab::due: return QStringLiteral("due");
    case PaymentsTab::received: return QStringLiteral("received");
    case PaymentsTab::invoices: return QStringLiteral("invoices");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new tab has no name.
    return {};
}

QString dueViewName(DueView view)
{
    switch (view) {
    case DueView::soon: return QStringLiteral("soon");
    case DueView::all: return QStringLiteral("all");
    case DueView::overdue: return QStringLiteral("overdue");
    }
    return {};
}

namespace {

PaymentsTab paymentsTabFrom(const PageQuery &query)
{
    // "tab=invoices" opens the invoices, while a missing or misspelt tab falls back to the dues.
    return query.named<PaymentsTab>(QStringLiteral("tab"), allPaymentsTabs(), &paymentsTabName)
        .value_or(PaymentsTab::due);
}

const QList<DueView> allDueViews{DueView::soon, DueView::all, DueView::overdue};

} // namespace

const QueryChoiceProvider<PaymentsTab> paymentsTabProvider{&paymentsTabFrom, {.name = "paymentsTabProvider"}};

const Provider<DueView> dueViewProvider{
    [](Ref ref) {
        return ref.watch(pageQueryProvider)
            .named<DueView>(QStringLiteral("show"), allDueViews, &dueViewName)
            .value_or(DueView::soon);
    },
    {.name = "dueViewProvider", .autoDispose = true, .dependencies = {&pageQueryProvider}}};

const Provider<std::optional<QueryPeriod>> ledgerPeriodProvider{
    [](Ref ref) -> std::optional<QueryPeriod> {
        const PageQuery query = ref.watch(pageQueryProvider);
        // The raw address is compared, not the tab now shown, so changing tabs in the bar does not
        // alter the period. An address with "from" and "to" but no "tab" gives no period here,
        // although the same address opens the Due tab by default.
        if (query[QStringLiteral("tab")] != std::optional<QString>(paymentsTabName(PaymentsTab::received)))
            return std::nullopt;
        return query.period();
    },
    {.name = "ledgerPeriodProvider", .autoDispose = true, .dependencies = {&pageQueryProvider}}};

const NotifierProvider<MonthCursor> ledgerMonthProvider{{.name = "ledgerMonthProvider", .autoDispose = true}};

QCoro::Task<Result<Paged<DueItem>>> DueList::fetch(Ref ref, PageRequest request)
{
    // Watched for its effect alone: the value is dropped, but a new revision makes the list load
    // again.
    ref.watch(bookingsRevisionProvider);
    const DueView view = ref.watch(dueViewProvider);
    DuesFilter filter;
    filter.venueId = ref.watch(financeVenueProvider);
    filter.spaceId = ref.watch(financeSpaceProvider);
    filter.overdue = m_overdue;
    // Both the soon and the overdue view get the limit; with "all" the last day is left unset. On
    // 10 March the limit is 9 April. The clock is read, not watched, so the day is worked out at
    // each fetch and does not itself cause a reload.
    if (view != DueView::all)
        filter.lastDueDay = ref.read(clockProvider)->today().addDays(dueSoonDays);
    const LoadDues load = ref.read(loadDuesProvider);
    return load.call(filter, request);
}

// The family's key is the constructor's `overdue`, so true and false are two separate lists, each
// with its own pages.
const AsyncNotifierProviderFamily<DueList, bool> dueListProvider{
    {.name = "dueListProvider", .autoDispose = true, .dependencies = {&dueViewProvider}}};

LedgerFilter ledgerFilterOf(Ref &ref)
{
    LedgerFilter filter;
    filter.venueId = ref.watch(financeVenueProvider);
    filter.spaceId = ref.watch(financeSpaceProvider);
    // A period from the address wins over the month. The month is watched only in the other
    // branch, so while a period holds, moving the month cursor reloads nothing.
    if (const std::optional<QueryPeriod> period = ref.watch(ledgerPeriodProvider)) {
        filter.firstDay = period->from;
        filter.lastDay = period->to;
    } else {
        const CalendarMonth month = ref.watch(ledgerMonthProvider);
        filter.firstDay = month.firstDay();
        filter.lastDay = month.lastDay();
    }
    return filter;
}

QCoro::Task<Result<Paged<PaymentRecord>>> Ledger::fetch(Ref ref, PageRequest request)
{
    ref.watch(bookingsRevisionProvider);
    const LedgerFilter filter = ledgerFilterOf(ref);
    const LoadLedger load = ref.read(loadLedgerProvider);
    return load.call(filter, request);
}

const AsyncNotifierProvider<Ledger> ledgerProvider{
    {.name = "ledgerProvider", .autoDispose = true, .dependencies = {&ledgerPeriodProvider}}};

const FutureProvider<LedgerTotals> ledgerTotalsProvider{
    [](Ref ref) -> QCoro::Task<LedgerTotals> {
        ref.watch(bookingsRevisionProvider);
        const LoadLedgerTotals load = ref.watch(loadLedgerTotalsProvider);
        const LedgerFilter filter = ledgerFilterOf(ref);
        // All watches stand before this suspension, so the dependencies are known before the load
        // starts waiting. The provider's value is plain totals, which is why the Result is
        // unwrapped after it.
        Result<LedgerTotals> totals = co_await load.call(filter);
        co_return valueOrRaise(std::move(totals));
    },
    {.name = "ledgerTotalsProvider", .autoDispose = true, .dependencies = {&ledgerPeriodProvider}}};

QCoro::Task<Result<Paged<InvoiceSummary>>> InvoiceList::fetch(Ref ref, PageRequest request)
{
    ref.watch(bookingsRevisionProvider);
    const QString search = ref.watch(invoiceSearchProvider);
    InvoiceFilter filter;
    filter.venueId = ref.watch(financeVenueProvider);
    // Without a search text the filter's search stays unset instead of being an empty text to
    // match. Invoices are narrowed by venue but, unlike dues and ledger, not by space.
    if (!search.isEmpty())
        filter.search = search;
    const ListInvoices list = ref.read(listInvoicesProvider);
    return list.call(filter, request);
}

const AsyncNotifierProvider<InvoiceList> invoiceListProvider{{.name = "invoiceListProvider", .autoDispose = true}};

const NotifierProvider<SearchText> invoiceSearchProvider{{.name = "invoiceSearchProvider", .autoDispose = true}};

} // namespace velmora

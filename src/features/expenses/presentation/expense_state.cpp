/*
 * Joins the expense screens to the calls that load and change expenses. Reads build an
 * `ExpenseFilter` from watched providers and pass it to a list or totals call; writes go through
 * `execute` with a step that bumps the expenses revision. That revision links the two sides: reads
 * watch it, so a bump makes them run again. The page's list and totals both take their filter from
 * `expensePageFilterOf`, which keeps the sums about the same expenses as the rows.
 */
#include "features/expenses/presentation/expense_state.h"

#include "features/expenses/providers/expense_providers.h"
#include "shared/state/finance_space.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

namespace {

// The step after every successful expense write: the expenses list, its totals and every
// booking's expenses reload.
struct BumpExpensesAfterWrite {
    // Held by value: the step runs when the write has ended, after the call that made it has
    // returned.
    Ref ref;
    // The written value is ignored, so one template serves writes that give an `Expense` and the
    // delete, which gives a `Unit`.
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(expensesRevisionProvider.notifier()).bump();
    }
};

} // namespace

ExpenseFilter expensePageFilter(CalendarMonth month, const std::optional<QueryPeriod> &period,
                                const QList<ExpenseStatus> &statuses, const std::optional<QString> &venueId,
                                const std::optional<QString> &spaceId)
{
    ExpenseFilter filter;
    filter.venueId = venueId;
    filter.spaceId = spaceId;
    // Both ends come from one source and are never mixed. February 2024 without a period gives 1
    // to 29 February; with a period of 10 to 20 March the month plays no part.
    filter.from = period ? period->from : month.firstDay();
    filter.to = period ? period->to : month.lastDay();
    filter.statuses = statuses;
    return filter;
}

// The month is watched even when a period replaces it.
ExpenseFilter expensePageFilterOf(Ref &ref)
{
    const CalendarMonth month = ref.watch(expenseMonthProvider);
    const std::optional<QueryPeriod> period = ref.watch(expensePeriodProvider);
    const QList<ExpenseStatus> statuses = ref.watch(expenseStatusProvider);
    const std::optional<QString> venueId = ref.watch(financeVenueProvider);
    const std::optional<QString> spaceId = ref.watch(financeSpaceProvider);
    return expensePageFilter(month, period, statuses, venueId, spaceId);
}

// Leaves the other fields at their defaults, so what is chosen on the page does not narrow a
// booking's expenses.
ExpenseFilter bookingExpenseFilter(const QString &bookingId)
{
    ExpenseFilter filter;
    filter.bookingId = bookingId;
    return filter;
}

// Hands the call's task on without awaiting or unwrapping it: a failure stays a `Result` here,
// unlike in the totals.
QCoro::Task<Result<Paged<Expense>>> ExpenseList::fetch(Ref ref, PageRequest request)
{
    // The values are dropped; watching is what ties the list to both revisions.
    ref.watch(expensesRevisionProvider);
    ref.watch(bookingsRevisionProvider);
    const ExpenseFilter filter = expensePageFilterOf(ref);
    const ListExpenses list = ref.read(listExpensesProvider);
    return list.call(filter, request);
}

// Each write hands `execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<Expense>> ExpenseActions::save(ExpenseDetails details, std::optional<QString> id)
{
    const SaveExpense saveExpense = ref().read(saveExpenseProvider);
    return execute([saveExpense, details = std::move(details), id = std::move(id)] { return saveExpense.call(details, id); },
                   BumpExpensesAfterWrite{ref()});
}

// Passes on just the id, so the other values of `expense` have no effect.
QCoro::Task<Outcome<Unit>> ExpenseActions::remove(Expense expense)
{
    const DeleteExpense deleteExpense = ref().read(deleteExpenseProvider);
    return execute([deleteExpense, id = expense.id] { return deleteExpense.call(id); }, BumpExpensesAfterWrite{ref()});
}

QCoro::Task<Outcome<Expense>> ExpenseActions::markPaid(Expense expense, std::optional<QString> paymentMethodId,
                                                       std::optional<QString> reference, QDate paidOn)
{
    const MarkExpensePaid markExpensePaid = ref().read(markExpensePaidProvider);
    return execute(
        [markExpensePaid, id = expense.id, paymentMethodId = std::move(paymentMethodId),
         reference = std::move(reference), paidOn] { return markExpensePaid.call(id, paymentMethodId, reference, paidOn); },
        BumpExpensesAfterWrite{ref()});
}

const NotifierProvider<ExpenseActions> expenseActionsProvider{{.name = "expenseActionsProvider", .autoDispose = true}};

const NotifierProvider<MonthCursor> expenseMonthProvider{
    [] { return std::make_unique<MonthCursor>(MonthCursor::Limit::currentMonth); },
    {.name = "expenseMonthProvider", .autoDispose = true}};

// The list and the totals name this provider among their dependencies, as this one names the page
// query.
const Provider<std::optional<QueryPeriod>> expensePeriodProvider{
    [](Ref ref) { return ref.watch(pageQueryProvider).period(); },
    {.name = "expensePeriodProvider", .autoDispose = true, .dependencies = {&pageQueryProvider}}};

const NotifierProvider<ExpenseStatusChoice> expenseStatusProvider{{.name = "expenseStatusProvider", .autoDispose = true}};

const AsyncNotifierProvider<ExpenseList> expenseListProvider{
    {.name = "expenseListProvider", .autoDispose = true, .dependencies = {&expensePeriodProvider}}};

const FutureProvider<ExpenseTotals> expenseTotalsProvider{
    [](Ref ref) -> QCoro::Task<ExpenseTotals> {
        ref.watch(expensesRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        const ExpenseFilter filter = expensePageFilterOf(ref);
        const LoadExpenseTotals load = ref.watch(loadExpenseTotalsProvider);
        // The task gets a name before it is awaited, which keeps temporaries out of the `co_await`
        // expression.
        QCoro::Task<Result<ExpenseTotals>> loading = load.call(filter);
        Result<ExpenseTotals> totals = co_await std::move(loading);
        co_return valueOrRaise(std::move(totals));
    },
    {.name = "expenseTotalsProvider", .autoDispose = true, .dependencies = {&expensePeriodProvider}}};

const FutureProviderFamily<QList<Expense>, QString> bookingExpensesProvider{
    [](Ref ref, QString bookingId) -> QCoro::Task<QList<Expense>> {
        ref.watch(expensesRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        const ListExpenses list = ref.watch(listExpensesProvider);
        QCoro::Task<Result<Paged<Expense>>> reading =
            list.call(bookingExpenseFilter(bookingId), PageRequest{1, bookingExpensesPageSize});
        Result<Paged<Expense>> page = co_await std::move(reading);
        co_return valueOrRaise(std::move(page)).items;
    },
    {.name = "bookingExpensesProvider"}};

} // namespace velmora

#pragma once

// The state of expenses above the repository: the expenses page's month, period, status choice,
// paged list and totals, the expenses of one booking, and the one controller of every expense
// write. Every successful write bumps the expenses revision, which reloads the list, the totals and
// every booking's expenses in use; a bump of the bookings revision reloads them too.

#include "features/expenses/domain/expense.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"
#include "shared/state/month_cursor.h"
#include "shared/state/page_query.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// How many of a booking's expenses its costs card shows: page 1 of this size.
inline constexpr int bookingExpensesPageSize = 100;

// The expenses page's filter from what it watches: the finance venue and space, the period when
// the address gives one (else the month's first to last day), the chosen statuses; no reason,
// search or booking.
ExpenseFilter expensePageFilter(CalendarMonth month, const std::optional<QueryPeriod> &period,
                                const QList<ExpenseStatus> &statuses, const std::optional<QString> &venueId,
                                const std::optional<QString> &spaceId);
// The same from the providers, watched through `ref`.
ExpenseFilter expensePageFilterOf(Ref &ref);
// Every expense of one booking, of every status, wherever and whenever.
ExpenseFilter bookingExpenseFilter(const QString &bookingId);

// The chosen statuses of the page's chips: empty for every status, else one.
class ExpenseStatusChoice final : public Notifier<QList<ExpenseStatus>> {
public:
    QList<ExpenseStatus> build(Ref) override { return {}; }
    QList<ExpenseStatus> set(QList<ExpenseStatus> statuses)
    {
        setState(statuses);
        return statuses;
    }
};

// The page's list: 30 a page, from page 1 again on a change of the filter or of the expenses or
// bookings revision.
class ExpenseList final : public PagedList<Expense> {
protected:
    QCoro::Task<Result<Paged<Expense>>> fetch(Ref ref, PageRequest request) override;
};

// Every expense write, one at a time: a write asked for while another runs is not run (and gives
// none). After each success the expenses revision is bumped (only it) before the busy flag falls;
// a failure stays for the form or sheet to show.
class ExpenseActions final : public SubmitController {
public:
    // Creates (no id) or updates, after the details' rules.
    QCoro::Task<Outcome<Expense>> save(ExpenseDetails details, std::optional<QString> id = std::nullopt);
    QCoro::Task<Outcome<Unit>> remove(Expense expense);
    // Marks it paid on `paidOn`, with the method and the reference when given.
    QCoro::Task<Outcome<Expense>> markPaid(Expense expense, std::optional<QString> paymentMethodId,
                                           std::optional<QString> reference, QDate paidOn);
};

extern const NotifierProvider<ExpenseActions> expenseActionsProvider;
// The month shown without a period: the current month when the page opens; it goes back freely
// and forward up to the current month.
extern const NotifierProvider<MonthCursor> expenseMonthProvider;
// The period of the page's "from" and "to" (`PageQuery::period`), or none.
extern const Provider<std::optional<QueryPeriod>> expensePeriodProvider;
extern const NotifierProvider<ExpenseStatusChoice> expenseStatusProvider;
extern const AsyncNotifierProvider<ExpenseList> expenseListProvider;
// The summary of the page's filter; a failure is the provider's error.
extern const FutureProvider<ExpenseTotals> expenseTotalsProvider;
// The first 100 expenses of a booking, in the server's order; a failure is the provider's error.
// Kept while the program runs; reloads on the expenses and bookings revisions.
extern const FutureProviderFamily<QList<Expense>, QString> bookingExpensesProvider;

} // namespace velmora

/*
 * Builds the expense use cases on demand from providers they watch. The use cases shown here all
 * take the repository from `expenseRepositoryProvider`, so binding that one provider decides where
 * they read and write.
 */
#include "features/expenses/providers/expense_providers.h"

#include "platform/state/clock_provider.h"

namespace velmora {

// Carries only a name and no builder, so the use cases below depend on a binding made elsewhere.
const Provider<std::shared_ptr<ExpenseRepository>> expenseRepositoryProvider{Unbound{"ExpenseRepository"}};

const Provider<ListExpenses> listExpensesProvider{
    [](Ref ref) { return ListExpenses(ref.watch(expenseRepositoryProvider)); }, {.name = "listExpensesProvider"}};
const Provider<LoadExpenseTotals> loadExpenseTotalsProvider{
    [](Ref ref) { return LoadExpenseTotals(ref.watch(expenseRepositoryProvider)); },
    {.name = "loadExpenseTotalsProvider"}};
// Saving takes the clock besides the repository, as marking paid does below; listing, totals and
// deletion work without one.
const Provider<SaveExpense> saveExpenseProvider{
    [](Ref ref) { return SaveExpense(ref.watch(expenseRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "saveExpenseProvider"}};
const Provider<DeleteExpense> deleteExpenseProvider{
    [](Ref ref) { return DeleteExpense(ref.watch(expenseRepositoryProvider)); }, {.name = "deleteExpenseProvider"}};
const Provider<MarkExpensePaid> markExpensePaidProvider{
    [](Ref ref) { return MarkExpensePaid(ref.watch(expenseRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "markExpensePaidProvider"}};

} // namespace velmora

#pragma once

// The expense repository and use cases as providers. The repository is bound by the composition
// root (ExpenseRepositoryImpl over RestExpenseRemoteDataSource, the organization context and
// ExpenseMapper); the use cases are made over the watched repository (and clock) on first use.

#include "features/expenses/domain/expense.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound ("ExpenseRepository") until the composition root binds it.
extern const Provider<std::shared_ptr<ExpenseRepository>> expenseRepositoryProvider;

extern const Provider<ListExpenses> listExpensesProvider;
extern const Provider<LoadExpenseTotals> loadExpenseTotalsProvider;
// Today from `clockProvider` (the organization's business day once the composition root binds it).
extern const Provider<SaveExpense> saveExpenseProvider;
extern const Provider<DeleteExpense> deleteExpenseProvider;
extern const Provider<MarkExpensePaid> markExpensePaidProvider;

} // namespace velmora

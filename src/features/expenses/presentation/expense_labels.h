#pragma once

// The texts of expense statuses, for the expenses page, the mark-paid sheet and a booking's costs.

#include "features/expenses/domain/expense.h"

#include <QString>

namespace velmora {

class AppLocalizations;

struct ExpenseLabels {
    // "Paid", "To pay" (planned); unknown: the kit's "Unknown", in the language of `texts`.
    static QString expenseStatus(const AppLocalizations &texts, ExpenseStatus status);
};

} // namespace velmora

// Expenses: the list with its filters, pages and summary, create, update or mark paid, and delete.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/expense_rules.h"

#include <memory>

namespace velmora::demo {

void registerExpenseRoutes(DemoBackend &backend)
{
    auto expenses = std::make_shared<ExpenseRules>(backend);
    backend.setExpenseRules(expenses);
    backend.route("GET", QStringLiteral("/expenses"), PermissionKey::expenses, handledBy(expenses, &ExpenseRules::list));
    backend.route("POST", QStringLiteral("/expenses"), PermissionKey::expenses,
                  handledBy(expenses, &ExpenseRules::create));
    backend.route("PATCH", QStringLiteral("/expenses/{id}"), PermissionKey::expenses,
                  handledBy(expenses, &ExpenseRules::update));
    backend.route("DELETE", QStringLiteral("/expenses/{id}"), PermissionKey::expenses,
                  handledBy(expenses, &ExpenseRules::remove));
}

} // namespace velmora::demo

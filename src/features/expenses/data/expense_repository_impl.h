#pragma once

#include "features/expenses/data/expense_mapper.h"
#include "features/expenses/data/expense_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The expense repository over a data source: every request inside the network guard. Writes take
// the organization's zone first (loading the zones once) to write the day; a list reads its days
// in that zone after the answer came; the totals need no zone. Money is read in the organization's
// currency, and without one every call fails ("No organization currency: not signed in.").
class ExpenseRepositoryImpl final : public ExpenseRepository {
public:
    ExpenseRepositoryImpl(std::shared_ptr<const ExpenseRemoteDataSource> remote,
                          std::shared_ptr<OrganizationContext> context, ExpenseMapper mapper = {});

    QCoro::Task<Result<Paged<Expense>>> listExpenses(ExpenseFilter filter, PageRequest page) override;
    QCoro::Task<Result<ExpenseTotals>> totals(ExpenseFilter filter) override;
    QCoro::Task<Result<Expense>> createExpense(ExpenseDetails details) override;
    QCoro::Task<Result<Expense>> updateExpense(QString id, ExpenseDetails details) override;
    QCoro::Task<Result<Unit>> deleteExpense(QString id) override;
    QCoro::Task<Result<Expense>> markPaid(QString id, std::optional<QString> paymentMethodId,
                                          std::optional<QString> reference, QDate paidOn) override;

    struct Parts {
        std::shared_ptr<const ExpenseRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        ExpenseMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora

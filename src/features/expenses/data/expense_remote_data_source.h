#pragma once

#include "features/expenses/data/expense_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// What the expenses' repository asks of the backend.
class ExpenseRemoteDataSource {
public:
    using ExpensePage = std::pair<QList<ExpenseModel>, PageMeta>;

    virtual ~ExpenseRemoteDataSource() = default;
    virtual QCoro::Task<ExpensePage> list(ApiQuery query, PageRequest page) const = 0;
    virtual QCoro::Task<ExpenseSummaryModel> summary(ApiQuery query) const = 0;
    virtual QCoro::Task<ExpenseModel> create(QJsonObject body) const = 0;
    virtual QCoro::Task<ExpenseModel> update(QString id, QJsonObject body) const = 0;
    virtual QCoro::Task<void> remove(QString id) const = 0;
};

// The expense endpoints under "/expenses", every request signed in; an expense's id goes into a
// path as one percent-encoded segment. Answers are read strictly: a missing key or a value of the
// wrong type fails the whole answer with a ContractException.
class RestExpenseRemoteDataSource final : public ExpenseRemoteDataSource {
public:
    explicit RestExpenseRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/expenses" with a copy of the query plus "page" and "per_page": the list under
    // "expenses" and the page meta.
    QCoro::Task<ExpensePage> list(ApiQuery query, PageRequest page) const override;
    // GET "/expenses" with a copy of the query plus "per_page" 1 and no "page": the data's
    // "summary", whatever the list holds.
    QCoro::Task<ExpenseSummaryModel> summary(ApiQuery query) const override;
    // POST "/expenses": the expense under "expense".
    QCoro::Task<ExpenseModel> create(QJsonObject body) const override;
    // PATCH "/expenses/{id}" (details, or marking it paid).
    QCoro::Task<ExpenseModel> update(QString id, QJsonObject body) const override;
    // DELETE "/expenses/{id}"; only the envelope is read.
    QCoro::Task<void> remove(QString id) const override;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

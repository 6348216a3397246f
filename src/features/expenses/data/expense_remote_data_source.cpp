/*
 * Sends the expense requests through the shared API client and parses each answer into wire
 * models. The list and the summary come from the same endpoint and differ in the paging they add
 * and the part of the answer they read.
 */
#include "features/expenses/data/expense_remote_data_source.h"

#include "core/uri_component.h"

namespace velmora {

namespace {

const QString expensesPath = QStringLiteral("/expenses");

// Encoding keeps an id inside one segment: "a/b" becomes "a%2Fb" and cannot add a path level.
QString expensePath(const QString &id)
{
    return expensesPath + QLatin1Char('/') + pathSegment(id);
}

} // namespace

RestExpenseRemoteDataSource::RestExpenseRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

// Parameters are taken by value because the coroutine's frame keeps its own copies across the
// await. The frame does not keep `this` alive; the repository's coroutines do, by holding the data
// source in their Parts.
QCoro::Task<RestExpenseRemoteDataSource::ExpensePage> RestExpenseRemoteDataSource::list(ApiQuery query,
                                                                                       PageRequest page) const
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    const ApiResponse response = co_await m_api->get(expensesPath, query);
    QList<ExpenseModel> expenses;
    for (const QJsonObject &item : response.items(QStringLiteral("expenses")))
        expenses.append(ExpenseModel::fromJson(item));
    co_return ExpensePage{expenses, response.pageMeta()};
}

QCoro::Task<ExpenseSummaryModel> RestExpenseRemoteDataSource::summary(ApiQuery query) const
{
    // The rows are not read here, so one per page keeps the answer small.
    query.append({QStringLiteral("per_page"), 1});
    const ApiResponse response = co_await m_api->get(expensesPath, query);
    co_return ExpenseSummaryModel::fromJson(response.summary());
}

QCoro::Task<ExpenseModel> RestExpenseRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(expensesPath, body);
    co_return ExpenseModel::fromJson(response.one("expense"));
}

QCoro::Task<ExpenseModel> RestExpenseRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(expensePath(id), body);
    co_return ExpenseModel::fromJson(response.one("expense"));
}

QCoro::Task<void> RestExpenseRemoteDataSource::remove(QString id) const
{
    const ApiResponse response = co_await m_api->del(expensePath(id));
    Q_UNUSED(response);
}

} // namespace velmora

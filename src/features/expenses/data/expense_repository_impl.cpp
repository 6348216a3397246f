/*
 * Runs each expense call as a free coroutine and passes it to the guard, which gives the caller a
 * result. A coroutine has the mapper build the query or body, awaits the data source, and maps the
 * answer with the currency and, where days are involved, the organization's zone from the shared
 * context. Creating and updating share one coroutine, told apart by whether an id is present.
 */
#include "features/expenses/data/expense_repository_impl.h"

#include "network/guard.h"

namespace velmora {

using ExpenseParts = ExpenseRepositoryImpl::Parts;

namespace {

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first.

QCoro::Task<Paged<Expense>> expensePageRead(ExpenseParts parts, ExpenseFilter filter, PageRequest page)
{
    QCoro::Task<ExpenseRemoteDataSource::ExpensePage> reading = parts.remote->list(parts.mapper.filterToQuery(filter), page);
    const ExpenseRemoteDataSource::ExpensePage answer = co_await std::move(reading);
    // The zones are needed only to read the rows' days, since the query carries calendar dates. If
    // loading them fails, the page fails too, although its answer has arrived.
    QCoro::Task<Zones> zoning = parts.context->zones();
    const Zones zones = co_await std::move(zoning);
    // Read once after both awaits, so every row of the page is in the same currency.
    const Currency currency = parts.context->requireCurrency();
    Paged<Expense> expenses;
    expenses.meta = answer.second;
    expenses.items.reserve(answer.first.size());
    for (const ExpenseModel &model : answer.first)
        expenses.items.append(parts.mapper.toDomain(model, currency, zones.organization));
    co_return expenses;
}

QCoro::Task<ExpenseTotals> expenseTotalsRead(ExpenseParts parts, ExpenseFilter filter)
{
    // A summary holds no days, so no zone is loaded; the currency is asked for only once the
    // answer is in.
    QCoro::Task<ExpenseSummaryModel> reading = parts.remote->summary(parts.mapper.filterToQuery(filter));
    const ExpenseSummaryModel summary = co_await std::move(reading);
    co_return parts.mapper.totalsToDomain(summary, parts.context->requireCurrency());
}

// A write: the zone first (for the body's day), then the request, then the answer in the
// organization's currency and zone.
QCoro::Task<Expense> expenseWritten(ExpenseParts parts, std::optional<QString> id, ExpenseDetails details)
{
    QCoro::Task<Zones> zoning = parts.context->zones();
    const Zones zones = co_await std::move(zoning);
    // The presence of the id sets the body's form here and the request on the next line. The two
    // must agree: an update's body writes "" for cleared fields, which a create leaves out.
    const QJsonObject body = parts.mapper.detailsToJson(details, zones.organization, id.has_value());
    QCoro::Task<ExpenseModel> writing = id ? parts.remote->update(*id, body) : parts.remote->create(body);
    const ExpenseModel model = co_await std::move(writing);
    // The same zone wrote the day and now reads it, so a stored midnight comes back as the day
    // that was entered.
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency(), zones.organization);
}

QCoro::Task<Expense> expenseMarkedPaid(ExpenseParts parts, QString id, std::optional<QString> paymentMethodId,
                                       std::optional<QString> reference, QDate paidOn)
{
    QCoro::Task<Zones> zoning = parts.context->zones();
    const Zones zones = co_await std::move(zoning);
    const QJsonObject body = parts.mapper.markPaidToJson(zones.organization, paymentMethodId, reference, paidOn);
    // Marking paid is an ordinary update with a smaller body; the id can be moved because nothing
    // after this needs it.
    QCoro::Task<ExpenseModel> writing = parts.remote->update(std::move(id), body);
    const ExpenseModel model = co_await std::move(writing);
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency(), zones.organization);
}

// Needs neither zone nor currency. Unit stands in for the missing value, so that a removal fits
// the same Result type as the other calls.
QCoro::Task<Unit> expenseRemoved(ExpenseParts parts, QString id)
{
    QCoro::Task<void> removing = parts.remote->remove(std::move(id));
    co_await std::move(removing);
    co_return Unit{};
}

} // namespace

ExpenseRepositoryImpl::ExpenseRepositoryImpl(std::shared_ptr<const ExpenseRemoteDataSource> remote,
                                             std::shared_ptr<OrganizationContext> context, ExpenseMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<Paged<Expense>>> ExpenseRepositoryImpl::listExpenses(ExpenseFilter filter, PageRequest page)
{
    return guard(expensePageRead(m_parts, std::move(filter), page));
}

QCoro::Task<Result<ExpenseTotals>> ExpenseRepositoryImpl::totals(ExpenseFilter filter)
{
    return guard(expenseTotalsRead(m_parts, std::move(filter)));
}

QCoro::Task<Result<Expense>> ExpenseRepositoryImpl::createExpense(ExpenseDetails details)
{
    // No id selects the create path in expenseWritten.
    return guard(expenseWritten(m_parts, std::nullopt, std::move(details)));
}

QCoro::Task<Result<Expense>> ExpenseRepositoryImpl::updateExpense(QString id, ExpenseDetails details)
{
    // The id always fills the optional, even when it is an empty text, so this call stays an
    // update and cannot turn into a create.
    return guard(expenseWritten(m_parts, std::move(id), std::move(details)));
}

QCoro::Task<Result<Unit>> ExpenseRepositoryImpl::deleteExpense(QString id)
{
    return guard(expenseRemoved(m_parts, std::move(id)));
}

QCoro::Task<Result<Expense>> ExpenseRepositoryImpl::markPaid(QString id, std::optional<QString> paymentMethodId,
                                                             std::optional<QString> reference, QDate paidOn)
{
    return guard(expenseMarkedPaid(m_parts, std::move(id), std::move(paymentMethodId), std::move(reference), paidOn));
}

} // namespace velmora

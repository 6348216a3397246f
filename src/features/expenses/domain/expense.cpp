/*
 * Holds the rules an expense must pass before anything is sent, and the two use cases that apply
 * them. Each use case takes today's date from its clock and starts a free coroutine, which
 * validates first and calls the repository only when no rule is broken. A broken rule comes back
 * as an error result, in the same way as a failed request.
 */
#include "features/expenses/domain/expense.h"

#include "core/validator.h"

namespace velmora {

namespace {

// Free coroutines holding the repository and their inputs by value, so a use case that was a
// temporary when called cannot dangle while its request runs.
QCoro::Task<Result<Expense>> checkedExpenseSave(std::shared_ptr<ExpenseRepository> repository, ExpenseDetails details,
                                                std::optional<QString> id, QDate today)
{
    if (ValidationFailurePtr failure = details.validate(today))
        co_return Err{std::move(failure)};
    // Only the chosen branch is evaluated, so `details` is moved once despite appearing in both.
    QCoro::Task<Result<Expense>> writing =
        id ? repository->updateExpense(*id, std::move(details)) : repository->createExpense(std::move(details));
    co_return co_await std::move(writing);
}

QCoro::Task<Result<Expense>> checkedExpensePayment(std::shared_ptr<ExpenseRepository> repository, QString id,
                                                   std::optional<QString> paymentMethodId,
                                                   std::optional<QString> reference, QDate paidOn, QDate today)
{
    Validator validator;
    validator.check(paidOn.isValid(), ExpenseFields::spentAt, ValidationReason::required);
    // A missing day passes this check on purpose, as the line above has already reported it as
    // required. With today 10 March, 10 March passes and 11 March is out of range.
    validator.check(!paidOn.isValid() || paidOn <= today, ExpenseFields::spentAt, ValidationReason::outOfRange);
    validator.maxLength(reference, expenseReferenceMaxLength, ExpenseFields::reference);
    if (ValidationFailurePtr failure = validator.failure())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Expense>> writing =
        repository->markPaid(std::move(id), std::move(paymentMethodId), std::move(reference), paidOn);
    co_return co_await std::move(writing);
}

} // namespace

ValidationFailurePtr ExpenseDetails::validate(QDate today) const
{
    Validator validator;
    // The checks do not stop at the first failure, so a form can mark several fields at once.
    // Where two checks share a key, the earlier one decides the reason, so their order matters.
    validator.required(reasonId, ExpenseFields::reason);
    validator.required(description, ExpenseFields::description);
    validator.maxLength(description, expenseDescriptionMaxLength, ExpenseFields::description);
    // Zero counts as not filled in, so it gets the same reason as an empty field; a negative
    // amount does too.
    validator.check(amount.amount() > 0, ExpenseFields::amount, ValidationReason::required);
    // A missing day could not be written as an instant: it is asked for like any required field.
    validator.check(spentOn.isValid(), ExpenseFields::spentAt, ValidationReason::required);
    validator.check(!spentOn.isValid() || spentOn <= today, ExpenseFields::spentAt, ValidationReason::outOfRange);
    validator.maxLength(vendor, expenseVendorMaxLength, ExpenseFields::vendor);
    validator.maxLength(reference, expenseReferenceMaxLength, ExpenseFields::reference);
    validator.check(receipts.size() <= expenseReceiptsMax, ExpenseFields::mediaIds, ValidationReason::tooMany);
    return validator.failure();
}

QCoro::Task<Result<Expense>> SaveExpense::call(ExpenseDetails details, std::optional<QString> id) const
{
    // Today is fixed when the call is made and passed on as a date, so the coroutine does not need
    // the clock or this object.
    return checkedExpenseSave(m_repository, std::move(details), std::move(id), m_clock->today());
}

QCoro::Task<Result<Expense>> MarkExpensePaid::call(QString id, std::optional<QString> paymentMethodId,
                                                   std::optional<QString> reference, QDate paidOn) const
{
    return checkedExpensePayment(m_repository, std::move(id), std::move(paymentMethodId), std::move(reference), paidOn,
                                 m_clock->today());
}

} // namespace velmora

/*
 * Checks the text of a contract write before the repository sees it. A failing text ends in a task
 * that already holds the failure; a passing one returns the repository's own task.
 */
#include "features/contracts/domain/contract_use_cases.h"

namespace velmora {

namespace {

// A coroutine of its own, so that the `call` methods stay plain functions that can return the
// repository's task as it is.
QCoro::Task<Result<Contract>> contractRefused(FailurePtr failure)
{
    co_return Err{std::move(failure)};
}

} // namespace

QCoro::Task<Result<Contract>> UpdateContractTerms::call(QString contractId, QString terms) const
{
    if (ValidationFailurePtr failure = validateContractTerms(terms))
        return contractRefused(std::move(failure));
    return m_repository->updateTerms(std::move(contractId), std::move(terms));
}

QCoro::Task<Result<Contract>> SignContract::call(QString contractId, QString signedBy, QDate signedOn) const
{
    if (ValidationFailurePtr failure = validateContractSigner(signedBy))
        return contractRefused(std::move(failure));
    // Trimming follows the check and can only shorten the name, so the limit still holds.
    return m_repository->sign(std::move(contractId), signedBy.trimmed(), signedOn);
}

QCoro::Task<Result<Contract>> VoidContract::call(QString contractId, QString reason) const
{
    if (ValidationFailurePtr failure = validateContractVoidReason(reason))
        return contractRefused(std::move(failure));
    return m_repository->voidContract(std::move(contractId), reason.trimmed());
}

} // namespace velmora

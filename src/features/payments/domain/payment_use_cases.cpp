/*
 * Hands each read's arguments to the repository and returns its task as it is; these are plain
 * functions, not coroutines, so no frame of their own keeps the arguments during the wait.
 */
#include "features/payments/domain/payment_use_cases.h"

namespace velmora {

QCoro::Task<Result<Paged<DueItem>>> LoadDues::call(DuesFilter filter, PageRequest page) const
{
    return m_repository->dues(std::move(filter), page);
}

QCoro::Task<Result<Paged<PaymentRecord>>> LoadLedger::call(LedgerFilter filter, PageRequest page) const
{
    return m_repository->ledger(std::move(filter), page);
}

QCoro::Task<Result<LedgerTotals>> LoadLedgerTotals::call(LedgerFilter filter) const
{
    return m_repository->ledgerTotals(std::move(filter));
}

QCoro::Task<Result<Receipt>> LoadReceipt::call(QString paymentId) const
{
    return m_repository->receipt(std::move(paymentId));
}

} // namespace velmora

#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/payments/domain/payment_records.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace velmora {

// Dues, the ledger, its totals and receipts, read only. Every operation gives a failure instead
// of throwing.
class PaymentRepository {
public:
    virtual ~PaymentRepository() = default;

    virtual QCoro::Task<Result<Paged<DueItem>>> dues(DuesFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<Paged<PaymentRecord>>> ledger(LedgerFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<LedgerTotals>> ledgerTotals(LedgerFilter filter) = 0;
    virtual QCoro::Task<Result<Receipt>> receipt(QString paymentId) = 0;
};

} // namespace velmora

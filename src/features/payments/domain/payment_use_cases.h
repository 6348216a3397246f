#pragma once

#include "features/payments/domain/payment_repository.h"

#include <memory>

namespace velmora {

// One use case per read, each forwarding to the repository with no checks of its own. Bookings
// print a payment's receipt through `LoadReceipt`.

class PaymentUseCase {
public:
    explicit PaymentUseCase(std::shared_ptr<PaymentRepository> repository) : m_repository(std::move(repository)) {}

protected:
    std::shared_ptr<PaymentRepository> m_repository;
};

class LoadDues : public PaymentUseCase {
public:
    using PaymentUseCase::PaymentUseCase;
    QCoro::Task<Result<Paged<DueItem>>> call(DuesFilter filter, PageRequest page) const;
};

class LoadLedger : public PaymentUseCase {
public:
    using PaymentUseCase::PaymentUseCase;
    QCoro::Task<Result<Paged<PaymentRecord>>> call(LedgerFilter filter, PageRequest page) const;
};

class LoadLedgerTotals : public PaymentUseCase {
public:
    using PaymentUseCase::PaymentUseCase;
    QCoro::Task<Result<LedgerTotals>> call(LedgerFilter filter) const;
};

class LoadReceipt : public PaymentUseCase {
public:
    using PaymentUseCase::PaymentUseCase;
    QCoro::Task<Result<Receipt>> call(QString paymentId) const;
};

} // namespace velmora

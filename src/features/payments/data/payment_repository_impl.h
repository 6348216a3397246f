#pragma once

#include "features/payments/data/payment_mapper.h"
#include "features/payments/data/payment_remote_data_source.h"
#include "features/payments/domain/payment_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The payments repository over the REST data source, every call inside the guard. Amounts in the
// organization's currency; without one (nobody signed in) a row, the totals or a receipt fails
// with the contract failure "No organization currency: not signed in.".
class PaymentRepositoryImpl final : public PaymentRepository {
public:
    PaymentRepositoryImpl(std::shared_ptr<const RestPaymentRemoteDataSource> remote,
                          std::shared_ptr<OrganizationContext> context, PaymentMapper mapper = {});

    QCoro::Task<Result<Paged<DueItem>>> dues(DuesFilter filter, PageRequest page) override;
    QCoro::Task<Result<Paged<PaymentRecord>>> ledger(LedgerFilter filter, PageRequest page) override;
    QCoro::Task<Result<LedgerTotals>> ledgerTotals(LedgerFilter filter) override;
    QCoro::Task<Result<Receipt>> receipt(QString paymentId) override;

    struct Parts {
        std::shared_ptr<const RestPaymentRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        PaymentMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora

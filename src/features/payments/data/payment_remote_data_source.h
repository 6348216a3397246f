#pragma once

#include "core/paging.h"
#include "features/payments/data/payment_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The payments endpoints, every request signed in. A payment id goes into a path as one
// percent-encoded segment; an empty id is refused with a ContractException before any request.
class RestPaymentRemoteDataSource {
public:
    using DuePage = std::pair<QList<DueItemModel>, PageMeta>;
    using LedgerPage = std::pair<QList<PaymentRecordModel>, PageMeta>;

    explicit RestPaymentRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/payments/dues" with the query, "page" and "per_page": "dues" and the page meta.
    QCoro::Task<DuePage> dues(ApiQuery query, PageRequest page) const;
    // GET "/payments" with the query, "page" and "per_page": "payments" and the page meta.
    QCoro::Task<LedgerPage> ledger(ApiQuery query, PageRequest page) const;
    // GET "/payments" with the query and "per_page" 1, never "page": "data" must be an object;
    // its "summary".
    QCoro::Task<LedgerTotalsModel> ledgerTotals(ApiQuery query) const;
    // GET "/payments/{id}/receipt": the "receipt" object.
    QCoro::Task<ReceiptModel> receipt(QString paymentId) const;

    static const QString emptyPaymentId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

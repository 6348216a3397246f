#pragma once

#include "core/paging.h"
#include "features/invoices/data/invoice_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The invoice endpoints, every request signed in. An id goes into a path as one percent-encoded
// segment; an empty id is refused with a ContractException before any request.
class RestInvoiceRemoteDataSource {
public:
    using SummaryPage = std::pair<QList<InvoiceSummaryModel>, PageMeta>;

    explicit RestInvoiceRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/invoices" with the query, "page" and "per_page": the rows under "invoices" and the
    // page meta.
    QCoro::Task<SummaryPage> list(ApiQuery query, PageRequest page) const;
    // GET "/invoices/{id}": the "invoice" object.
    QCoro::Task<InvoiceModel> get(QString id) const;
    // POST "/invoices" with {"booking_id"}.
    QCoro::Task<InvoiceModel> issue(QString bookingId) const;
    // POST "/invoices/{id}/void" with {"reason"}.
    QCoro::Task<InvoiceModel> voidInvoice(QString id, QString reason) const;

    static const QString emptyInvoiceId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/invoices/domain/invoice.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace velmora {

// Invoices listed, read, issued from a booking and voided. Every operation gives a failure
// instead of throwing.
class InvoiceRepository {
public:
    virtual ~InvoiceRepository() = default;

    virtual QCoro::Task<Result<Paged<InvoiceSummary>>> listInvoices(InvoiceFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<Invoice>> getInvoice(QString id) = 0;
    virtual QCoro::Task<Result<Invoice>> issueForBooking(QString bookingId) = 0;
    virtual QCoro::Task<Result<Invoice>> voidInvoice(QString id, QString reason) = 0;
};

} // namespace velmora

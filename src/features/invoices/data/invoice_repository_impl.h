#pragma once

#include "features/invoices/data/invoice_mapper.h"
#include "features/invoices/data/invoice_remote_data_source.h"
#include "features/invoices/domain/invoice_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The invoice repository over the REST data source, every call inside the guard. Amounts are read
// in the organization's currency; without one (nobody signed in) an invoice, and every row of a
// list that has rows, fails with the contract failure "No organization currency: not signed in.".
// A single invoice is read in the zones of its venue, which the context loads when that venue's
// zone is not known yet.
class InvoiceRepositoryImpl final : public InvoiceRepository {
public:
    InvoiceRepositoryImpl(std::shared_ptr<const RestInvoiceRemoteDataSource> remote,
                          std::shared_ptr<OrganizationContext> context, InvoiceMapper mapper = {});

    QCoro::Task<Result<Paged<InvoiceSummary>>> listInvoices(InvoiceFilter filter, PageRequest page) override;
    QCoro::Task<Result<Invoice>> getInvoice(QString id) override;
    QCoro::Task<Result<Invoice>> issueForBooking(QString bookingId) override;
    QCoro::Task<Result<Invoice>> voidInvoice(QString id, QString reason) override;

    struct Parts {
        std::shared_ptr<const RestInvoiceRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        InvoiceMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora

#pragma once

// The invoice repository and use cases as providers. The repository is bound by the composition
// root (InvoiceRepositoryImpl over RestInvoiceRemoteDataSource, the organization context and
// InvoiceMapper); each use case is made over it. The booking page issues invoices through
// `issueInvoiceProvider`.

#include "features/invoices/domain/invoice_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("InvoiceRepository").
extern const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider;

extern const Provider<ListInvoices> listInvoicesProvider;
extern const Provider<GetInvoice> getInvoiceProvider;
extern const Provider<IssueInvoice> issueInvoiceProvider;
extern const Provider<VoidInvoice> voidInvoiceProvider;

} // namespace velmora

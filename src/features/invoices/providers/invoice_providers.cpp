/*
 * Defines the repository provider and one provider for each use case made over it.
 */
#include "features/invoices/providers/invoice_providers.h"

namespace velmora {

const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider{Unbound{"InvoiceRepository"}};

// Watching the repository makes the use case anew when the binding changes; #provider turns the
// variable's own name into the provider's name.
#define VELMORA_INVOICE_USE_CASE(provider, UseCase)                                                 \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(invoiceRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_INVOICE_USE_CASE(listInvoicesProvider, ListInvoices)
VELMORA_INVOICE_USE_CASE(getInvoiceProvider, GetInvoice)
VELMORA_INVOICE_USE_CASE(issueInvoiceProvider, IssueInvoice)
VELMORA_INVOICE_USE_CASE(voidInvoiceProvider, VoidInvoice)

#undef VELMORA_INVOICE_USE_CASE

} // namespace velmora

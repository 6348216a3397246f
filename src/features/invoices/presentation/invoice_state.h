#pragma once

// The invoice page's state: one invoice by id, kept once read and read again when a booking write
// bumps the bookings revision; and the void, whose success bumps that revision.

#include "features/invoices/domain/invoice.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

namespace velmora {

extern const FutureProviderFamily<Invoice, QString> invoiceProvider;

class InvoiceActions final : public SubmitController {
public:
    // Runs the void with the reason as typed; the voided invoice, or not run while another write
    // runs.
    QCoro::Task<Outcome<Invoice>> voidInvoice(Invoice invoice, QString reason);
};
extern const NotifierProvider<InvoiceActions> invoiceActionsProvider;

} // namespace velmora

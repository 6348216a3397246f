/*
 * Reads one invoice for the page and voids it. Both halves meet in the bookings revision: the read
 * watches it and a successful void bumps it, so the page gets the voided invoice by reading again.
 */
#include "features/invoices/presentation/invoice_state.h"

#include "features/invoices/providers/invoice_providers.h"
#include "shared/state/revision.h"

namespace velmora {

const FutureProviderFamily<Invoice, QString> invoiceProvider{
    [](Ref ref, QString invoiceId) -> QCoro::Task<Invoice> {
        ref.watch(bookingsRevisionProvider);
        const GetInvoice get = ref.watch(getInvoiceProvider);
        Result<Invoice> invoice = co_await get.call(invoiceId);
        // The provider's task yields a plain Invoice, so a failure has to leave as an exception.
        co_return valueOrRaise(std::move(invoice));
    },
    {.name = "invoiceProvider"}};

// The action and the step are named locals: GCC 12 destroys a lambda made inside a `co_await`
// expression twice.
QCoro::Task<Outcome<Invoice>> InvoiceActions::voidInvoice(Invoice invoice, QString reason)
{
    const VoidInvoice voidOne = ref().read(voidInvoiceProvider);
    const QString id = invoice.id;
    // Captured by value, so the action needs nothing from this frame.
    auto action = [voidOne, id, reason] { return voidOne.call(id, reason); };
    auto onSuccess = [this](const Invoice &) { ref().read(bookingsRevisionProvider.notifier()).bump(); };
    Outcome<Invoice> result = co_await execute(action, onSuccess);
    co_return result;
}

const NotifierProvider<InvoiceActions> invoiceActionsProvider{{.name = "invoiceActionsProvider", .autoDispose = true}};

} // namespace velmora

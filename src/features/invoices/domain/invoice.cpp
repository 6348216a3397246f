/*
 * Decides whether an invoice allows an action; an unknown status refuses even those the server
 * lists.
 */
#include "features/invoices/domain/invoice.h"

namespace velmora {

bool Invoice::can(InvoiceAction action) const
{
    return status != InvoiceStatus::unknown && allowedActions.contains(action);
}

} // namespace velmora

#pragma once

// Invoice wire models to records, and the list query. Stateless. Money is read in the
// organization's currency; the issue time in the organization's zone, the event's times in the
// zone of the invoice's venue (the organization's when that venue's zone is unknown). Lines and
// totals go through the bookings' mapper, so an invoice reads them exactly as a booking's quote.

#include "features/bookings/data/booking_mapper.h"
#include "features/invoices/data/invoice_models.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

namespace velmora {

class InvoiceMapper {
public:
    // "venue_id" and "search", each left out when none; no "status" is ever sent.
    static ApiQuery filterToQuery(const InvoiceFilter &filter);
    // The totals carry no deposit: its rate and amount are 0.
    static Invoice toDomain(const InvoiceModel &model, const Currency &currency, const Zones &zones);
    static InvoiceSummary summaryToDomain(const InvoiceSummaryModel &model, const Currency &currency,
                                          const Zones &zones);
};

} // namespace velmora

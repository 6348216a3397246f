/*
 * Copies parsed invoice models into the records the app works with, turning instants into
 * wall-clock times and plain numbers into Money on the way. The caller supplies the currency and
 * the zones, so nothing here waits or fetches. A full invoice hands its quote to the bookings'
 * mapper, while a list row converts its single total itself.
 */
#include "features/invoices/data/invoice_mapper.h"

#include "network/wire_values.h"

namespace velmora {

ApiQuery InvoiceMapper::filterToQuery(const InvoiceFilter &filter)
{
    ApiQuery query;
    // Only an absent optional is left out: a search that holds an empty string is still sent as an
    // empty "search".
    if (filter.venueId)
        query.append({QStringLiteral("venue_id"), *filter.venueId});
    if (filter.search)
        query.append({QStringLiteral("search"), *filter.search});
    return query;
}

Invoice InvoiceMapper::toDomain(const InvoiceModel &model, const Currency &currency, const Zones &zones)
{
    Invoice invoice;
    invoice.id = model.id;
    invoice.number = model.number;
    invoice.status = model.status;
    invoice.statusName = model.statusName;
    invoice.issuedAt = zones.organization.wall(model.issuedAt);
    invoice.bookingReference = model.bookingReference;
    invoice.window = model.times.on(zones.venue(model.venueId));
    invoice.spaceName = model.spaceName;
    invoice.venueName = model.venueName;
    invoice.organizationName = model.organizationName;
    invoice.taxNumber = model.taxNumber;
    invoice.customer = CustomerSummary{model.customerId, model.customerName, model.customerPhone, model.customerEmail,
                                       false};
    invoice.couple = model.couple;
    invoice.lines = BookingMapper::linesToDomain(model.quote, currency);
    invoice.totals = BookingMapper::totalsToDomain(model.quote, currency);
    // These two lines must follow totalsToDomain, whose result replaces the whole totals and would
    // overwrite them. The zero amount is built with the invoice's currency, so it matches the
    // other amounts.
    invoice.totals.deposit = Rate{};
    invoice.totals.depositAmount = Money::zero(currency);
    invoice.paid = WireValues::priceFromMajor(model.paid, u"paid", currency);
    invoice.balance = WireValues::moneyFromMajor(model.balance, u"balance", currency);
    invoice.voidReason = model.voidReason;
    invoice.allowedActions = model.allowedActions;
    return invoice;
}

InvoiceSummary InvoiceMapper::summaryToDomain(const InvoiceSummaryModel &model, const Currency &currency,
                                              const Zones &zones)
{
    InvoiceSummary summary;
    summary.id = model.id;
    summary.number = model.number;
    summary.status = model.status;
    summary.issuedAt = zones.organization.wall(model.issuedAt);
    summary.bookingId = model.bookingId;
    summary.bookingReference = model.bookingReference;
    summary.customerName = model.customerName;
    summary.total = WireValues::priceFromMajor(model.total, u"total", currency);
    return summary;
}

} // namespace velmora

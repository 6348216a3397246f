/*
 * Turns invoice JSON into plain models that still hold wire values: amounts stay doubles and times
 * stay QDateTime until the mapper converts them. Two lookup tables translate status and action
 * names, and both readers use the status table. The full reader gathers the invoice's own lines
 * and totals into a booking quote, so the bookings' code can map them later.
 */
#include "features/invoices/data/invoice_models.h"

#include "network/json_read.h"

namespace velmora {

const WireEnum<InvoiceStatus> &invoiceStatusWire()
{
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static thread-safe. "issued" sits at 0 in both lists and "voided" at 1, so a new status
    // needs the same position in both.
    static const WireEnum<InvoiceStatus> table(
        QStringLiteral("InvoiceStatus"), QStringLiteral("InvoiceStatus"),
        QStringList{QStringLiteral("issued"), QStringLiteral("voided"), QStringLiteral("unknown")},
        QList<std::optional<InvoiceStatus>>{InvoiceStatus::issued, InvoiceStatus::voided}, InvoiceStatus::unknown);
    return table;
}

const WireEnum<InvoiceAction> &invoiceActionWire()
{
    static const WireEnum<InvoiceAction> table(QStringLiteral("InvoiceAction"), QStringLiteral("InvoiceAction"),
                                               QStringList{QStringLiteral("voidInvoice")},
                                               QList<std::optional<InvoiceAction>>{InvoiceAction::voidInvoice});
    return table;
}

InvoiceModel InvoiceModel::fromJson(const QJsonObject &json)
{
    InvoiceModel model;
    model.id = JsonRead::str(json, u"id");
    model.number = JsonRead::str(json, u"invoice_number");
    model.status = JsonRead::wire(json, u"status", invoiceStatusWire());
    // Reads the same key a second time: the enum value cannot hold a word this client does not
    // know, so the server's own name for the status survives only here.
    model.statusName = JsonRead::unknownName(json, u"status", invoiceStatusWire());
    model.issuedAt = JsonRead::dateTime(json, u"issued_at");
    model.bookingId = JsonRead::str(json, u"booking_id");
    model.bookingReference = JsonRead::str(json, u"booking_reference");
    // The whole object is passed on, because the event's times sit beside the invoice's other keys
    // and not in an object of their own.
    model.times = EventTimesModel::fromJson(json);
    model.spaceName = JsonRead::str(json, u"space_name");
    model.venueId = JsonRead::str(json, u"venue_id");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.organizationName = JsonRead::str(json, u"organization_name");
    model.taxNumber = JsonRead::strOrNull(json, u"tax_number");
    model.customerId = JsonRead::str(json, u"customer_id");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.customerPhone = JsonRead::str(json, u"customer_phone");
    model.customerEmail = JsonRead::strOrNull(json, u"customer_email");
    model.couple = coupleFromJson(json);
    JsonRead::forEachObject(json, u"lines", [&model](const QJsonObject &line) {
        model.quote.lines.append(QuoteLineModel::fromJson(line));
    });
    // Subtotal, discount, tax and total are taken as the server sent them; nothing is recomputed
    // from the lines, so the model cannot drift from the issued invoice through rounding.
    model.quote.subtotal = JsonRead::number(json, u"subtotal");
    model.quote.discountPct = JsonRead::number(json, u"discount_pct");
    model.quote.discountAmount = JsonRead::number(json, u"discount_amount");
    model.quote.taxPct = JsonRead::number(json, u"tax_pct");
    model.quote.taxAmount = JsonRead::number(json, u"tax_amount");
    model.quote.total = JsonRead::number(json, u"total");
    model.paid = JsonRead::number(json, u"paid");
    model.balance = JsonRead::number(json, u"balance");
    model.voidReason = JsonRead::strOrNull(json, u"void_reason");
    // Collected into a set, so an action listed twice counts once. An empty list leaves an invoice
    // that allows nothing.
    for (InvoiceAction action : JsonRead::wireList(json, u"allowed_actions", invoiceActionWire()))
        model.allowedActions.insert(action);
    return model;
}

InvoiceSummaryModel InvoiceSummaryModel::fromJson(const QJsonObject &json)
{
    InvoiceSummaryModel model;
    model.id = JsonRead::str(json, u"id");
    model.number = JsonRead::str(json, u"invoice_number");
    // A list row keeps no name for an unrecognised status; only the full invoice does.
    model.status = JsonRead::wire(json, u"status", invoiceStatusWire());
    model.issuedAt = JsonRead::dateTime(json, u"issued_at");
    model.bookingId = JsonRead::str(json, u"booking_id");
    model.bookingReference = JsonRead::str(json, u"booking_reference");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.total = JsonRead::number(json, u"total");
    return model;
}

} // namespace velmora

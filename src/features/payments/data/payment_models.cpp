/*
 * Reads the payments answers key by key into plain models, before any currency or zone is applied:
 * amounts stay doubles and event times stay a model of their own. The choice of reader says
 * whether a key may be absent, as the `strOrNull` ones fill optionals and the others are required.
 * Shared parts go to the bookings' readers, which get either a nested object or the whole row,
 * depending on where their keys sit.
 */
#include "features/payments/data/payment_models.h"

#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

DueItemModel DueItemModel::fromJson(const QJsonObject &json)
{
    DueItemModel model;
    model.bookingId = JsonRead::str(json, u"booking_id");
    model.bookingReference = JsonRead::str(json, u"booking_reference");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.customerPhone = JsonRead::str(json, u"customer_phone");
    model.eventDate = WireValues::date(json, u"event_date");
    model.spaceName = JsonRead::str(json, u"space_name");
    // The instalment has an object of its own, while the couple's keys are read from the row
    // itself.
    model.installment = InstallmentModel::fromJson(JsonRead::object(json, u"installment"));
    model.couple = coupleFromJson(json);
    return model;
}

PaymentRecordModel PaymentRecordModel::fromJson(const QJsonObject &json)
{
    PaymentRecordModel model;
    // The payment's keys lie beside the booking's, so its reader gets the whole row; a receipt
    // nests the payment under "payment" instead.
    model.payment = PaymentModel::fromJson(json);
    model.bookingId = JsonRead::str(json, u"booking_id");
    model.bookingReference = JsonRead::str(json, u"booking_reference");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.eventDate = WireValues::date(json, u"event_date");
    model.couple = coupleFromJson(json);
    // Optional only in a ledger row: a due item and a receipt both require the space name.
    model.spaceName = JsonRead::strOrNull(json, u"space_name");
    return model;
}

LedgerTotalsModel LedgerTotalsModel::fromJson(const QJsonObject &json)
{
    LedgerTotalsModel model;
    model.collected = JsonRead::number(json, u"total_collected");
    model.refunded = JsonRead::number(json, u"total_refunded");
    model.net = JsonRead::number(json, u"net_collected");
    // Comes from the summary because the rows cannot give it: `ledgerTotals` asks for a page of
    // one.
    model.count = JsonRead::count(json, u"total_count");
    return model;
}

ReceiptModel ReceiptModel::fromJson(const QJsonObject &json)
{
    ReceiptModel model;
    model.receiptNumber = JsonRead::str(json, u"receipt_number");
    model.payment = PaymentModel::fromJson(JsonRead::object(json, u"payment"));
    model.organizationName = JsonRead::str(json, u"organization_name");
    model.taxNumber = JsonRead::strOrNull(json, u"tax_number");
    model.bookingReference = JsonRead::str(json, u"booking_reference");
    model.times = EventTimesModel::fromJson(json);
    model.spaceName = JsonRead::str(json, u"space_name");
    model.venueId = JsonRead::str(json, u"venue_id");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.customerId = JsonRead::str(json, u"customer_id");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.customerPhone = JsonRead::str(json, u"customer_phone");
    model.customerEmail = JsonRead::strOrNull(json, u"customer_email");
    model.couple = coupleFromJson(json);
    model.total = JsonRead::number(json, u"total");
    model.paidToDate = JsonRead::number(json, u"paid_to_date");
    model.balance = JsonRead::number(json, u"balance");
    return model;
}

} // namespace velmora

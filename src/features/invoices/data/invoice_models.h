#pragma once

// The wire forms of an invoice and of one row of the invoices list. The readers are strict: a
// required key missing or of the wrong type fails the whole answer with the readers'
// ContractException. Priced lines and totals travel as a booking's quote does and are read with
// the bookings' quote-line reader.

#include "features/bookings/data/booking_models.h"
#include "features/invoices/domain/invoice.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// "InvoiceStatus": issued 0, voided 1; fallback unknown.
const WireEnum<InvoiceStatus> &invoiceStatusWire();
// "InvoiceAction": voidInvoice 0; no fallback (unknown actions are dropped).
const WireEnum<InvoiceAction> &invoiceActionWire();

struct InvoiceModel {
    QString id;
    QString number;
    InvoiceStatus status = InvoiceStatus::unknown;
    std::optional<QString> statusName;
    QDateTime issuedAt;
    QString bookingId;
    QString bookingReference;
    EventTimesModel times;
    QString spaceName;
    QString venueId;
    QString venueName;
    QString organizationName;
    std::optional<QString> taxNumber;
    QString customerId;
    QString customerName;
    QString customerPhone;
    std::optional<QString> customerEmail;
    EventCouple couple;
    // The lines and the totals; the deposit stays 0 and there are no conflicts.
    QuoteModel quote;
    double paid = 0;
    double balance = 0;
    std::optional<QString> voidReason;
    QSet<InvoiceAction> allowedActions;

    static InvoiceModel fromJson(const QJsonObject &json);
};

struct InvoiceSummaryModel {
    QString id;
    QString number;
    InvoiceStatus status = InvoiceStatus::unknown;
    QDateTime issuedAt;
    QString bookingId;
    QString bookingReference;
    QString customerName;
    double total = 0;

    static InvoiceSummaryModel fromJson(const QJsonObject &json);
};

} // namespace velmora

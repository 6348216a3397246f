#pragma once

// The wire forms of the payments answers: a due instalment, a ledger row, the ledger's totals and
// a receipt. Strict readers: a required key missing or of the wrong type fails the whole answer.
// The instalment, the payment, the couple and the event times are read with the bookings' readers.

#include "features/bookings/data/booking_models.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// One element of "dues".
struct DueItemModel {
    QString bookingId;
    QString bookingReference;
    QString customerName;
    QString customerPhone;
    QDate eventDate;
    QString spaceName;
    InstallmentModel installment;
    EventCouple couple;

    static DueItemModel fromJson(const QJsonObject &json);
};

// One element of "payments": the payment's own keys at the top level, then the booking's.
struct PaymentRecordModel {
    PaymentModel payment;
    QString bookingId;
    QString bookingReference;
    QString customerName;
    QDate eventDate; // checked, not kept by the record
    EventCouple couple;
    std::optional<QString> spaceName;

    static PaymentRecordModel fromJson(const QJsonObject &json);
};

// The object "summary".
struct LedgerTotalsModel {
    double collected = 0;
    double refunded = 0;
    double net = 0;
    int count = 0;

    static LedgerTotalsModel fromJson(const QJsonObject &json);
};

// The object "receipt".
struct ReceiptModel {
    QString receiptNumber;
    PaymentModel payment;
    QString organizationName;
    std::optional<QString> taxNumber;
    QString bookingReference;
    EventTimesModel times;
    QString spaceName;
    QString venueId;
    QString venueName;
    QString customerId;
    QString customerName;
    QString customerPhone;
    std::optional<QString> customerEmail;
    EventCouple couple;
    double total = 0;
    double paidToDate = 0;
    double balance = 0;

    static ReceiptModel fromJson(const QJsonObject &json);
};

} // namespace velmora

#pragma once

// What bookings have to collect and what came in: the instalments still due, the ledger of
// payments and refunds with its totals, and the receipt of one payment. Nothing here writes:
// payments are recorded by bookings.

#include "core/money.h"
#include "core/time_spans.h"
#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/booking_request.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

inline size_t qHash(PaymentType type, size_t seed = 0) noexcept { return ::qHash(int(type), seed); }

// One instalment still to collect, with the booking it belongs to.
struct DueItem {
    QString bookingId;
    QString bookingReference;
    QString customerName;
    QString customerPhone;
    QDate eventDay;
    QString spaceName;
    Installment installment;
    EventCouple couple;

    friend bool operator==(const DueItem &, const DueItem &) = default;
};

struct DuesFilter {
    std::optional<QString> venueId;
    std::optional<QString> spaceId;
    std::optional<QDate> lastDueDay; // none: whenever due
    bool overdue = false;            // true: overdue only; false: due or partly paid

    friend bool operator==(const DuesFilter &, const DuesFilter &) = default;
};

// One row of the ledger.
struct PaymentRecord {
    Payment payment;
    QString bookingId;
    QString bookingReference;
    QString customerName;
    EventCouple couple;
    std::optional<QString> spaceName;

    friend bool operator==(const PaymentRecord &, const PaymentRecord &) = default;
};

struct LedgerFilter {
    std::optional<QString> venueId;
    std::optional<QString> spaceId;
    QDate firstDay;
    QDate lastDay;
    QSet<PaymentType> types; // empty: every type
    std::optional<QString> bookingId;

    friend bool operator==(const LedgerFilter &, const LedgerFilter &) = default;
};

struct LedgerTotals {
    Money collected;
    Money refunded;
    Money net;
    int count = 0; // how many payments the period holds

    friend bool operator==(const LedgerTotals &, const LedgerTotals &) = default;
};

// The receipt of one payment.
struct Receipt {
    QString receiptNumber;
    Payment payment;
    QString organizationName;
    std::optional<QString> taxNumber;
    QString bookingReference;
    CustomerSummary customer; // never with an ID photo here
    EventCouple couple;
    EventWindow window; // the event's day and times in the zone of the booking's venue
    QString spaceName;
    QString venueName;
    Money total;
    Money paidToDate;
    Money balance;

    friend bool operator==(const Receipt &, const Receipt &) = default;
};

} // namespace velmora

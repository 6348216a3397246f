#pragma once

// The tax invoice of a booking: a snapshot the server takes of the booking's priced lines, totals
// and payments when it issues the invoice, numbered and never changed afterwards. A wrong invoice
// is voided with a reason and a new one issued from the booking.

#include "core/calendar_dates.h"
#include "core/money.h"
#include "core/time_spans.h"
#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/booking_request.h"
#include "features/bookings/domain/quote.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// `unknown` for a status this client does not know (the server's name is kept beside it).
enum class InvoiceStatus { issued, voided, unknown };

enum class InvoiceAction { voidInvoice };

inline size_t qHash(InvoiceAction action, size_t seed = 0) noexcept { return ::qHash(int(action), seed); }

struct Invoice {
    QString id;
    QString number;
    InvoiceStatus status = InvoiceStatus::unknown;
    std::optional<QString> statusName; // the server's name of a status this client does not know
    WallClock issuedAt; // in the organization's zone
    QString bookingReference;
    EventWindow window; // the event day, and its times in the venue's zone
    QString spaceName;
    QString venueName;
    QString organizationName;
    std::optional<QString> taxNumber;
    CustomerSummary customer; // never with an ID photo here
    EventCouple couple;
    QList<QuoteLine> lines;
    QuoteTotals totals; // no deposit: its rate and amount are 0
    Money paid;
    Money balance;
    std::optional<QString> voidReason;
    QSet<InvoiceAction> allowedActions;

    // False for an unknown status; otherwise whether the server lists the action.
    bool can(InvoiceAction action) const;

    friend bool operator==(const Invoice &, const Invoice &) = default;
};

// One row of the invoices list.
struct InvoiceSummary {
    QString id;
    QString number;
    InvoiceStatus status = InvoiceStatus::unknown;
    WallClock issuedAt; // in the organization's zone
    QString bookingId;
    QString bookingReference;
    QString customerName;
    Money total;

    friend bool operator==(const InvoiceSummary &, const InvoiceSummary &) = default;
};

// What the invoices list is narrowed to; there is no status filter.
struct InvoiceFilter {
    std::optional<QString> venueId;
    std::optional<QString> search;

    friend bool operator==(const InvoiceFilter &, const InvoiceFilter &) = default;
};

namespace InvoiceFields {
inline const QString reason = QStringLiteral("reason");
} // namespace InvoiceFields

// The longest void reason, counted as typed (UTF-16 code units).
inline constexpr int invoiceVoidReasonMaxLength = 500;

} // namespace velmora

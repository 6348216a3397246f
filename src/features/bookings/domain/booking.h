#pragma once

// A stored booking, its list row, statuses, allowed actions, money and history. The server owns
// all of it: the status moves only through the actions it lists, and it computes every amount.

#include "core/lookup.h"
#include "core/money.h"
#include "core/time_spans.h"
#include "features/bookings/domain/booking_request.h"
#include "features/bookings/domain/quote.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// `unknown`: a status this client does not know. It offers no action and keeps its slot blocked.
enum class BookingStatus { hold, pendingDeposit, confirmed, inProgress, completed, cancelled, expired, unknown };

// Whether a booking of this status occupies its slot: every status but completed, cancelled and
// expired, unknown included.
bool blocksSlot(BookingStatus status);

// An action the server may allow; an action this client does not know is dropped when read.
enum class BookingAction {
    edit,
    extendHold,
    commit,
    recordDeposit,
    cancel,
    recordPayment,
    refund,
    editPlan,
    issueInvoice,
    createContract,
    viewEvent,
};

inline size_t qHash(BookingAction action, size_t seed = 0) noexcept { return ::qHash(int(action), seed); }

enum class PaymentStatus { unpaid, depositPaid, partiallyPaid, paid, overdue, refunded, partiallyRefunded, unknown };
enum class PaymentType { deposit, installment, finalPayment, refund, unknown };
enum class InstallmentStatus { due, partiallyPaid, paid, overdue, unknown };
enum class BookingEventKind {
    created,
    updated,
    holdExtended,
    committed,
    depositRecorded,
    paymentRecorded,
    refunded,
    planChanged,
    invoiceIssued,
    invoiceVoided,
    contractCreated,
    contractSent,
    contractSigned,
    contractVoided,
    cancelled,
    expired,
    started,
    completed,
    unknown,
};
// The order of a bookings list; it is not sent.
enum class BookingOrder { eventStart };

inline size_t qHash(BookingStatus status, size_t seed = 0) noexcept { return ::qHash(int(status), seed); }

struct BookedSpace {
    SpaceRef ref;
    QString name;

    friend bool operator==(const BookedSpace &, const BookedSpace &) = default;
};

// The customer as a booking or a document shows it.
struct CustomerSummary {
    QString id;
    QString name;
    QString phone;
    std::optional<QString> email;
    bool hasIdPhoto = false;

    friend bool operator==(const CustomerSummary &, const CustomerSummary &) = default;
};

// One money movement on a booking.
struct Payment {
    QString id;
    PaymentType type = PaymentType::unknown;
    std::optional<QString> unknownTypeName;
    Money amount;
    Lookup method;
    QDate paidAt; // the day paid, in the organization's zone
    std::optional<QString> reference;
    std::optional<QString> recordedByName;
    std::optional<QString> receiptNumber;

    friend bool operator==(const Payment &a, const Payment &b) = default;
};

// One scheduled payment of the plan.
struct Installment {
    QString id;
    QDate dueDate;
    Money amount;
    Money paid;
    InstallmentStatus status = InstallmentStatus::unknown;
    std::optional<QString> unknownStatusName;
    bool isDeposit = false;

    // Amount minus paid, never below zero.
    Money remaining() const;

    friend bool operator==(const Installment &, const Installment &) = default;
};

struct PaymentPlan {
    QList<Installment> installments;
    bool isCustom = false;

    // The first installment that is not paid (partly paid, overdue, due or unknown count).
    std::optional<Installment> next() const;
    // The next installment's remaining amount when it is not above the balance; else the balance
    // (also when every installment is paid or there are none).
    Money nextPayment(const Money &balance) const;

    friend bool operator==(const PaymentPlan &, const PaymentPlan &) = default;
};

// One entry of the booking's history.
struct BookingEvent {
    BookingEventKind kind = BookingEventKind::unknown;
    std::optional<QString> unknownKindName;
    QDateTime at;
    std::optional<QString> byName;
    std::optional<QString> note;

    friend bool operator==(const BookingEvent &, const BookingEvent &) = default;
};

struct Cancellation {
    QString reason;
    Money refundDue;

    friend bool operator==(const Cancellation &, const Cancellation &) = default;
};

// What cancelling now would give.
struct CancellationPreview {
    Money paid;
    Rate refund;
    Money refundDue;

    friend bool operator==(const CancellationPreview &, const CancellationPreview &) = default;
};

// The cost and profit figures; present only when the answer carries the cost total and the profit.
struct BookingCosts {
    Money costsTotal;
    Money profit;
    std::optional<Rate> margin;

    friend bool operator==(const BookingCosts &, const BookingCosts &) = default;
};

// An invoice or a contract issued for the booking.
struct DocumentRef {
    QString id;
    QString number;

    friend bool operator==(const DocumentRef &, const DocumentRef &) = default;
};

struct Booking {
    QString id;
    QString reference;
    BookingStatus status = BookingStatus::unknown;
    std::optional<QString> unknownStatusName;
    std::optional<QString> unknownPaymentStatusName;
    QString venueId;
    QString venueName;
    BookedSpace space;
    EventWindow window; // in the venue's zone
    std::optional<QString> sessionId; // none for an hourly booking
    std::optional<QString> sessionName;
    int guests = 0;
    Lookup eventType;
    QString title;
    EventCouple couple;
    std::optional<Lookup> source;
    bool fromMarketplace = false;
    bool fromBookingLink = false;
    QString notes;
    std::optional<QString> salespersonStaffId;
    std::optional<QString> salespersonName;
    CustomerSummary customer;
    QList<BookedItem> items;
    int outsideVendors = 0;
    QList<CustomAddition> customAdditions;
    QString discountReason;
    QList<QuoteLine> lines;
    QuoteTotals totals;
    Money paid;
    Money balance;
    Money depositOutstanding;
    std::optional<QDateTime> holdExpiresAt;
    QSet<BookingAction> allowedActions;
    QList<Payment> payments;
    QList<BookingEvent> history;
    std::optional<Cancellation> cancellation;
    PaymentStatus paymentStatus = PaymentStatus::unknown;
    PaymentPlan plan;
    std::optional<Money> refunded;
    std::optional<Money> refundOutstanding;
    std::optional<DocumentRef> invoice;
    std::optional<DocumentRef> contract;
    std::optional<BookingCosts> costs;

    // Whether the action may be offered: never for an unknown status, never `edit` for a space of
    // unknown kind, otherwise exactly when the server allows it.
    bool can(BookingAction action) const;
    Money nextPayment() const { return plan.nextPayment(balance); }
    // A draft for editing this booking.
    BookingRequest toRequest() const;

    friend bool operator==(const Booking &, const Booking &) = default;
};

// One row of a bookings list.
struct BookingSummary {
    QString id;
    QString reference;
    BookingStatus status = BookingStatus::unknown;
    std::optional<QString> unknownStatusName;
    EventWindow window; // in the venue's zone
    QString spaceName;
    QString customerName;
    int guests = 0;
    Money total;
    QString eventTypeName;
    QString title;
    EventCouple couple;
    std::optional<QDateTime> holdExpiresAt;
    std::optional<PaymentStatus> paymentStatus;

    friend bool operator==(const BookingSummary &, const BookingSummary &) = default;
};

// The query of a bookings list.
struct BookingFilter {
    QSet<BookingStatus> statuses; // empty: every status
    std::optional<QString> search;
    std::optional<QString> customerId;
    std::optional<QString> venueId;
    std::optional<QString> spaceId;
    std::optional<QDate> dateFrom;
    std::optional<QDate> dateTo;
    BookingOrder order = BookingOrder::eventStart;

    friend bool operator==(const BookingFilter &, const BookingFilter &) = default;
};

// What a member enters to record a deposit, a payment or a refund.
struct DepositInput {
    Money amount;
    std::optional<QString> paymentMethodId;
    QDate paidAt;
    QString reference;
    QString note;

    friend bool operator==(const DepositInput &, const DepositInput &) = default;
};
using PaymentInput = DepositInput;

// One row of a payment plan as the plan editor builds it.
struct PlanItem {
    QDate dueDate;
    Money amount;

    friend bool operator==(const PlanItem &, const PlanItem &) = default;
};

// A deposit, in this order: "amount" required (zero or less), outOfRange (below the deposit
// outstanding), tooMany (above the balance); "paymentMethod" required; "reference" tooLong (80);
// "note" tooLong (500); "paidAt" outOfRange (after today).
ValidationFailurePtr validateDeposit(const DepositInput &input, const Money &balance, const Money &depositOutstanding,
                                     const QDate &today);
// A payment or a refund, in this order: "amount" required, outOfRange (above the ceiling);
// "paymentMethod" required; "paidAt" outOfRange (after today); "reference" tooLong (80); "note"
// tooLong (500), then with `requireNote` required when blank.
ValidationFailurePtr validatePayment(const PaymentInput &input, const Money &ceiling, const QDate &today,
                                     bool requireNote = false);
// A payment plan: "installments" outOfRange unless 1 to 24 rows; per row "installments.<i>.amount"
// outOfRange below one minor unit, "installments.<i>.dueDate" outOfRange after the event day, else
// invalidRange before the previous row's day; "installments" invalidRange when the amounts do not
// add up to the total.
ValidationFailurePtr validatePlan(const QList<PlanItem> &rows, const QDate &eventDay, const Money &total);
// The most installments a plan holds.
inline constexpr int paymentPlanMaxRows = 24;

// The longest cancellation reason, counted on the trimmed text that is sent.
inline constexpr int cancellationReasonMaxLength = 500;
// "reason": required when blank, then tooLong when the trimmed reason is longer than 500.
ValidationFailurePtr validateCancellationReason(const QString &reason);

} // namespace velmora

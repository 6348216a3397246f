#pragma once

// The wire forms of bookings, quotes, conflicts, payments, plans and bookable spaces as the
// backend's answers carry them. Every reader is strict: a key of the wrong type fails the whole
// answer with the readers' ContractException naming the key; an unknown enumeration position is
// no error (it reads as `unknown` with the server's name kept, or is dropped where the format says
// so). Amounts and percentages stay plain numbers here; `BookingMapper` gives them a currency.
// Several readers are shared with other features: the event times, the couple keys, payments,
// installments, bookable spaces, quotes and conflicts.

#include "features/bookings/domain/booking.h"
#include "network/wire_enum.h"
#include "network/wire_zone.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// "SpaceType": hall 0, combined 1; fallback unknown.
const WireEnum<SpaceKind> &spaceKindWire();
// "QuoteLineType": space 0 … customAddition 8; fallback unknown.
const WireEnum<QuoteLineKind> &quoteLineKindWire();
// "ConflictType": booking 0, blockedTime 1, equipment 2; fallback unknown.
const WireEnum<ConflictKind> &conflictKindWire();
// "BookingStatus": hold 0 … expired 6; fallback unknown.
const WireEnum<BookingStatus> &bookingStatusWire();
// "BookingAction": edit 0 … viewEvent 10; no fallback (read lists with `wireList`).
const WireEnum<BookingAction> &bookingActionWire();
// "PaymentStatus": unpaid 0 … partiallyRefunded 6; fallback unknown.
const WireEnum<PaymentStatus> &paymentStatusWire();
// "PaymentType": deposit 0 … refund 3; fallback unknown.
const WireEnum<PaymentType> &paymentTypeWire();
// "InstallmentStatus": due 0 … overdue 3; fallback unknown.
const WireEnum<InstallmentStatus> &installmentStatusWire();
// "BookingEventType": created 0 … completed 17; fallback unknown.
const WireEnum<BookingEventKind> &bookingEventKindWire();

// Positions of the booking-source reference table that mark where a booking came from.
inline constexpr qint64 marketplaceSourcePosition = 10; // "velmora"
inline constexpr qint64 bookingLinkSourcePosition = 11; // "booking_link"

// The day, start and end every event-bearing answer carries.
struct EventTimesModel {
    QDate eventDate;
    QDateTime startsAt;
    QDateTime endsAt;

    // "event_date" ("YYYY-MM-DD"), "starts_at" and "ends_at" (ISO 8601).
    static EventTimesModel fromJson(const QJsonObject &json);
    // The window of the day as sent, from the wall-clock time of day of "starts_at" in the zone to
    // that of "ends_at". The day is never derived from the instants.
    EventWindow on(const WireZone &zone) const { return zone.window(eventDate, startsAt, endsAt); }
};

// "groom_name", "groom_phone", "bride_name", "bride_phone": each a text or null (null or missing
// is the empty text), not trimmed.
EventCouple coupleFromJson(const QJsonObject &json);
// The four keys in that order into `body`, each trimmed; a blank one is sent as "" on update and
// left out otherwise.
void coupleToJson(const EventCouple &couple, bool update, QJsonObject &body);

struct QuoteLineModel {
    QuoteLineKind kind = QuoteLineKind::unknown;
    QString description;
    qint64 quantity = 0;
    std::optional<PricingUnit> unit;
    double unitPrice = 0;
    double amount = 0;

    static QuoteLineModel fromJson(const QJsonObject &json);
};

struct ConflictModel {
    ConflictKind kind = ConflictKind::unknown;
    std::optional<QString> unknownKindName;
    QString label;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    std::optional<QString> spaceName;
    std::optional<qint64> requested;
    std::optional<qint64> available;

    static ConflictModel fromJson(const QJsonObject &json);
    SlotConflict on(const WireZone &zone) const;
};

// Each object by `ConflictModel::fromJson`, in order.
QList<ConflictModel> conflictsFromJson(const QList<QJsonObject> &objects);
// `conflictsFromJson`, then `on` the zone for each.
QList<SlotConflict> slotConflictsFromJson(const QList<QJsonObject> &objects, const WireZone &zone);

struct QuoteModel {
    QList<QuoteLineModel> lines;
    double subtotal = 0;
    double discountPct = 0;
    double discountAmount = 0;
    double taxPct = 0;
    double taxAmount = 0;
    double total = 0;
    double depositPct = 0;
    double depositAmount = 0;
    QList<ConflictModel> conflicts;

    static QuoteModel fromJson(const QJsonObject &json);
};

// The cost keys of a booked line, read in a second pass over "items" and "custom_additions".
struct LineCostModel {
    std::optional<double> unitCost;
    QString supplier;
    std::optional<double> costTotal;

    // No unit cost, no cost total and an empty supplier.
    bool isEmpty() const { return !unitCost && !costTotal && supplier.isEmpty(); }
    static LineCostModel fromJson(const QJsonObject &json);
};

struct BookedItemModel {
    QString name;
    std::optional<CatalogKind> kind;
    QString itemId;
    qint64 quantity = 1;
    std::optional<qint64> hours;
    QStringList extras;
};

struct CustomAdditionModel {
    QString title;
    double amount = 0;
};

struct PaymentModel {
    QString id;
    PaymentType type = PaymentType::unknown;
    std::optional<QString> unknownTypeName;
    double amount = 0;
    Lookup paymentMethod;
    QDateTime paidAt;
    std::optional<QString> reference;
    std::optional<QString> note;
    std::optional<QString> recordedByName;
    std::optional<QString> receiptNumber;

    static PaymentModel fromJson(const QJsonObject &json);
};

struct InstallmentModel {
    QString id;
    QDate dueDate;
    double amount = 0;
    double paid = 0;
    InstallmentStatus status = InstallmentStatus::unknown;
    std::optional<QString> unknownStatusName;
    bool isDeposit = false;

    static InstallmentModel fromJson(const QJsonObject &json);
};

struct BookingEventModel {
    BookingEventKind kind = BookingEventKind::unknown;
    std::optional<QString> unknownKindName;
    QDateTime at;
    std::optional<QString> byName;
    std::optional<QString> note;
};

struct DocumentModel {
    QString id;
    QString number;
};

// A booking object (under "booking" of every booking answer), read key by key in the order the
// format gives; "items" and "custom_additions" are walked twice, once for the lines and once for
// their costs.
struct BookingModel {
    QList<InstallmentModel> installments;
    bool planIsCustom = false;
    QString id;
    QString reference;
    BookingStatus status = BookingStatus::unknown;
    std::optional<QString> unknownStatusName;
    QString venueId;
    QString venueName;
    SpaceKind spaceKind = SpaceKind::unknown;
    QString spaceId;
    QString spaceName;
    EventTimesModel times;
    std::optional<QString> sessionId;
    std::optional<QString> sessionName;
    qint64 guests = 0;
    Lookup eventType;
    QString title;
    EventCouple couple;
    std::optional<Lookup> source;
    bool fromMarketplace = false;
    bool fromBookingLink = false;
    QString notes;
    std::optional<QString> salespersonStaffId;
    std::optional<QString> salespersonName;
    QString customerId;
    QString customerName;
    QString customerPhone;
    std::optional<QString> customerEmail;
    bool customerHasIdPhoto = false;
    QList<BookedItemModel> items;
    qint64 outsideVendors = 0;
    QList<CustomAdditionModel> customAdditions;
    QList<LineCostModel> itemCosts;
    QList<LineCostModel> additionCosts;
    std::optional<double> costsTotal;
    std::optional<double> profit;
    std::optional<double> marginPct;
    QString discountReason;
    QuoteModel quote;
    double paid = 0;
    double balance = 0;
    double depositOutstanding = 0;
    std::optional<QDateTime> holdExpiresAt;
    QSet<BookingAction> allowedActions;
    QList<PaymentModel> payments;
    QList<BookingEventModel> history;
    std::optional<QJsonObject> cancellation; // its keys are read by the mapper
    PaymentStatus paymentStatus = PaymentStatus::unknown;
    std::optional<QString> unknownPaymentStatusName;
    std::optional<double> refunded;
    std::optional<double> refundOutstanding;
    std::optional<DocumentModel> invoice;
    std::optional<DocumentModel> contract;

    static BookingModel fromJson(const QJsonObject &json);
};

// One row of a bookings list.
struct BookingSummaryModel {
    QString id;
    QString reference;
    BookingStatus status = BookingStatus::unknown;
    std::optional<QString> unknownStatusName;
    QString venueId;
    EventTimesModel times;
    QString spaceName;
    QString customerName;
    qint64 guests = 0;
    double total = 0;
    QString eventTypeName;
    QString title;
    EventCouple couple;
    std::optional<QDateTime> holdExpiresAt;
    std::optional<PaymentStatus> paymentStatus;
    std::optional<QString> unknownPaymentStatusName;

    static BookingSummaryModel fromJson(const QJsonObject &json);
};

struct SpaceSessionModel {
    QString id;
    QString name;
    LocalTime startTime;
    LocalTime endTime;
    double price = 0;

    static SpaceSessionModel fromJson(const QJsonObject &json);
};

struct BookableSpaceModel {
    SpaceKind kind = SpaceKind::unknown;
    QString spaceId;
    QString name;
    QStringList hallIds;
    qint64 minGuests = 0;
    qint64 maxGuests = 0;
    qint64 turnoverBufferMinutes = 0;
    QList<SpaceSessionModel> sessions;
    std::optional<double> hourlyRate; // only when hourly booking is enabled
    std::optional<qint64> hourlyMinHours;
    std::optional<qint64> hourlyMaxHours;

    // Nothing for a space of a kind this client does not know (the entry is dropped); otherwise
    // `fromJson`.
    static std::optional<BookableSpaceModel> knownFromJson(const QJsonObject &json);
    // "hourly_enabled" (only exactly true), then the keys in order; the hourly keys only when
    // hourly booking is enabled.
    static BookableSpaceModel fromJson(const QJsonObject &json);
};

} // namespace velmora

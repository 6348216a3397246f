#pragma once

// The wire forms of the calendar: entries of GET "/calendar", the answer of a block write and the
// bookings a refused block would overlap. Every reader is strict: a key of the wrong type fails the
// whole answer with the readers' ContractException naming the key.

#include "features/bookings/data/booking_models.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmora {

// An entry of kind 0: one booking.
struct CalendarBookingModel {
    QString id;
    QString reference;
    BookingStatus status = BookingStatus::unknown;
    std::optional<QString> statusName;
    QStringList hallIds;
    QString spaceName;
    EventTimesModel times; // "event_date", "starts_at", "ends_at"
    std::optional<QString> sessionName;
    QString customerName;
    EventCouple couple;
    QString title;
    int guests = 0;
    bool hasEvent = false;

    static CalendarBookingModel fromJson(const QJsonObject &json);
};

// An entry of kind 1, or the answer of a block write: one blocked time.
struct BlockedTimeModel {
    QString id;
    QStringList hallIds;
    QDateTime startAt;
    QDateTime endAt;
    QString reason;

    // A calendar entry: "starts_at", "ends_at", "reason" text or null.
    static BlockedTimeModel fromEntryJson(const QJsonObject &json);
    // The "blocked_time" object of a block write: "start_at", "end_at", "reason" required.
    static BlockedTimeModel fromJson(const QJsonObject &json);
};

using CalendarEntryModel = std::variant<CalendarBookingModel, BlockedTimeModel>;

// The wire kinds of "entry_type".
namespace CalendarEntryType {
inline constexpr qint64 booking = 0;
inline constexpr qint64 blockedTime = 1;
} // namespace CalendarEntryType

// The entry of an object of the "entries" list by its "entry_type" id; none for a kind this
// client does not know.
std::optional<CalendarEntryModel> calendarEntryFromJson(const QJsonObject &json);

// The objects of a 409's "affected_bookings" (items that are not objects are skipped by the
// caller): "reference" required, "starts_at" and "ends_at" required instants (read, not kept),
// "space_name" text or null. Each a conflict of kind booking with that reference and space.
QList<SlotConflict> affectedBookingsFromJson(const QList<QJsonObject> &items, const WireZone &zone);

} // namespace velmora

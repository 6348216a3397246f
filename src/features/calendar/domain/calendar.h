#pragma once

// What occupies a venue's spaces over a run of days: its bookings and its blocked time, the clash
// test that decides whether a space is free for an event window, and the request that blocks time.
// Every time here is a wall-clock value in the venue's zone; comparisons are in wall-clock minutes
// over half-open intervals (an end touching a start is no overlap).

#include "core/failure.h"
#include "core/time_spans.h"
#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/booking_request.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmora {

// Whether an entry naming `hallIds` (empty: the whole venue) occupies the hall.
inline bool occupiesHall(const QStringList &hallIds, const QString &hallId)
{
    return hallIds.isEmpty() || hallIds.contains(hallId);
}

// One booking on the calendar.
struct BookingEntry {
    QString id; // also the id of its event
    QString reference;
    BookingStatus status = BookingStatus::unknown;
    std::optional<QString> statusName; // the server's name of an unknown status
    bool hasEvent = false;
    QStringList hallIds; // empty: the whole venue
    QString spaceName;
    EventWindow window;
    std::optional<QString> sessionName; // none for an hourly slot
    QString customerName;
    QString title;
    EventCouple couple;
    int guests = 0;

    // The window's span: past midnight for a range that crosses it, 24 hours for equal times.
    WallClockSpan span() const { return window.span(); }
    bool occupies(const QString &hallId) const { return occupiesHall(hallIds, hallId); }

    friend bool operator==(const BookingEntry &, const BookingEntry &) = default;
};

// Time a venue, or some of its halls, took off its calendar.
struct BlockEntry {
    QString id;
    QStringList hallIds; // empty: the whole venue
    WallClockSpan span;
    QString reason;

    bool occupies(const QString &hallId) const { return occupiesHall(hallIds, hallId); }

    friend bool operator==(const BlockEntry &, const BlockEntry &) = default;
};

// Either kind of entry, answering the same two questions.
class CalendarEntry {
public:
    CalendarEntry(BookingEntry booking) : m_value(std::move(booking)) {}
    CalendarEntry(BlockEntry block) : m_value(std::move(block)) {}

    // The entry as a booking or a block; null for the other kind.
    const BookingEntry *booking() const { return std::get_if<BookingEntry>(&m_value); }
    const BlockEntry *block() const { return std::get_if<BlockEntry>(&m_value); }
    const QString &id() const;
    const QStringList &hallIds() const;
    WallClockSpan span() const;
    bool occupies(const QString &hallId) const { return occupiesHall(hallIds(), hallId); }

    friend bool operator==(const CalendarEntry &, const CalendarEntry &) = default;

private:
    std::variant<BookingEntry, BlockEntry> m_value;
};

// The validation keys of a block.
namespace BlockTimeFields {
inline const QString hallIds = QStringLiteral("hallIds");
inline const QString startAt = QStringLiteral("startAt");
inline const QString endAt = QStringLiteral("endAt");
inline const QString reason = QStringLiteral("reason");
} // namespace BlockTimeFields

namespace BlockTimeLimits {
inline constexpr int maxDays = 92;
inline constexpr int reasonMaxLength = 500;
} // namespace BlockTimeLimits

// Time to block, as the block-time form builds it.
struct BlockTimeRequest {
    QString venueId;
    QStringList hallIds; // empty: the whole venue
    WallClockSpan span;
    QString reason;

    // In order: "endAt" invalidRange unless the start is before the end; "endAt" outOfRange beyond
    // 92 days (exactly 92 passes); "reason" required (blank); "reason" tooLong above 500 characters.
    // Null when nothing failed.
    ValidationFailurePtr validate() const;

    friend bool operator==(const BlockTimeRequest &, const BlockTimeRequest &) = default;
};

// The entries that clash with `space` during `window`, in the order of `entries`. A booking holds
// its halls for the space's turnover buffer before and after its span; a block holds them for its
// span alone. Bookings whose status does not block the slot, and the booking `ignoreBookingId`
// names, never clash; a space that lists no halls never clashes.
QList<CalendarEntry> clashesWith(const BookableSpace &space, const EventWindow &window,
                                 const QList<CalendarEntry> &entries,
                                 const std::optional<QString> &ignoreBookingId = std::nullopt);

} // namespace velmora

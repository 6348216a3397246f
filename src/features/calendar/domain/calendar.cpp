/*
 * Gives bookings and blocks one common reading, checks a request to block time and finds the
 * entries in the way of an event window. Both computations first turn wall-clock values into
 * minute counts, so spans across midnight need no special case.
 */
#include "features/calendar/domain/calendar.h"

#include "core/calendar_dates.h"
#include "core/validator.h"

namespace velmora {

const QString &CalendarEntry::id() const
{
    // The lambda names its reference return type: a deduced one would copy the id, and the method
    // would return a reference to a dead temporary.
    return std::visit([](const auto &entry) -> const QString & { return entry.id; }, m_value);
}

const QStringList &CalendarEntry::hallIds() const
{
    return std::visit([](const auto &entry) -> const QStringList & { return entry.hallIds; }, m_value);
}

WallClockSpan CalendarEntry::span() const
{
    if (const BookingEntry *entry = booking())
        return entry->span();
    return std::get<BlockEntry>(m_value).span;
}

ValidationFailurePtr BlockTimeRequest::validate() const
{
    using CalendarDates::wallClockMinute;
    const qint64 minutes = wallClockMinute(span.end) - wallClockMinute(span.start);
    Validator v;
    v.check(minutes > 0, BlockTimeFields::endAt, ValidationReason::invalidRange);
    // A negative or zero length passes this check, so a reversed span is reported once, as
    // invalidRange.
    v.check(minutes <= qint64(BlockTimeLimits::maxDays) * DailyTimeRange::minutesPerDay, BlockTimeFields::endAt,
            ValidationReason::outOfRange);
    v.required(reason, BlockTimeFields::reason);
    v.maxLength(reason, BlockTimeLimits::reasonMaxLength, BlockTimeFields::reason);
    return v.failure();
}

QList<CalendarEntry> clashesWith(const BookableSpace &space, const EventWindow &window,
                                 const QList<CalendarEntry> &entries, const std::optional<QString> &ignoreBookingId)
{
    using CalendarDates::wallClockMinute;
    const qint64 buffer = space.turnoverBufferMinutes;
    const qint64 windowStart = wallClockMinute(window.start());
    const qint64 windowEnd = wallClockMinute(window.end());
    QList<CalendarEntry> clashing;
    for (const CalendarEntry &entry : entries) {
        qint64 gap = 0;
        if (const BookingEntry *booking = entry.booking()) {
            if (ignoreBookingId && booking->id == *ignoreBookingId)
                continue;
            if (!blocksSlot(booking->status))
                continue;
            gap = buffer;
        }
        const bool shares = std::any_of(space.hallIds.cbegin(), space.hallIds.cend(),
                                        [&entry](const QString &hallId) { return entry.occupies(hallId); });
        if (!shares)
            continue;
        const WallClockSpan span = entry.span();
        // With a 60-minute buffer, a booking from 18:00 to 22:00 leaves room for a window starting
        // at 23:00 (23:00 < 23:00 fails) but not for one starting at 22:30.
        if (windowStart < wallClockMinute(span.end) + gap && wallClockMinute(span.start) < windowEnd + gap)
            clashing.append(entry);
    }
    return clashing;
}

} // namespace velmora

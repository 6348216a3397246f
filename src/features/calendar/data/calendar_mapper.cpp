/*
 * Converts calendar wire models to domain entries by copying plain fields and letting the given
 * zone convert the times, and turns a block request into JSON in the opposite direction.
 */
#include "features/calendar/data/calendar_mapper.h"

#include <QJsonArray>

namespace velmora {

CalendarEntry CalendarMapper::entryToDomain(const CalendarEntryModel &model, const WireZone &zone)
{
    if (const BlockedTimeModel *block = std::get_if<BlockedTimeModel>(&model))
        return blockToDomain(*block, zone);
    // Blocks have already returned, so a booking is expected here. `std::get` throws on another
    // alternative, so a new entry type needs its own branch above.
    const CalendarBookingModel &booking = std::get<CalendarBookingModel>(model);
    BookingEntry entry;
    entry.id = booking.id;
    entry.reference = booking.reference;
    entry.status = booking.status;
    entry.statusName = booking.statusName;
    entry.hasEvent = booking.hasEvent;
    entry.hallIds = booking.hallIds;
    entry.spaceName = booking.spaceName;
    entry.window = booking.times.on(zone);
    entry.sessionName = booking.sessionName;
    entry.customerName = booking.customerName;
    entry.title = booking.title;
    entry.couple = booking.couple;
    entry.guests = booking.guests;
    return entry;
}

BlockEntry CalendarMapper::blockToDomain(const BlockedTimeModel &model, const WireZone &zone)
{
    // The values are matched by position, so their order must follow the field order of
    // `BlockEntry`.
    return BlockEntry{model.id, model.hallIds, zone.span(model.startAt, model.endAt), model.reason};
}

QJsonObject CalendarMapper::blockToJson(const BlockTimeRequest &request, const WireZone &zone)
{
    // A reason made only of spaces is sent as an empty string.
    return QJsonObject{
        {QStringLiteral("venue_id"), request.venueId},
        {QStringLiteral("hall_ids"), QJsonArray::fromStringList(request.hallIds)},
        {QStringLiteral("start_at"), zone.toWire(request.span.start)},
        {QStringLiteral("end_at"), zone.toWire(request.span.end)},
        {QStringLiteral("reason"), request.reason.trimmed()},
    };
}

} // namespace velmora

/*
 * Reads calendar JSON into wire models and affected bookings into slot conflicts.
 * `calendarEntryFromJson` looks at the entry type first and hands the object to the matching
 * reader. Times in the models stay as read, since the zone is applied later by the mapper.
 */
#include "features/calendar/data/calendar_models.h"

#include "network/json_read.h"

namespace velmora {

CalendarBookingModel CalendarBookingModel::fromJson(const QJsonObject &json)
{
    CalendarBookingModel model;
    model.id = JsonRead::str(json, u"id");
    model.reference = JsonRead::str(json, u"reference");
    // Both reads use the same field and the same table: one gives the status value, the next the
    // name for a status the table doesn't know.
    model.status = JsonRead::wire(json, u"status", bookingStatusWire());
    model.statusName = JsonRead::unknownName(json, u"status", bookingStatusWire());
    model.hallIds = JsonRead::strings(json, u"hall_ids");
    model.spaceName = JsonRead::str(json, u"space_name");
    model.times = EventTimesModel::fromJson(json);
    model.sessionName = JsonRead::strOrNull(json, u"session_name");
    // A null customer name or title becomes an empty string, while the session name above stays
    // optional, so its absence remains visible.
    model.customerName = JsonRead::strOrNull(json, u"customer_name").value_or(QString());
    model.title = JsonRead::strOrNull(json, u"title").value_or(QString());
    model.couple = coupleFromJson(json);
    // A null guest count becomes 0, so the model can't tell it from a real zero.
    model.guests = JsonRead::countOrNull(json, u"guests").value_or(0);
    model.hasEvent = JsonRead::value(json, u"has_event") == QJsonValue(true); // only the literal true
    return model;
}

// Calendar entries name their times "starts_at" and "ends_at", unlike the "start_at" and "end_at"
// of the reader below, so the two can't be swapped. Here the reason may also be null.
BlockedTimeModel BlockedTimeModel::fromEntryJson(const QJsonObject &json)
{
    BlockedTimeModel model;
    model.id = JsonRead::str(json, u"id");
    model.hallIds = JsonRead::strings(json, u"hall_ids");
    model.startAt = JsonRead::dateTime(json, u"starts_at");
    model.endAt = JsonRead::dateTime(json, u"ends_at");
    model.reason = JsonRead::strOrNull(json, u"reason").value_or(QString());
    return model;
}

BlockedTimeModel BlockedTimeModel::fromJson(const QJsonObject &json)
{
    BlockedTimeModel model;
    model.id = JsonRead::str(json, u"id");
    model.hallIds = JsonRead::strings(json, u"hall_ids");
    model.startAt = JsonRead::dateTime(json, u"start_at");
    model.endAt = JsonRead::dateTime(json, u"end_at");
    model.reason = JsonRead::str(json, u"reason");
    return model;
}

std::optional<CalendarEntryModel> calendarEntryFromJson(const QJsonObject &json)
{
    // An entry type other than these two gives no value instead of a partly filled model, so the
    // caller has to handle an empty result.
    switch (JsonRead::lookupNumber(json, u"entry_type")) {
    case CalendarEntryType::booking:
        return CalendarEntryModel(CalendarBookingModel::fromJson(json));
    case CalendarEntryType::blockedTime:
        return CalendarEntryModel(BlockedTimeModel::fromEntryJson(json));
    default:
        return std::nullopt;
    }
}

QList<SlotConflict> affectedBookingsFromJson(const QList<QJsonObject> &items, const WireZone &zone)
{
    QList<SlotConflict> conflicts;
    conflicts.reserve(items.size());
    // Each item gives one conflict, in the input order and without merging duplicates; an empty
    // list gives an empty result.
    for (const QJsonObject &item : items) {
        SlotConflict conflict;
        conflict.kind = ConflictKind::booking;
        conflict.label = JsonRead::str(item, u"reference");
        // The times are read to check them; a conflict shows none of them.
        zone.wall(JsonRead::dateTime(item, u"starts_at"));
        zone.wall(JsonRead::dateTime(item, u"ends_at"));
        conflict.spaceName = JsonRead::strOrNull(item, u"space_name");
        conflicts.append(conflict);
    }
    return conflicts;
}

} // namespace velmora

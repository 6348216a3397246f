#pragma once

// Calendar wire models to entries, and the block request to its body. Stateless; every time is
// read and written in the zone it is given (the venue's).

#include "features/calendar/data/calendar_models.h"
#include "features/calendar/domain/calendar.h"

#include <QJsonObject>

namespace velmora {

class CalendarMapper {
public:
    // A booking keeps every field; its window is the server's event day with the wall-clock times
    // of day of "starts_at" and "ends_at" in `zone` (never the day of "starts_at").
    static CalendarEntry entryToDomain(const CalendarEntryModel &model, const WireZone &zone);
    static BlockEntry blockToDomain(const BlockedTimeModel &model, const WireZone &zone);
    // {"venue_id", "hall_ids" (always sent; empty blocks the whole venue), "start_at", "end_at"
    // (the wall-clock span as UTC instants of `zone`), "reason" (trimmed)}.
    static QJsonObject blockToJson(const BlockTimeRequest &request, const WireZone &zone);
};

} // namespace velmora

#pragma once

// Event wire models to records, and the request bodies and list query back. Stateless: every step
// is a pure function of its arguments. Every time of an event is read and written in the zone of
// its venue (the organization's zone when the venue's is not known); `done_at` and `recorded_at`
// stay instants.

#include "features/events/data/event_models.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

class EventMapper {
public:
    static EventSummary summaryToDomain(const EventSummaryModel &model, const Zones &zones);
    static EventDetails detailsToDomain(const EventDetailsModel &model, const Zones &zones);

    // "venue_id", "date_from", "date_to", "stage" (the stages' numbers in the filter's own order,
    // joined by ","; no key for none), "search" (trimmed; none when blank). Throws
    // ContractException for a stage without a number (unknown).
    static ApiQuery filterToQuery(const EventFilter &filter);
    // {"notes": trimmed, or "" when absent or blank}.
    static QJsonObject notesToJson(const std::optional<QString> &notes);
    // {"items": [{"scheduled_at" (UTC instant of the wall-clock time in `zone`), "title" (trimmed),
    // "notes" (trimmed, null when blank), "owner_staff_id" (null when none)}]} in the order given.
    static QJsonObject runSheetToJson(const QList<RunSheetEntry> &entries, const WireZone &zone);
    // "staff_id" (adding only), "position" (a number when the id is a decimal integer, null when
    // none), "call_at" (UTC instant in `zone`), "notes" (trimmed; blank is null when adding and ""
    // when updating).
    static QJsonObject crewToJson(const CrewInput &input, const WireZone &zone, bool update);
    // {"title", "phase": its number}. Throws ContractException for a phase without a number.
    static QJsonObject checklistItemToJson(ChecklistPhase phase, const QString &title);
    // {"item_id", "quantity" (whole numbers as integers), "note" (trimmed, null when blank)}.
    static QJsonObject usageToJson(const StockUseInput &input);
};

} // namespace velmora

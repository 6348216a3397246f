/*
 * Translates events between their wire models and the domain types, in both directions. On the way
 * in, times are placed in the zone of the event's venue, so both readers take the zones along with
 * the model. On the way out the caller supplies the zone, and small helpers trim optional text and
 * choose how a missing value is written: null, an empty string or an invalid variant. The mapper
 * keeps no state between calls.
 */
#include "features/events/data/event_mapper.h"

#include "features/inventory/data/inventory_mapper.h"
#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

namespace {

QVariant eventQueryText(const std::optional<QString> &text)
{
    // An invalid variant marks a filter that is not set, which differs from one set to an empty
    // string.
    return text ? QVariant(*text) : QVariant();
}

QVariant eventQueryDay(const std::optional<QDate> &day)
{
    return day ? QVariant(CalendarDates::isoDate(*day)) : QVariant();
}

// The text trimmed; none when absent or blank.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Blank counts as absent: "  late " gives "late", while "   " gives none.
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    // An explicit null keeps the key in the object; an undefined value would drop it.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

EventSummary EventMapper::summaryToDomain(const EventSummaryModel &model, const Zones &zones)
{
    EventSummary summary;
    summary.id = model.id;
    summary.reference = model.reference;
    summary.title = model.title;
    summary.customerName = model.customerName;
    summary.couple = model.couple;
    summary.eventTypeName = model.eventTypeName;
    summary.venueId = model.venueId;
    summary.venueName = model.venueName;
    summary.spaceName = model.spaceName;
    // The same wire times can mean different local hours at different venues, so the zone is
    // looked up by the model's own venue.
    summary.window = model.times.on(zones.venue(model.venueId));
    summary.guests = model.guests;
    summary.stage = model.stage;
    summary.stageName = model.stageName;
    summary.readiness = model.readiness;
    return summary;
}

EventDetails EventMapper::detailsToDomain(const EventDetailsModel &model, const Zones &zones)
{
    // One zone serves the plan, the run sheet and the crew's call times; summaryToDomain() looks
    // up the same venue for itself.
    const WireZone zone = zones.venue(model.summary.venueId);
    EventDetails details;
    details.summary = summaryToDomain(model.summary, zones);
    details.plan = zone.span(model.planStartsAt, model.planEndsAt);
    details.customerPhone = model.customerPhone;
    details.notes = model.notes;
    for (const RunSheetItemModel &line : model.runSheet)
        details.runSheet.append(
            RunSheetItem{line.id, zone.wall(line.scheduledAt), line.title, line.notes, line.ownerStaffId, line.ownerName});
    // doneAt is carried over as it is, and so is recordedAt for the stock below; only planned
    // times go through the venue's zone.
    for (const ChecklistItemModel &line : model.checklist)
        details.checklist.append(
            ChecklistItem{line.id, line.title, line.phase, line.phaseName, line.isDone, line.doneByName, line.doneAt});
    // Turning the warnings into a set drops duplicates and their order.
    for (const CrewModel &line : model.crew)
        details.crew.append(CrewAssignment{line.staffId, line.staffName, line.phone, line.position,
                                           zone.wall(line.callAt), line.notes,
                                           QSet<CrewWarning>(line.warnings.cbegin(), line.warnings.cend())});
    for (const EquipmentUseModel &line : model.equipment)
        details.equipment.append(EquipmentUse{line.name, line.quantity, line.state, line.stateName});
    for (const StockUseModel &line : model.stockUsage)
        details.stockUsed.append(
            StockUse{line.itemName, line.quantity, line.unitName, line.recordedAt, line.recordedByName, line.note});
    // As with the warnings, order and duplicates are lost, so the actions can only be tested for
    // membership.
    details.allowedActions = QSet<EventAction>(model.allowedActions.cbegin(), model.allowedActions.cend());
    return details;
}

ApiQuery EventMapper::filterToQuery(const EventFilter &filter)
{
    // The stages travel as one parameter, their wire numbers joined by commas: numbers 1 and 2
    // would give "1,2". With no stage chosen the value is an invalid variant, not an empty string.
    QStringList stages;
    for (EventStage stage : filter.stages)
        stages.append(QString::number(eventStageWire().toWire(stage)));
    return ApiQuery{
        {QStringLiteral("venue_id"), eventQueryText(filter.venueId)},
        {QStringLiteral("date_from"), eventQueryDay(filter.from)},
        {QStringLiteral("date_to"), eventQueryDay(filter.to)},
        {QStringLiteral("stage"), stages.isEmpty() ? QVariant() : QVariant(stages.join(QLatin1Char(',')))},
        {QStringLiteral("search"), eventQueryText(trimmedText(filter.search))},
    };
}

QJsonObject EventMapper::notesToJson(const std::optional<QString> &notes)
{
    // Absent or blank notes go out as an empty string, where the run sheet's notes become null.
    // The key is there in either case.
    return QJsonObject{{QStringLiteral("notes"), trimmedText(notes).value_or(QString())}};
}

QJsonObject EventMapper::runSheetToJson(const QList<RunSheetEntry> &entries, const WireZone &zone)
{
    // The entries keep their order in the array, and no entries give an empty array under `items`.
    QJsonArray items;
    for (const RunSheetEntry &entry : entries)
        items.append(QJsonObject{{QStringLiteral("scheduled_at"), zone.toWire(entry.scheduledAt)},
                                 {QStringLiteral("title"), entry.title.trimmed()},
                                 {QStringLiteral("notes"), textOrNull(trimmedText(entry.notes))},
                                 {QStringLiteral("owner_staff_id"), textOrNull(entry.ownerStaffId)}});
    return QJsonObject{{QStringLiteral("items"), items}};
}

QJsonObject EventMapper::crewToJson(const CrewInput &input, const WireZone &zone, bool update)
{
    QJsonObject body;
    // An update leaves the key out altogether and ignores input.staffId; a new assignment sends
    // it, as null when absent.
    if (!update)
        body.insert(QStringLiteral("staff_id"), textOrNull(input.staffId));
    body.insert(QStringLiteral("position"),
                input.position ? WireValues::lookupToWire(*input.position) : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("call_at"), zone.toWire(input.callAt));
    const std::optional<QString> notes = trimmedText(input.notes);
    // Missing or blank notes become an empty string in an update and null in a new assignment.
    // QJsonValue() is null, not undefined, so the key stays in the body.
    body.insert(QStringLiteral("notes"), notes ? QJsonValue(*notes) : (update ? QJsonValue(QString()) : QJsonValue()));
    return body;
}

QJsonObject EventMapper::checklistItemToJson(ChecklistPhase phase, const QString &title)
{
    // The title is sent exactly as given, so a caller that wants it trimmed does that first.
    return QJsonObject{{QStringLiteral("title"), title},
                       {QStringLiteral("phase"), checklistPhaseWire().toWire(phase)}};
}

QJsonObject EventMapper::usageToJson(const StockUseInput &input)
{
    // A missing item id and a blank note both become an explicit null, so the body has the same
    // three keys each time.
    return QJsonObject{{QStringLiteral("item_id"), textOrNull(input.itemId)},
                       {QStringLiteral("quantity"), quantityToWire(input.quantity)},
                       {QStringLiteral("note"), textOrNull(trimmedText(input.note))}};
}

} // namespace velmora

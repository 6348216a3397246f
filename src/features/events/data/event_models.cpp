/*
 * Reads the JSON of an event answer into plain model structs, key by key, leaving times as
 * instants. The three enum tables come first, and the readers hand them to JsonRead for stages,
 * phases and allowed actions. EventDetailsModel::fromJson is the widest entry: it runs the summary
 * reader over its own object, then passes each nested list to eventLines, which calls the fromJson
 * of that line type. Apart from the constant tables the readers share no state, so a throw in one
 * leaves nothing half-built with the caller.
 */
#include "features/events/data/event_models.h"

#include "features/resources/data/resource_models.h"
#include "network/json_read.h"

namespace velmora {

namespace {

// Each object of the list under `key` (null or missing: none) read by `read`, in order.
template <typename Model>
QList<Model> eventLines(const QJsonObject &json, QAnyStringView key)
{
    // Local until the loop ends, so a line that throws abandons the whole list and the caller gets
    // no partial one.
    QList<Model> lines;
    JsonRead::forEachObject(json, key, [&lines](const QJsonObject &item) { lines.append(Model::fromJson(item)); });
    return lines;
}

} // namespace

const WireEnum<EventStage> &eventStageWire()
{
    // Order matters: a stage's place in the value list is its number in the header, so `done`,
    // third in both lists, is 2. A new stage has to go in at the same place in both. The name list
    // is one longer, because "unknown" has no numbered value beside it and belongs to the fallback
    // given last.
    static const WireEnum<EventStage> table(
        QStringLiteral("EventStage"), QStringLiteral("EventStage"),
        {QStringLiteral("upcoming"), QStringLiteral("live"), QStringLiteral("done"), QStringLiteral("cancelled"),
         QStringLiteral("unknown")},
        {EventStage::upcoming, EventStage::live, EventStage::done, EventStage::cancelled}, EventStage::unknown);
    return table;
}

const WireEnum<ChecklistPhase> &checklistPhaseWire()
{
    // Laid out like the stage table: `after`, third in both lists, is 2. `unknown` is missing from
    // the value list, so it has no number, and EventMapper::checklistItemToJson throws for it.
    static const WireEnum<ChecklistPhase> table(
        QStringLiteral("ChecklistPhase"), QStringLiteral("ChecklistPhase"),
        {QStringLiteral("before"), QStringLiteral("dayOf"), QStringLiteral("after"), QStringLiteral("unknown")},
        {ChecklistPhase::before, ChecklistPhase::dayOf, ChecklistPhase::after}, ChecklistPhase::unknown);
    return table;
}

const WireEnum<EventAction> &eventActionWire()
{
    // No fallback is passed, so names and values pair off six to six. An action outside the table
    // has no value to stand for it, which is why it drops out of allowedActions instead of
    // appearing as unknown.
    static const WireEnum<EventAction> table(
        QStringLiteral("EventAction"), QStringLiteral("EventAction"),
        {QStringLiteral("editRunSheet"), QStringLiteral("manageCrew"), QStringLiteral("updateChecklist"),
         QStringLiteral("recordUsage"), QStringLiteral("editNotes"), QStringLiteral("addTask")},
        {EventAction::editRunSheet, EventAction::manageCrew, EventAction::updateChecklist, EventAction::recordUsage,
         EventAction::editNotes, EventAction::addTask});
    return table;
}

// The couple, the times and the readiness counts are groups in the model only. On the wire their
// keys lie beside "id" and "title", so the helpers get the whole `json` and not a child object.
EventSummaryModel EventSummaryModel::fromJson(const QJsonObject &json)
{
    EventSummaryModel model;
    model.id = JsonRead::str(json, u"id");
    model.reference = JsonRead::str(json, u"reference");
    model.title = JsonRead::str(json, u"title");
    model.customerName = JsonRead::str(json, u"customer_name");
    model.couple = coupleFromJson(json);
    model.eventTypeName = JsonRead::lookup(json, u"event_type").name;
    model.venueId = JsonRead::str(json, u"venue_id");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.spaceName = JsonRead::str(json, u"space_name");
    model.times = EventTimesModel::fromJson(json);
    model.guests = JsonRead::count(json, u"guests");
    // One key is read twice: first for the enum value, then for the server's name, which is kept
    // for a stage the table lacks. Both calls must use the same table, or value and name could
    // disagree.
    model.stage = JsonRead::wire(json, u"stage", eventStageWire());
    model.stageName = JsonRead::unknownName(json, u"stage", eventStageWire());
    model.readiness.checklistDone = JsonRead::count(json, u"checklist_done");
    model.readiness.checklistTotal = JsonRead::count(json, u"checklist_total");
    model.readiness.crewCount = JsonRead::count(json, u"crew_count");
    model.readiness.openTasks = JsonRead::count(json, u"open_tasks");
    return model;
}

// Time and title are required, while notes and owner may be null. Owner id and owner name are read
// separately, so code using one must not infer it from the other.
RunSheetItemModel RunSheetItemModel::fromJson(const QJsonObject &json)
{
    RunSheetItemModel model;
    model.id = JsonRead::str(json, u"id");
    model.scheduledAt = JsonRead::dateTime(json, u"scheduled_at");
    model.title = JsonRead::str(json, u"title");
    model.notes = JsonRead::strOrNull(json, u"notes");
    model.ownerStaffId = JsonRead::strOrNull(json, u"owner_staff_id");
    model.ownerName = JsonRead::strOrNull(json, u"owner_name");
    return model;
}

// doneByName and doneAt are read independently of isDone, so each needs its own test, even on an
// item that is done.
ChecklistItemModel ChecklistItemModel::fromJson(const QJsonObject &json)
{
    ChecklistItemModel model;
    model.id = JsonRead::str(json, u"id");
    model.title = JsonRead::str(json, u"title");
    model.phase = JsonRead::wire(json, u"phase", checklistPhaseWire());
    model.phaseName = JsonRead::unknownName(json, u"phase", checklistPhaseWire());
    model.isDone = JsonRead::boolean(json, u"is_done");
    model.doneByName = JsonRead::strOrNull(json, u"done_by_name");
    model.doneAt = JsonRead::dateTimeOrNull(json, u"done_at");
    return model;
}

CrewModel CrewModel::fromJson(const QJsonObject &json)
{
    CrewModel model;
    model.staffId = JsonRead::str(json, u"staff_id");
    model.staffName = JsonRead::str(json, u"staff_name");
    model.phone = JsonRead::str(json, u"phone");
    // The position is kept as a whole Lookup, unlike the event type and the stock unit, which are
    // cut down to their names.
    model.position = JsonRead::lookup(json, u"position");
    model.callAt = JsonRead::dateTime(json, u"call_at");
    model.notes = JsonRead::strOrNull(json, u"notes");
    // An unrecognised warning is left out and the rest stay, so an empty list can also mean that
    // none was recognised.
    model.warnings = JsonRead::wireList(json, u"warnings", crewWarningWire());
    return model;
}

EquipmentUseModel EquipmentUseModel::fromJson(const QJsonObject &json)
{
    EquipmentUseModel model;
    model.itemId = JsonRead::str(json, u"item_id");
    model.name = JsonRead::str(json, u"name");
    model.quantity = JsonRead::count(json, u"quantity");
    model.state = JsonRead::wire(json, u"state", resourceStateWire());
    model.stateName = JsonRead::unknownName(json, u"state", resourceStateWire());
    return model;
}

StockUseModel StockUseModel::fromJson(const QJsonObject &json)
{
    StockUseModel model;
    model.movementId = JsonRead::str(json, u"movement_id");
    model.itemId = JsonRead::str(json, u"item_id");
    model.itemName = JsonRead::str(json, u"item_name");
    // Read as a double, so 2.5 of a unit survives; the equipment quantity above is a whole count.
    model.quantity = JsonRead::number(json, u"quantity");
    model.unitName = JsonRead::lookup(json, u"unit").name;
    model.note = JsonRead::strOrNull(json, u"note");
    model.recordedByName = JsonRead::strOrNull(json, u"recorded_by_name");
    model.recordedAt = JsonRead::dateTime(json, u"recorded_at");
    return model;
}

EventDetailsModel EventDetailsModel::fromJson(const QJsonObject &json)
{
    EventDetailsModel model;
    // The summary keys sit at the top of the same object as the lists, so `json` is passed on
    // whole. A broken summary key throws here, before a list is read.
    model.summary = EventSummaryModel::fromJson(json);
    model.planStartsAt = JsonRead::dateTime(json, u"plan_starts_at");
    model.planEndsAt = JsonRead::dateTime(json, u"plan_ends_at");
    model.customerPhone = JsonRead::str(json, u"customer_phone");
    model.notes = JsonRead::strOrNull(json, u"notes");
    model.runSheet = eventLines<RunSheetItemModel>(json, u"run_sheet");
    model.checklist = eventLines<ChecklistItemModel>(json, u"checklist");
    model.crew = eventLines<CrewModel>(json, u"crew");
    model.equipment = eventLines<EquipmentUseModel>(json, u"equipment");
    model.stockUsage = eventLines<StockUseModel>(json, u"stock_usage");
    model.allowedActions = JsonRead::wireList(json, u"allowed_actions", eventActionWire());
    return model;
}

} // namespace velmora

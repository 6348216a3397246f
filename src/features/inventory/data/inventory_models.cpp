/*
 * Reads stock item and movement objects from JSON answers into plain models, one key at a time
 * through the JsonRead helpers. The table of movement kinds serves both directions: kinds are read
 * with it here and written with it by the mapper.
 */
#include "features/inventory/data/inventory_models.h"

#include "network/json_read.h"

namespace velmora {

const WireEnum<MovementType> &movementTypeWire()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Names and kinds stand in the same order, waste being fourth in both lists, and a new
    // kind has to go into both at the same place. The name "unknown" comes last and has no partner
    // among the kinds.
    static const WireEnum<MovementType> table(
        QStringLiteral("MovementType"), QStringLiteral("MovementType"),
        {QStringLiteral("purchase"), QStringLiteral("consume"), QStringLiteral("adjust"), QStringLiteral("waste"),
         QStringLiteral("unknown")},
        {MovementType::purchase, MovementType::consume, MovementType::adjust, MovementType::waste},
        MovementType::unknown);
    return table;
}

StockItemModel StockItemModel::fromJson(const QJsonObject &json)
{
    StockItemModel model;
    model.id = JsonRead::str(json, "id");
    model.venueId = JsonRead::str(json, "venue_id");
    model.venueName = JsonRead::str(json, "venue_name");
    model.name = JsonRead::str(json, "name");
    model.category = JsonRead::lookup(json, "category");
    model.unit = JsonRead::lookup(json, "unit");
    model.onHand = JsonRead::number(json, "on_hand");
    model.reorderLevel = JsonRead::number(json, "reorder_level");
    model.isLow = JsonRead::boolean(json, "is_low");
    model.notes = JsonRead::strOrNull(json, "notes");
    return model;
}

StockMovementModel StockMovementModel::fromJson(const QJsonObject &json)
{
    StockMovementModel model;
    model.id = JsonRead::str(json, "id");
    model.type = JsonRead::wire(json, "type", movementTypeWire());
    // Reads the same key a second time, now for the name of a kind the table does not know. Both
    // reads use one table, so they agree on which kinds are known.
    model.unknownTypeName = JsonRead::unknownName(json, "type", movementTypeWire());
    model.change = JsonRead::number(json, "change");
    model.balanceAfter = JsonRead::number(json, "balance_after");
    model.occurredAt = JsonRead::dateTime(json, "occurred_at");
    model.recordedAt = JsonRead::dateTime(json, "recorded_at");
    model.note = JsonRead::strOrNull(json, "note");
    model.eventId = JsonRead::strOrNull(json, "event_id");
    model.eventReference = JsonRead::strOrNull(json, "event_reference");
    model.recordedByName = JsonRead::strOrNull(json, "recorded_by_name");
    return model;
}

} // namespace velmora

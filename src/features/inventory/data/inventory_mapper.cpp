/*
 * Turns stock filters, records and movement inputs into query values and JSON bodies, and the
 * models read from answers into domain records. Both body builders send their amounts through the
 * same quantity helper, so a reorder level and a movement quantity take the same number form.
 * Nothing is validated here: the length, sign and time rules sit in the domain's validate methods.
 */
#include "features/inventory/data/inventory_mapper.h"

#include "network/wire_values.h"
#include "network/wire_zone.h"

#include <cmath>

namespace velmora {

namespace {

// A text that is present but empty stays a valid QVariant, distinct from the invalid one that
// marks an absent value.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// An absent id becomes an explicit JSON null, so its key stays in the body.
QJsonValue optionalLookupId(const std::optional<QString> &id)
{
    return id ? WireValues::lookupToWire(*id) : QJsonValue(QJsonValue::Null);
}

// Beyond 2^53 a double holds only whole numbers; those stay numbers as they are.
constexpr double exactIntegerLimit = 9007199254740992.0;

} // namespace

QJsonValue quantityToWire(double value)
{
    // The bound also keeps the cast in range, as converting a double too large for qint64 is
    // undefined. 12.0 goes as 12 and -3.0 as -3, while 2.5 differs from its truncated 2 and falls
    // through.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < exactIntegerLimit)
        return QJsonValue(qint64(value));
    return QJsonValue(value);
}

ApiQuery InventoryMapper::filterToQuery(const StockFilter &filter) const
{
    // With lowOnly unset the value is an invalid QVariant rather than "false", so the query does
    // not ask for the items that are not low.
    return {
        {QStringLiteral("venue_id"), optionalText(filter.venueId)},
        {QStringLiteral("category"), optionalText(filter.category)},
        {QStringLiteral("is_low"), filter.lowOnly ? QVariant(QStringLiteral("true")) : QVariant()},
        {QStringLiteral("search"), optionalText(filter.search)},
    };
}

StockItem InventoryMapper::itemToDomain(const StockItemModel &model) const
{
    StockItem item;
    item.id = model.id;
    item.details.venueId = model.venueId;
    item.details.name = model.name;
    // The details keep only the id, which is the form detailsToJson writes; the whole lookup with
    // its name goes into the record itself below.
    item.details.category = model.category.id;
    item.details.unit = model.unit.id;
    item.details.reorderLevel = model.reorderLevel;
    item.details.notes = model.notes;
    item.category = model.category;
    item.unit = model.unit;
    item.venueName = model.venueName;
    item.onHand = model.onHand;
    item.isLow = model.isLow;
    return item;
}

StockMovement InventoryMapper::movementToDomain(const StockMovementModel &model) const
{
    StockMovement movement;
    movement.id = model.id;
    movement.type = model.type;
    // Drops the name for a known kind, so a record carries one only beside `unknown`, whatever the
    // model holds.
    movement.unknownTypeName = model.type == MovementType::unknown ? model.unknownTypeName : std::nullopt;
    movement.change = model.change;
    movement.balanceAfter = model.balanceAfter;
    movement.occurredAt = model.occurredAt;
    movement.note = model.note;
    movement.eventId = model.eventId;
    movement.eventReference = model.eventReference;
    movement.recordedByName = model.recordedByName;
    return movement;
}

QJsonObject InventoryMapper::detailsToJson(const StockItemDetails &details, bool update) const
{
    QJsonObject body;
    // An update leaves the key out altogether, so this body cannot move an existing item to
    // another venue.
    if (!update)
        body.insert(QStringLiteral("venue_id"), details.venueId ? QJsonValue(*details.venueId) : QJsonValue());
    body.insert(QStringLiteral("name"), details.name.trimmed());
    body.insert(QStringLiteral("category"), optionalLookupId(details.category));
    body.insert(QStringLiteral("unit"), optionalLookupId(details.unit));
    body.insert(QStringLiteral("reorder_level"), quantityToWire(details.reorderLevel));
    // Absent notes and notes of blanks alone both end as an empty text here and are treated alike
    // from this point on.
    const QString notes = details.notes.value_or(QString()).trimmed();
    if (!notes.isEmpty())
        body.insert(QStringLiteral("notes"), notes);
    else if (update)
        body.insert(QStringLiteral("notes"), QString()); // clears the notes on the server
    return body;
}

QJsonObject InventoryMapper::movementToJson(const MovementInput &input) const
{
    const QString note = input.note.trimmed();
    // The quantity keeps the sign it was entered with: a waste of 3 goes as 3, not -3, and a
    // correction of -2 goes as -2.
    return QJsonObject{
        {QStringLiteral("type"), movementTypeWire().toWire(input.type)},
        {QStringLiteral("quantity"), quantityToWire(input.quantity)},
        {QStringLiteral("occurred_at"), instantToWire(input.occurredAt)},
        {QStringLiteral("note"), note.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(note)},
        {QStringLiteral("event_id"), input.eventId ? QJsonValue(*input.eventId) : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace velmora

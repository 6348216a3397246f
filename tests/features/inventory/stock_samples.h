#pragma once

// Inputs that pass the stock rules, for the tests to change one part of.

#include "features/inventory/domain/inventory.h"

namespace velmora::test {

// Mineral water at Al Noor Palace: Beverages (1), counted in boxes (3), reorder at 5.
inline StockItemDetails sampleDetails()
{
    StockItemDetails details;
    details.venueId = QStringLiteral("ven-palace");
    details.name = QStringLiteral("Mineral water");
    details.category = QStringLiteral("1");
    details.unit = QStringLiteral("3");
    details.reorderLevel = 5;
    return details;
}

// A movement of `type` an hour before `at`, with a reason.
inline MovementInput sampleMovement(MovementType type, double quantity, const QDateTime &at,
                                    const QString &note = QStringLiteral("Counted"))
{
    MovementInput input;
    input.type = type;
    input.quantity = quantity;
    input.occurredAt = at.addSecs(-3600);
    input.note = note;
    return input;
}

// An item known by its id alone, as a page holds it when it writes.
inline StockItem sampleItem(const QString &id, double onHand = 3)
{
    StockItem item;
    item.id = id;
    item.onHand = onHand;
    return item;
}

} // namespace velmora::test

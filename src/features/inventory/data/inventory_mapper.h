#pragma once

#include "features/inventory/data/inventory_models.h"
#include "network/api_client.h"

#include <QJsonObject>
#include <QJsonValue>

namespace velmora {

// Wire forms to stock records and back. Constant and stateless.
class InventoryMapper {
public:
    // The list query without the page: "venue_id", "category", "is_low" ("true" when low only)
    // and "search"; absent values are dropped by the API client.
    ApiQuery filterToQuery(const StockFilter &filter) const;
    StockItem itemToDomain(const StockItemModel &model) const;
    StockMovement movementToDomain(const StockMovementModel &model) const;
    // The item body. "venue_id" on create only; the name trimmed; category and unit ids as
    // lookup ids (null when absent); the reorder level as a whole number when it is one; the
    // notes trimmed when not empty, else an empty text on update and nothing on create.
    QJsonObject detailsToJson(const StockItemDetails &details, bool update) const;
    // The movement body: "type" (its number; `unknown` throws ContractException), the signed
    // "quantity" (a whole number when it is one), "occurred_at" in UTC, the "note" trimmed (null
    // when that leaves nothing) and "event_id" (null when absent).
    QJsonObject movementToJson(const MovementInput &input) const;
};

// A quantity or level for a request: a JSON integer when it has no fractional part (5.0 goes as
// 5), else the number.
QJsonValue quantityToWire(double value);

} // namespace velmora

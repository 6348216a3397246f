#pragma once

// The wire forms of stock items and movements, as read from the backend's answers. They live in
// the data layer only; the mapper turns them into the domain records.

#include "features/inventory/domain/inventory.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// "MovementType": purchase 0, consume 1, adjust 2, waste 3; any other number reads as `unknown`,
// which has no number and cannot be sent.
const WireEnum<MovementType> &movementTypeWire();

// An item object: the one under "item" of a single answer, and each of the list under "items".
struct StockItemModel {
    QString id;
    QString venueId;
    QString venueName;
    QString name;
    Lookup category;
    Lookup unit;
    double onHand = 0;
    double reorderLevel = 0;
    bool isLow = false;
    std::optional<QString> notes;

    // Every key but "notes" is required; a missing key or a value of the wrong type throws the
    // readers' ContractException.
    static StockItemModel fromJson(const QJsonObject &json);
};

// A movement object, each of the list under "movements".
struct StockMovementModel {
    QString id;
    MovementType type = MovementType::unknown;
    std::optional<QString> unknownTypeName;
    double change = 0;
    double balanceAfter = 0;
    QDateTime occurredAt;
    // Required to be readable; the client does not keep it.
    QDateTime recordedAt;
    std::optional<QString> note;
    std::optional<QString> eventId;
    std::optional<QString> eventReference;
    std::optional<QString> recordedByName;

    static StockMovementModel fromJson(const QJsonObject &json);
};

} // namespace velmora

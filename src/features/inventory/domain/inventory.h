#pragma once

// Stock kept at a venue: the items (drinks, linen, consumables…), each counted in a unit and
// watched against a reorder level, and the movements that change what is on hand. The server
// applies every movement and answers with the item's new state; the client never computes stock.

#include "core/clock.h"
#include "core/failure.h"
#include "core/lookup.h"
#include "core/paging.h"
#include "core/result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The editable part of a stock item.
struct StockItemDetails {
    // The venue that keeps the item; sent on create only.
    std::optional<QString> venueId;
    QString name;
    // The id of a stock category of the reference data.
    std::optional<QString> category;
    // The id of a stock unit of the reference data.
    std::optional<QString> unit;
    // At or below this the item counts as low.
    double reorderLevel = 0;
    std::optional<QString> notes;

    // The item rules, checked before any request: the venue, a name of at most 120 characters
    // (measured trimmed), a category and a unit, a reorder level of zero or more with at most two
    // decimals, notes of at most 1000 characters. Null when the details pass.
    ValidationFailurePtr validate() const;

    friend bool operator==(const StockItemDetails &, const StockItemDetails &) = default;
};

// A stock item as the server keeps it.
struct StockItem {
    QString id;
    StockItemDetails details;
    // The category and the unit as the server names them, in the request's language.
    Lookup category;
    Lookup unit;
    QString venueName;
    // Computed by the server from the item's movements.
    double onHand = 0;
    // True when the server counts the item as at or below its reorder level.
    bool isLow = false;

    const QString &name() const { return details.name; }

    // Lookups compare by id alone; a list shown again in another language must see the new names.
    friend bool operator==(const StockItem &a, const StockItem &b)
    {
        return a.id == b.id && a.details == b.details && a.category.id == b.category.id
            && a.category.name == b.category.name && a.unit.id == b.unit.id && a.unit.name == b.unit.name
            && a.venueName == b.venueName && a.onHand == b.onHand && a.isLow == b.isLow;
    }
};

// What a list of stock items asks for. No screen sets the category.
struct StockFilter {
    std::optional<QString> venueId;
    std::optional<QString> category;
    bool lowOnly = false;
    std::optional<QString> search;

    friend bool operator==(const StockFilter &, const StockFilter &) = default;
};

// The kind of a movement. This client records purchases, waste and count corrections; `consume`
// only comes back from the server (events record what they used), and `unknown` is a kind read
// from an answer that this client does not know.
enum class MovementType { purchase, consume, adjust, waste, unknown };

// One change of the quantity on hand, with the balance it left.
struct StockMovement {
    QString id;
    MovementType type = MovementType::unknown;
    // The server's name of the kind when `type` is `unknown`; absent for known kinds.
    std::optional<QString> unknownTypeName;
    // Signed: negative when stock left.
    double change = 0;
    double balanceAfter = 0;
    // In device-local time.
    QDateTime occurredAt;
    std::optional<QString> note;
    std::optional<QString> eventId;
    // The event's reference as the server words it.
    std::optional<QString> eventReference;
    std::optional<QString> recordedByName;

    friend bool operator==(const StockMovement &, const StockMovement &) = default;
};

// A movement to record.
struct MovementInput {
    MovementType type = MovementType::purchase;
    // More than zero for every kind but `adjust`; for `adjust` the signed correction, negative
    // when fewer were found than expected.
    double quantity = 0;
    QDateTime occurredAt;
    // Reason or note; may be empty.
    QString note;
    // The event the movement belongs to; absent when recorded from the stock item page.
    std::optional<QString> eventId;

    // The movement rules, given the present moment: a quantity with at most two decimals that is
    // not zero for a count correction and more than zero otherwise; not after `now`; a note for
    // waste and count corrections; a note of at most 300 characters. Null when the input passes.
    ValidationFailurePtr validate(const QDateTime &now) const;

    friend bool operator==(const MovementInput &, const MovementInput &) = default;
};

// Whether a number has at most two decimals: its hundredfold is a whole number, within a
// billionth. Not-a-number and infinities do not.
bool hasAtMostTwoDecimals(double value);

// The stock items and movements on the backend. Every call gives a result and never throws for
// data errors.
class InventoryRepository {
public:
    virtual ~InventoryRepository() = default;

    virtual QCoro::Task<Result<Paged<StockItem>>> listItems(StockFilter filter, PageRequest page) = 0;
    virtual QCoro::Task<Result<StockItem>> getItem(QString id) = 0;
    virtual QCoro::Task<Result<StockItem>> createItem(StockItemDetails details) = 0;
    virtual QCoro::Task<Result<StockItem>> updateItem(QString id, StockItemDetails details) = 0;
    virtual QCoro::Task<Result<Unit>> deleteItem(QString id) = 0;
    // Gives the item after the movement.
    virtual QCoro::Task<Result<StockItem>> recordMovement(QString itemId, MovementInput input) = 0;
    virtual QCoro::Task<Result<Paged<StockMovement>>> listMovements(QString itemId, PageRequest page) = 0;
};

class ListStockItems {
public:
    explicit ListStockItems(std::shared_ptr<InventoryRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<StockItem>>> operator()(StockFilter filter, PageRequest page) const
    {
        return m_repository->listItems(std::move(filter), page);
    }

private:
    std::shared_ptr<InventoryRepository> m_repository;
};

class GetStockItem {
public:
    explicit GetStockItem(std::shared_ptr<InventoryRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<StockItem>> operator()(QString id) const { return m_repository->getItem(std::move(id)); }

private:
    std::shared_ptr<InventoryRepository> m_repository;
};

// Creates an item (no id) or updates one, after the item rules.
class SaveStockItem {
public:
    explicit SaveStockItem(std::shared_ptr<InventoryRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<StockItem>> operator()(StockItemDetails details, std::optional<QString> id = std::nullopt) const;

private:
    std::shared_ptr<InventoryRepository> m_repository;
};

class DeleteStockItem {
public:
    explicit DeleteStockItem(std::shared_ptr<InventoryRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> operator()(QString id) const { return m_repository->deleteItem(std::move(id)); }

private:
    std::shared_ptr<InventoryRepository> m_repository;
};

// Records a movement after the movement rules, checked against the clock's present moment.
class RecordMovement {
public:
    RecordMovement(std::shared_ptr<InventoryRepository> repository, std::shared_ptr<const Clock> clock)
        : m_repository(std::move(repository)), m_clock(std::move(clock)) {}
    QCoro::Task<Result<StockItem>> operator()(QString itemId, MovementInput input) const;

private:
    std::shared_ptr<InventoryRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

class ListStockMovements {
public:
    explicit ListStockMovements(std::shared_ptr<InventoryRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<StockMovement>>> operator()(QString itemId, PageRequest page) const
    {
        return m_repository->listMovements(std::move(itemId), page);
    }

private:
    std::shared_ptr<InventoryRepository> m_repository;
};

// The keys of a stock item's fields in validation failures, the stock item sheet's fields.
namespace StockItemFields {
inline const QString venueId = QStringLiteral("venueId");
inline const QString name = QStringLiteral("name");
inline const QString category = QStringLiteral("category");
inline const QString unit = QStringLiteral("unit");
inline const QString reorderLevel = QStringLiteral("reorderLevel");
inline const QString notes = QStringLiteral("notes");
} // namespace StockItemFields

// The keys of a movement's fields in validation failures, the movement sheet's fields.
namespace MovementFields {
inline const QString type = QStringLiteral("type");
inline const QString quantity = QStringLiteral("quantity");
inline const QString occurredAt = QStringLiteral("occurredAt");
inline const QString note = QStringLiteral("note");
} // namespace MovementFields

} // namespace velmora

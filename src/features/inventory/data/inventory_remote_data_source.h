#pragma once

#include "core/paging.h"
#include "features/inventory/data/inventory_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <utility>

namespace velmora {

// The stock endpoints under "/inventory/items", every request signed in. Item ids go into paths
// as one percent-encoded segment. Answers are read strictly: a missing key or a value of the wrong
// type fails the whole answer (a page as a whole) with a ContractException.
class RestInventoryRemoteDataSource {
public:
    using ItemPage = std::pair<QList<StockItemModel>, PageMeta>;
    using MovementPage = std::pair<QList<StockMovementModel>, PageMeta>;

    explicit RestInventoryRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/inventory/items" with the filter's query, "page" and "per_page".
    QCoro::Task<ItemPage> list(ApiQuery query, PageRequest page) const;
    // GET "/inventory/items/{id}".
    QCoro::Task<StockItemModel> get(QString id) const;
    // POST "/inventory/items".
    QCoro::Task<StockItemModel> create(QJsonObject body) const;
    // PATCH "/inventory/items/{id}".
    QCoro::Task<StockItemModel> update(QString id, QJsonObject body) const;
    // DELETE "/inventory/items/{id}"; the answer is not read.
    QCoro::Task<void> del(QString id) const;
    // POST "/inventory/items/{id}/movements": the item after the movement.
    QCoro::Task<StockItemModel> recordMovement(QString id, QJsonObject body) const;
    // GET "/inventory/items/{id}/movements" with "page" and "per_page".
    QCoro::Task<MovementPage> movements(QString id, PageRequest page) const;

private:
    // The item object under "item" of a single answer's data.
    static StockItemModel item(const ApiResponse &response);

    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

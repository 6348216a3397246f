#pragma once

#include "features/inventory/data/inventory_mapper.h"
#include "features/inventory/data/inventory_remote_data_source.h"
#include "features/inventory/domain/inventory.h"

#include <memory>

namespace velmora {

// The stock repository over the REST data source: every request inside the network guard, every
// model mapped, the server's order and page meta kept as they come. It needs neither the
// organization context nor money.
class InventoryRepositoryImpl final : public InventoryRepository {
public:
    explicit InventoryRepositoryImpl(std::shared_ptr<const RestInventoryRemoteDataSource> remote,
                                     InventoryMapper mapper = {});

    QCoro::Task<Result<Paged<StockItem>>> listItems(StockFilter filter, PageRequest page) override;
    QCoro::Task<Result<StockItem>> getItem(QString id) override;
    QCoro::Task<Result<StockItem>> createItem(StockItemDetails details) override;
    QCoro::Task<Result<StockItem>> updateItem(QString id, StockItemDetails details) override;
    QCoro::Task<Result<Unit>> deleteItem(QString id) override;
    QCoro::Task<Result<StockItem>> recordMovement(QString itemId, MovementInput input) override;
    QCoro::Task<Result<Paged<StockMovement>>> listMovements(QString itemId, PageRequest page) override;

private:
    std::shared_ptr<const RestInventoryRemoteDataSource> m_remote;
    InventoryMapper m_mapper;
};

} // namespace velmora

#pragma once

// The stock repository and its use cases as providers. The repository is bound by the
// composition root (InventoryRepositoryImpl over RestInventoryRemoteDataSource on the one
// ApiClient); until then reading it raises the unbound error for "InventoryRepository". Each use
// case is made once and kept for the program's life.

#include "features/inventory/domain/inventory.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

extern const Provider<std::shared_ptr<InventoryRepository>> inventoryRepositoryProvider;

extern const Provider<ListStockItems> listStockItemsProvider;
extern const Provider<GetStockItem> getStockItemProvider;
extern const Provider<SaveStockItem> saveStockItemProvider;
extern const Provider<DeleteStockItem> deleteStockItemProvider;
// Checks movement dates against `clockProvider`.
extern const Provider<RecordMovement> recordMovementProvider;
extern const Provider<ListStockMovements> listStockMovementsProvider;

} // namespace velmora

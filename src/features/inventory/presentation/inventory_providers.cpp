/*
 * Wires up the stock use cases: each provider builds its use case from the repository provider,
 * and the one for movements takes a clock as well. The repository provider starts unbound, so it
 * has to be bound before the first use case is read.
 */
#include "features/inventory/presentation/inventory_providers.h"

#include "kit/di/kit_providers.h"

namespace velmora {

const Provider<std::shared_ptr<InventoryRepository>> inventoryRepositoryProvider{Unbound{"InventoryRepository"}};

const Provider<ListStockItems> listStockItemsProvider{
    [](Ref ref) { return ListStockItems(ref.watch(inventoryRepositoryProvider)); },
    {.name = "listStockItemsProvider"}};

const Provider<GetStockItem> getStockItemProvider{
    [](Ref ref) { return GetStockItem(ref.watch(inventoryRepositoryProvider)); }, {.name = "getStockItemProvider"}};

const Provider<SaveStockItem> saveStockItemProvider{
    [](Ref ref) { return SaveStockItem(ref.watch(inventoryRepositoryProvider)); },
    {.name = "saveStockItemProvider"}};

const Provider<DeleteStockItem> deleteStockItemProvider{
    [](Ref ref) { return DeleteStockItem(ref.watch(inventoryRepositoryProvider)); },
    {.name = "deleteStockItemProvider"}};

// The clock is handed in like the repository, so binding another clock in the container changes
// the time the movement checks work with.
const Provider<RecordMovement> recordMovementProvider{
    [](Ref ref) { return RecordMovement(ref.watch(inventoryRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "recordMovementProvider"}};

const Provider<ListStockMovements> listStockMovementsProvider{
    [](Ref ref) { return ListStockMovements(ref.watch(inventoryRepositoryProvider)); },
    {.name = "listStockMovementsProvider"}};

} // namespace velmora

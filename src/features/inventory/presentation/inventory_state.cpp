/*
 * Loads stock for the views and carries out their writes. Fetches go through use cases taken from
 * providers and watch their inputs, among them the operations revision. `InventoryActions` passes
 * each write to `execute` together with a step that bumps that same revision, which closes the
 * loop: a successful write makes the watching views load again. A failure stays in the
 * controller's state until `formOpened` clears it.
 */
#include "features/inventory/presentation/inventory_state.h"

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/inventory/presentation/inventory_providers.h"

namespace velmora {

bool stockLowOnlyFrom(const PageQuery &query)
{
    return query.flag(QStringLiteral("low"));
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<Result<Paged<StockItem>>> StockList::fetch(Ref ref, PageRequest request)
{
    // The value itself is not used; watching it is what makes the list reload after a write.
    ref.watch(operationsRevisionProvider);
    const QString search = ref.watch(stockSearchProvider);
    // Taken with `read`, unlike the inputs around it: a change of the use case alone does not
    // reload the list.
    const ListStockItems list = ref.read(listStockItemsProvider);
    StockFilter filter;
    filter.venueId = ref.watch(shownVenueIdProvider);
    filter.lowOnly = ref.watch(stockLowOnlyProvider);
    // An empty search leaves the filter's field untouched, so no search is asked for rather than
    // one for empty text.
    if (!search.isEmpty())
        filter.search = search;
    // The task is returned without being awaited, so this is an ordinary function and all the
    // inputs above are watched before the use case is called.
    return list(std::move(filter), request);
}

QCoro::Task<Result<Paged<StockMovement>>> MovementList::fetch(Ref ref, PageRequest request)
{
    ref.watch(operationsRevisionProvider);
    const ListStockMovements list = ref.read(listStockMovementsProvider);
    return list(m_itemId, request);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The step after every successful write: the stock views reload.
struct BumpOperations {
    Ref ref;
    // A template because the result is ignored: the same step follows a write that yields a
    // `StockItem` and a delete that yields a `Unit`.
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(operationsRevisionProvider.notifier()).bump();
    }
};

} // namespace

// Each write hands `run`/`execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression (an
// action lambda with its captures, as much as a value in braces), which releases the repository
// once too often.
QCoro::Task<Outcome<StockItem>> InventoryActions::save(StockItemDetails details, std::optional<QString> id)
{
    const SaveStockItem saveItem = ref().read(saveStockItemProvider);
    return execute([saveItem, details = std::move(details), id = std::move(id)] { return saveItem(details, id); },
                   BumpOperations{ref()});
}

QCoro::Task<Outcome<Unit>> InventoryActions::deleteItem(StockItem item)
{
    const DeleteStockItem deleteStock = ref().read(deleteStockItemProvider);
    // Only the id goes into the action; the other fields of the item play no part in the delete.
    return execute([deleteStock, id = item.id] { return deleteStock(id); }, BumpOperations{ref()});
}

QCoro::Task<Outcome<StockItem>> InventoryActions::record(StockItem item, MovementInput input)
{
    const RecordMovement recordMovement = ref().read(recordMovementProvider);
    return execute([recordMovement, id = item.id, input = std::move(input)] { return recordMovement(id, input); },
                   BumpOperations{ref()});
}

void InventoryActions::formOpened()
{
    const SubmitState current = state();
    // The state is set only when there is a failure to drop, so opening a form does not publish a
    // state that has not changed.
    if (current.failure)
        setState({current.busy, nullptr});
}

// ---------------------------------------------------------------------------------------------

namespace {

// Takes its arguments by value, so they live in the coroutine's frame until the page has arrived.
// The filter is a named local for the reason given above the writes, and only its venue is set:
// the page's search and Low choice do not narrow this list.
QCoro::Task<Result<Paged<StockItem>>> venueStockPage(ListStockItems list, QString venueId, PageRequest page)
{
    StockFilter filter;
    filter.venueId = venueId;
    Result<Paged<StockItem>> result = co_await list(std::move(filter), page);
    co_return result;
}

} // namespace

// Not a coroutine: the page reader is made outside any `co_await` expression (see above).
QCoro::Task<Result<QList<StockItem>>> readVenueStock(ListStockItems list, QString venueId)
{
    // Called once per page, so the lambda keeps its own use case and venue id and passes copies
    // on.
    PageFetch<StockItem> fetch = [list = std::move(list), venueId = std::move(venueId)](PageRequest page) {
        return venueStockPage(list, venueId, page);
    };
    // At 100 items a page, 250 items come as pages of 100, 100 and 50, while 2,350 items are cut
    // to the first 2,000.
    return allPages<StockItem>(std::move(fetch), PageCap::first(venueStockMaxPages));
}

// ---------------------------------------------------------------------------------------------

const NotifierProvider<SearchText> stockSearchProvider{{.name = "stockSearchProvider", .autoDispose = true}};

const QueryChoiceProvider<bool> stockLowOnlyProvider{&stockLowOnlyFrom, {.name = "stockLowOnlyProvider"}};

const AsyncNotifierProvider<StockList> stockListProvider{
    {.name = "stockListProvider", .autoDispose = true, .dependencies = {&stockLowOnlyProvider}}};

const FutureProviderFamily<StockItem, QString> stockItemProvider{
    [](Ref ref, QString id) -> QCoro::Task<StockItem> {
        // Watched before the first `co_await`, so the item is tied to the revision even while its
        // request is under way.
        ref.watch(operationsRevisionProvider);
        const GetStockItem get = ref.watch(getStockItemProvider);
        Result<StockItem> item = co_await get(id);
        // Turns a failed `Result` into a raised error, which is how listeners of the provider come
        // to see the failure.
        co_return valueOrRaise(std::move(item));
    },
    {.name = "stockItemProvider"}};

// Dropped when its last listener goes, unlike the single item and the venue stock, so loaded
// movement pages do not pile up per item.
const AsyncNotifierProviderFamily<MovementList, QString> movementListProvider{
    {.name = "movementListProvider", .autoDispose = true}};

const FutureProviderFamily<QList<StockItem>, QString> venueStockProvider{
    [](Ref ref, QString venueId) -> QCoro::Task<QList<StockItem>> {
        ref.watch(operationsRevisionProvider);
        const ListStockItems list = ref.watch(listStockItemsProvider);
        Result<QList<StockItem>> items = co_await readVenueStock(list, venueId);
        co_return valueOrRaise(std::move(items));
    },
    {.name = "venueStockProvider"}};

// One controller serves both sheets and the delete, so a failure left by one of them could reach
// the next form if `formOpened` did not clear it.
const NotifierProvider<InventoryActions> inventoryActionsProvider{
    {.name = "inventoryActionsProvider", .autoDispose = true}};

} // namespace velmora

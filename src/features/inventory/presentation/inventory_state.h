#pragma once

// The page state of stock: the inventory page's list with its search and its Low choice, one
// item, an item's movements, all the stock of a venue (also read by the events' stock-use form),
// and the one write controller. Every successful write bumps the operations revision, which all
// of these watch, so every stock view reloads after it.

#include "shared/state/page_query.h"
#include "features/inventory/domain/inventory.h"
#include "platform/state/providers.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// ---------------------------------------------------------------------------------------------
// The inventory page. The stock list follows the shell's selected venue (`shownVenueIdProvider`:
// the venue shown before while the venue list reloads or has failed; none when the organization
// has no venue).

// The Low tab: "low" exactly "1" in the page's address (the dashboard links to
// "/inventory?low=1"); anything else, or nothing, is "All stock". The tabs set it without changing
// the address; a new address starts it again.
bool stockLowOnlyFrom(const PageQuery &query);

// The stock of the selected venue, 30 items a page, filtered by the search text and the Low
// choice; rebuilt from page 1 when any of them or the operations revision changes.
class StockList final : public PagedList<StockItem> {
protected:
    QCoro::Task<Result<Paged<StockItem>>> fetch(Ref ref, PageRequest request) override;
};

// The movements of one item, newest first as the server gives them, 30 a page.
class MovementList final : public PagedList<StockMovement> {
public:
    explicit MovementList(QString itemId) : m_itemId(std::move(itemId)) {}
    const QString &itemId() const { return m_itemId; }

protected:
    QCoro::Task<Result<Paged<StockMovement>>> fetch(Ref ref, PageRequest request) override;

private:
    QString m_itemId;
};

// Every write of stock, one at a time. After a successful write the operations revision is
// bumped before the busy flag falls; a failed write keeps its failure for the form to show.
class InventoryActions final : public SubmitController {
public:
    // Creates (no id) or updates an item; the outcome with the saved item.
    QCoro::Task<Outcome<StockItem>> save(StockItemDetails details, std::optional<QString> id);
    // Deletes the item.
    QCoro::Task<Outcome<Unit>> deleteItem(StockItem item);
    // Records a movement on the item; the outcome with the item after it.
    QCoro::Task<Outcome<StockItem>> record(StockItem item, MovementInput input);

    // A form sheet opened: the failure of an earlier write belongs to the form that made it and
    // must not show as the banner of this one. A write still running keeps its busy state.
    void formOpened();
};

// At most this many pages of `allPagesPageSize` items are read for one venue's stock.
inline constexpr int venueStockMaxPages = 20;
inline constexpr int venueStockMaxItems = venueStockMaxPages * allPagesPageSize;

// Every stock item of a venue in the server's order, read page by page (100 a page, one request
// after another) up to `venueStockMaxPages` pages: a longer list yields its first
// `venueStockMaxItems` items. A failed page fails the whole read.
QCoro::Task<Result<QList<StockItem>>> readVenueStock(ListStockItems list, QString venueId);

// The search text of the inventory page, trimmed.
extern const NotifierProvider<SearchText> stockSearchProvider;
extern const QueryChoiceProvider<bool> stockLowOnlyProvider;
extern const AsyncNotifierProvider<StockList> stockListProvider;
// One item by id; kept after its last listener goes, reloaded on the next operations revision.
extern const FutureProviderFamily<StockItem, QString> stockItemProvider;
// The movements of an item by its id.
extern const AsyncNotifierProviderFamily<MovementList, QString> movementListProvider;
// All the stock of a venue by its id (`readVenueStock`); kept per venue until the next operations
// revision, so a form opened again for the same venue asks nothing again.
extern const FutureProviderFamily<QList<StockItem>, QString> venueStockProvider;
extern const NotifierProvider<InventoryActions> inventoryActionsProvider;

} // namespace velmora

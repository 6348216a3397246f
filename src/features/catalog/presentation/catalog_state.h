#pragma once

// The catalog's page state: one venue's items of one kind as a paged list (the catalog page), every
// item of a venue that a package can bundle (the package components picker), and the one
// controller through which the item form saves, deletes and re-photographs items.
//
// Both caches hold amounts, so both watch `currencyRevisionProvider`: a change of the
// organization's currency reloads them, and no amount read in the old currency meets the new one.
// After every successful write the editor reloads every catalog list and every components list;
// it bumps no revision.

#include "features/catalog/domain/catalog_use_cases.h"
#include "platform/state/providers.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Which list a catalog page shows: a kind of a venue, with a search (empty for none).
struct CatalogListArgs {
    CatalogKind kind = CatalogKind::food;
    QString search;
    QString venueId;

    friend bool operator==(const CatalogListArgs &, const CatalogListArgs &) = default;
};

inline size_t qHash(const CatalogListArgs &args, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(args.kind), args.search, args.venueId);
}

// One venue's items of one kind, active and inactive, 30 a page; the search is sent only when it
// is not empty.
class CatalogList final : public PagedList<CatalogItem> {
public:
    explicit CatalogList(CatalogListArgs args) : m_args(std::move(args)) {}
    const CatalogListArgs &args() const { return m_args; }

protected:
    QCoro::Task<Result<Paged<CatalogItem>>> fetch(Ref ref, PageRequest request) override;

private:
    CatalogListArgs m_args;
};

// The catalog page's list: the items of the kind `catalogKindProvider` holds in the venue the
// shell shows, searched by `catalogSearchProvider`; none while no venue is shown.
class CatalogPageList final : public PagedList<CatalogItem> {
protected:
    QCoro::Task<Result<Paged<CatalogItem>>> fetch(Ref ref, PageRequest request) override;
};

// The kinds a package can bundle, in the order the components list shows them.
const QList<CatalogKind> &catalogComponentKinds();

// Every item of a venue that a package can bundle: food, drinks, services and equipment (never
// packages), active and inactive, each kind read whole with `allPages` (100 a page; a kind too long
// for a picker fails with "LIST_TOO_LONG" rather than show a part). The four kinds load at the same
// time; once all have ended, their items follow one another in that kind order, or the read fails
// with the failure of the first kind in that order whose load failed.
QCoro::Task<Result<QList<CatalogItem>>> readCatalogComponents(ListCatalogItems list, QString venueId);

// Every catalog write, one at a time (a second while one runs is not run). After
// a successful write, before the busy flag falls, every catalog list and every components list
// reloads. A failure stays in the state for the form to show and reloads nothing.
class CatalogEditor final : public SubmitController {
public:
    // Creates the item in `venueId` (no id) or updates it; the outcome with the saved item.
    QCoro::Task<Outcome<CatalogItem>> save(CatalogItemDetails details, std::optional<QString> id,
                                      QString venueId);
    // Deletes the item.
    QCoro::Task<Outcome<Unit>> deleteItem(CatalogItem item);
    // Saves the item's photos in the gallery's order; the outcome with the saved item.
    QCoro::Task<Outcome<CatalogItem>> setImages(CatalogItem item, QList<MediaItem> images);

private:
    void refresh();
};

// Per (kind, search, venue); released when no view listens.
extern const AsyncNotifierProviderFamily<CatalogList, CatalogListArgs> catalogListProvider;
// The catalog page's kind (food first) and search; both start again with the page.
extern const NotifierProvider<Choice<CatalogKind>> catalogKindProvider;
extern const NotifierProvider<SearchText> catalogSearchProvider;
// Released when no view listens.
extern const AsyncNotifierProvider<CatalogPageList> catalogPageListProvider;
// Per venue id; kept until the editor invalidates it (or the currency changes).
extern const FutureProviderFamily<QList<CatalogItem>, QString> catalogComponentsProvider;
// Released when no view listens; a write in flight keeps it until the write ends.
extern const NotifierProvider<CatalogEditor> catalogEditorProvider;

} // namespace velmora

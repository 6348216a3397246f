/*
 * Reads catalog items as paged lists and as one joined list of bundle components, and writes them
 * through an editor. Both paged lists end in the same page request and differ only in where the
 * kind, search and venue come from. The components read starts one full read per kind and joins
 * the results in kind order. The editor runs each write through `execute` and hands it a step that
 * invalidates the list and components providers, so what they cached before the write is read
 * again.
 */
#include "features/catalog/presentation/catalog_state.h"

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/catalog/presentation/catalog_providers.h"
#include "platform/async/when_all.h"

#include <vector>

namespace velmora {

namespace {

QCoro::Task<Result<Paged<CatalogItem>>> fetchCatalogPage(Ref ref, const CatalogListArgs &args, PageRequest request)
{
    ref.watch(currencyRevisionProvider);
    // Read, not watched: the use case serves this one request, and the list's reloads hang on the
    // currency and on what the calling `fetch` watches.
    const ListCatalogItems list = ref.read(listCatalogItemsProvider);
    std::optional<QString> search;
    if (!args.search.isEmpty())
        search = args.search;
    return list.call(args.venueId, args.kind, request, false, std::move(search));
}

QCoro::Task<Result<Paged<CatalogItem>>> noCatalogPage()
{
    co_return Ok{Paged<CatalogItem>{}};
}

} // namespace

QCoro::Task<Result<Paged<CatalogItem>>> CatalogList::fetch(Ref ref, PageRequest request)
{
    return fetchCatalogPage(ref, m_args, request);
}

QCoro::Task<Result<Paged<CatalogItem>>> CatalogPageList::fetch(Ref ref, PageRequest request)
{
    // Kind and search are watched before the venue is checked, so the list depends on them with or
    // without a venue. The empty venue id is a placeholder, filled in once a venue is known.
    CatalogListArgs args{ref.watch(catalogKindProvider), ref.watch(catalogSearchProvider), QString()};
    const std::optional<QString> venueId = ref.watch(shownVenueIdProvider);
    if (!venueId) {
        // This branch skips `fetchCatalogPage`, which holds the currency watch, so the watch is
        // set here to keep the dependencies the same in both branches.
        ref.watch(currencyRevisionProvider);
        return noCatalogPage();
    }
    args.venueId = *venueId;
    return fetchCatalogPage(ref, args, request);
}

// ---------------------------------------------------------------------------------------------

const QList<CatalogKind> &catalogComponentKinds()
{
    // This order fixes both the order of the joined items and which failure wins, so moving an
    // entry changes what `readCatalogComponents` returns. The list is built on the first call and
    // shared after that.
    static const QList<CatalogKind> kinds{CatalogKind::food, CatalogKind::drinks, CatalogKind::services,
                                          CatalogKind::equipment};
    return kinds;
}

namespace {

// Every page of one kind. Not a coroutine: the page reader is made outside any `co_await`
// expression (GCC 12 destroys a capturing lambda made inside one twice).
QCoro::Task<Result<QList<CatalogItem>>> readComponentKind(ListCatalogItems list, QString venueId, CatalogKind kind)
{
    // Captures by value, since later pages are fetched after this function has returned. Each page
    // is asked for with the same venue and kind.
    PageFetch<CatalogItem> fetch = [list = std::move(list), venueId = std::move(venueId), kind](PageRequest page) {
        return list.call(venueId, kind, page);
    };
    return allPages<CatalogItem>(std::move(fetch), PageCap::whole());
}

// Goes through the results in the order the loads were started, which is the kind order. If food
// loads but drinks and equipment both fail, the drinks failure is returned and the food items are
// dropped.
QCoro::Task<Result<QList<CatalogItem>>> joinComponentKinds(QCoro::Task<QList<Result<QList<CatalogItem>>>> loads)
{
    const QList<Result<QList<CatalogItem>>> kinds = co_await std::move(loads);
    QList<CatalogItem> items;
    for (const Result<QList<CatalogItem>> &kind : kinds) {
        if (kind.isErr())
            co_return Err{kind.failure()};
        items.append(kind.value());
    }
    co_return Ok{std::move(items)};
}

} // namespace

QCoro::Task<Result<QList<CatalogItem>>> readCatalogComponents(ListCatalogItems list, QString venueId)
{
    // Started together: each task runs from here on, and `whenAll` only waits for the four.
    std::vector<QCoro::Task<Result<QList<CatalogItem>>>> loads;
    // `list` and `venueId` are copied into each call, not moved, because the next kind needs them
    // too.
    for (CatalogKind kind : catalogComponentKinds())
        loads.push_back(readComponentKind(list, venueId, kind));
    return joinComponentKinds(whenAll(std::move(loads)));
}

// ---------------------------------------------------------------------------------------------

void CatalogEditor::refresh()
{
    // The two families are invalidated whole, without an argument, so the editor need not know
    // which venues, kinds or searches are cached.
    const Ref current = ref();
    current.invalidate(catalogListProvider);
    current.invalidate(catalogPageListProvider);
    current.invalidate(catalogComponentsProvider);
}

// Each action and step is a named local: GCC 12 destroys a lambda made inside a `co_await`
// expression twice.
QCoro::Task<Outcome<CatalogItem>> CatalogEditor::save(CatalogItemDetails details, std::optional<QString> id,
                                                            QString venueId)
{
    const SaveCatalogItem saveItem = ref().read(saveCatalogItemProvider);
    // The action holds copies of its input and not `this`; only the step, which calls `refresh`,
    // reaches back into the editor.
    auto action = [saveItem, details, id, venueId] { return saveItem.call(details, id, venueId); };
    auto step = [this](const CatalogItem &) { refresh(); };
    Outcome<CatalogItem> saved = co_await execute(std::move(action), std::move(step));
    co_return saved;
}

QCoro::Task<Outcome<Unit>> CatalogEditor::deleteItem(CatalogItem item)
{
    const DeleteCatalogItem deleteCatalogItem = ref().read(deleteCatalogItemProvider);
    // Only the id is taken from the item; its other fields play no part in the delete.
    auto action = [deleteCatalogItem, id = item.id] { return deleteCatalogItem.call(id); };
    auto step = [this](const Unit &) { refresh(); };
    Outcome<Unit> deleted = co_await execute(std::move(action), std::move(step));
    co_return deleted;
}

QCoro::Task<Outcome<CatalogItem>> CatalogEditor::setImages(CatalogItem item, QList<MediaItem> images)
{
    const UpdateCatalogImages update = ref().read(updateCatalogImagesProvider);
    // Takes just the id from `item`, so changes made to its other fields are not written by this
    // call.
    auto action = [update, id = item.id, images] { return update.call(id, images); };
    auto step = [this](const CatalogItem &) { refresh(); };
    Outcome<CatalogItem> written = co_await execute(std::move(action), std::move(step));
    co_return written;
}

// ---------------------------------------------------------------------------------------------

const AsyncNotifierProviderFamily<CatalogList, CatalogListArgs> catalogListProvider{
    {.name = "catalogListProvider", .autoDispose = true}};

// Needs a factory, unlike the search below, because `Choice` is given its starting value in the
// constructor.
const NotifierProvider<Choice<CatalogKind>> catalogKindProvider{
    [] { return std::make_unique<Choice<CatalogKind>>(CatalogKind::food); },
    {.name = "catalogKindProvider", .autoDispose = true}};
const NotifierProvider<SearchText> catalogSearchProvider{{.name = "catalogSearchProvider", .autoDispose = true}};
const AsyncNotifierProvider<CatalogPageList> catalogPageListProvider{
    {.name = "catalogPageListProvider", .autoDispose = true}};

const FutureProviderFamily<QList<CatalogItem>, QString> catalogComponentsProvider{
    [](Ref ref, QString venueId) -> QCoro::Task<QList<CatalogItem>> {
        // Both dependencies are registered before the first suspension, so they already hold while
        // the read is running.
        ref.watch(currencyRevisionProvider);
        const ListCatalogItems list = ref.watch(listCatalogItemsProvider);
        Result<QList<CatalogItem>> items = co_await readCatalogComponents(list, venueId);
        // The future yields a plain list, so a failed `Result` cannot be returned as a value and
        // has to leave as a raised error.
        co_return valueOrRaise(std::move(items));
    },
    {.name = "catalogComponentsProvider"}};

const NotifierProvider<CatalogEditor> catalogEditorProvider{{.name = "catalogEditorProvider", .autoDispose = true}};

} // namespace velmora

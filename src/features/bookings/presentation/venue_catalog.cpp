/*
 * Loads a venue's catalog by starting one paged read per kind, then joining the answers into a
 * map. The provider passes its key to `readVenueCatalog`, which decodes the kept ids and the space
 * and starts the reads. `joinVenueCatalogKinds` waits for them and filters the items. Answers
 * carry no kind of their own, so both steps rely on the order of `venueCatalogKinds()`.
 */
#include "features/bookings/presentation/venue_catalog.h"

#include "features/catalog/presentation/catalog_providers.h"
#include "platform/async/when_all.h"
#include "shared/state/revision.h"

#include <QSet>

#include <vector>

namespace velmora {

// The list is a function-local static, so the returned reference stays valid between calls.
const QList<CatalogKind> &venueCatalogKinds()
{
    static const QList<CatalogKind> kinds{CatalogKind::food, CatalogKind::drinks, CatalogKind::services,
                                          CatalogKind::packages, CatalogKind::equipment};
    return kinds;
}

namespace {

constexpr int venueCatalogMaxPages = 20;

// Every page of one kind. Not a coroutine: the page reader is made outside any `co_await`
// expression (GCC 12 destroys a capturing lambda made inside one twice).
QCoro::Task<Result<QList<CatalogItem>>> readVenueCatalogKind(ListCatalogItems list, QString venueId, CatalogKind kind,
                                                             std::optional<QString> space, bool activeOnly)
{
    // The reader owns its captures because it is called again for each page, after this function
    // has returned.
    PageFetch<CatalogItem> fetch = [list = std::move(list), venueId = std::move(venueId), kind,
                                    space = std::move(space), activeOnly](PageRequest page) {
        return list.call(venueId, kind, page, activeOnly, std::nullopt, space);
    };
    return allPages<CatalogItem>(std::move(fetch), PageCap::first(venueCatalogMaxPages));
}

QCoro::Task<Result<VenueCatalog>> joinVenueCatalogKinds(QCoro::Task<QList<Result<QList<CatalogItem>>>> loads,
                                                        QSet<QString> keep)
{
    const QList<Result<QList<CatalogItem>>> kinds = co_await std::move(loads);
    VenueCatalog catalog;
    // Position is the only link between an answer and its kind: `kinds[1]` is stored under drinks
    // because drinks was the second read started.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (kinds[i].isErr())
            co_return Err{kinds[i].failure()};
        QList<CatalogItem> items;
        // With "a" in `keep`, an inactive item "a" stays and an inactive "b" is dropped.
        for (const CatalogItem &item : kinds[i].value())
            if (item.details.isActive || keep.contains(item.id))
                items << item;
        catalog.insert(venueCatalogKinds()[i], std::move(items));
    }
    co_return Ok{std::move(catalog)};
}

} // namespace

QCoro::Task<Result<VenueCatalog>> readVenueCatalog(ListCatalogItems list, VenueCatalogKey key)
{
    // Empty parts are skipped, so "a,,b" gives two ids and an empty string gives an empty set,
    // which makes the reads below ask for active items only.
    QSet<QString> keep;
    for (const QString &id : key.keep.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keep.insert(id);
    const std::optional<QString> space = key.space.isEmpty() ? std::nullopt : std::optional<QString>(key.space);
    // Started together: each task runs from here on, and `whenAll` only waits for the five.
    std::vector<QCoro::Task<Result<QList<CatalogItem>>>> loads;
    // `keep.isEmpty()` has to be read here, before the set is moved into the join.
    for (CatalogKind kind : venueCatalogKinds())
        loads.push_back(readVenueCatalogKind(list, key.venueId, kind, space, keep.isEmpty()));
    return joinVenueCatalogKinds(whenAll(std::move(loads)), std::move(keep));
}

QHash<QString, CatalogItem> catalogItemsById(const VenueCatalog &catalog)
{
    QHash<QString, CatalogItem> byId;
    // If an id occurs twice, the item inserted last replaces the earlier one.
    for (const QList<CatalogItem> &items : catalog)
        for (const CatalogItem &item : items)
            byId.insert(item.id, item);
    return byId;
}

const FutureProviderFamily<VenueCatalog, VenueCatalogKey> venueCatalogProvider{
    [](Ref ref, VenueCatalogKey key) -> QCoro::Task<VenueCatalog> {
        ref.watch(venuesRevisionProvider);
        const ListCatalogItems list = ref.watch(listCatalogItemsProvider);
        Result<VenueCatalog> catalog = co_await readVenueCatalog(list, std::move(key));
        co_return valueOrRaise(std::move(catalog));
    },
    {.name = "venueCatalogProvider", .autoDispose = true}};

} // namespace velmora

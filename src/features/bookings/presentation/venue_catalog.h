#pragma once

// A venue's catalog as a booking sees it: every kind, every page, for the space chosen (or the
// whole venue before one is), with the items a booking already holds kept even when they are no
// longer offered. Free of the editor, so the public booking flow reads the same catalog.

#include "features/catalog/domain/catalog_use_cases.h"
#include "platform/state/providers.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>

namespace velmora {

// The items on offer, by kind, each kind in the server's order.
using VenueCatalog = QMap<CatalogKind, QList<CatalogItem>>;

// Which catalog: the ids to keep although inactive (joined by ","; empty for none), the space's
// id (empty before one is chosen) and the venue.
struct VenueCatalogKey {
    QString keep;
    QString space;
    QString venueId;

    friend bool operator==(const VenueCatalogKey &, const VenueCatalogKey &) = default;
};

inline size_t qHash(const VenueCatalogKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.keep, key.space, key.venueId);
}

// The kinds in the order a booking shows them: food, drinks, services, packages, equipment.
const QList<CatalogKind> &venueCatalogKinds();

// Reads the five kinds at once, each through every page (100 a page, at most 20 pages), filtered
// by the space when one is given and to active items when nothing is to be kept. Once all have
// answered, the first failing kind (in the order above) fails the whole; otherwise each kind
// keeps its items but those inactive and not kept. The answer holds all five kinds.
QCoro::Task<Result<VenueCatalog>> readVenueCatalog(ListCatalogItems list, VenueCatalogKey key);

// Every item of every kind, by id.
QHash<QString, CatalogItem> catalogItemsById(const VenueCatalog &catalog);

// Per key; kept while watched, released when nothing watches it, fetched again when invalidated
// and on every venues revision (a venue written, the language switched: the items' names are the
// server's, in the request's language).
extern const FutureProviderFamily<VenueCatalog, VenueCatalogKey> venueCatalogProvider;

} // namespace velmora

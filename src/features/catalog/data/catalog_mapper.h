#pragma once

#include "core/money.h"
#include "features/catalog/data/catalog_models.h"
#include "features/catalog/domain/catalog.h"

#include <QJsonObject>

#include <optional>

namespace velmora {

// Between the catalog wire model and the records, both ways. Constant and stateless; the caller
// gives the currency that amounts are read in (the organization's).
class CatalogMapper {
public:
    // Every amount (price, extras, hall prices and their extras, cost) from major units into
    // `currency`; one that Money cannot hold throws the readers' ContractException (inside the
    // repository's guard, a failure). The specifics follow the kind: a service without a provider is in-house,
    // equipment without a quantity has 0; values the kind does not use are dropped. The details
    // carry no cost access, and the venue id stays behind.
    CatalogItem toDomain(const CatalogItemModel &model, const Currency &currency) const;

    // The create body (with `venueId`) or the update body (without). `price` is the lowest hall
    // price (the item's own price without hall prices); each extra's `price` its lowest over the
    // halls that price it (its own without any); "cost" and "supplier" only with cost access; on
    // update a cleared description, supplier, cost or guest range is sent as an empty text, on
    // create it is left out. Texts are trimmed, included lines without blank ones.
    QJsonObject detailsToJson(const CatalogItemDetails &details,
                              const std::optional<QString> &venueId = std::nullopt) const;
};

} // namespace velmora

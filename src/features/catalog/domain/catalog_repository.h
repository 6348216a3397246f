#pragma once

#include "core/paging.h"
#include "core/result.h"
#include "features/catalog/domain/catalog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The catalog items on the backend. Every call gives a result and never throws for data errors.
class CatalogRepository {
public:
    virtual ~CatalogRepository() = default;

    // One page of a venue's items of one kind, in the server's order. `activeOnly` leaves out
    // inactive items; `search` matches names; `spaceId` keeps the items offered in that hall or
    // combined space.
    virtual QCoro::Task<Result<Paged<CatalogItem>>> listItems(QString venueId, CatalogKind kind, PageRequest page,
                                                              bool activeOnly, std::optional<QString> search,
                                                              std::optional<QString> spaceId) = 0;
    virtual QCoro::Task<Result<CatalogItem>> createItem(QString venueId, CatalogItemDetails details) = 0;
    virtual QCoro::Task<Result<CatalogItem>> updateItem(QString id, CatalogItemDetails details) = 0;
    virtual QCoro::Task<Result<Unit>> deleteItem(QString id) = 0;
    // Replaces the item's photos by the uploaded ones of `mediaIds`, in that order.
    virtual QCoro::Task<Result<CatalogItem>> setImages(QString id, QStringList mediaIds) = 0;
};

} // namespace velmora

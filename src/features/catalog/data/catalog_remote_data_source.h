#pragma once

#include "core/paging.h"
#include "features/catalog/data/catalog_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>
#include <utility>

namespace velmora {

// The endpoints under "/catalog-items", every request signed in. Item ids go into paths as one
// percent-encoded segment. A list skips the items this client cannot show (see
// `CatalogItemModel::fromJson`) and keeps the server's page meta; any value of the wrong type fails
// the whole answer with the readers' ContractException.
class RestCatalogRemoteDataSource {
public:
    using ItemPage = std::pair<QList<CatalogItemModel>, PageMeta>;

    explicit RestCatalogRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/catalog-items" with "venue_id", "space_id", "kind", "search", "is_active" (only "true",
    // only when `activeOnly`), "page" and "per_page"; absent values are left out. The items under
    // "catalog_items".
    QCoro::Task<ItemPage> list(QString venueId, CatalogKind kind, PageRequest page, bool activeOnly,
                               std::optional<QString> search, std::optional<QString> spaceId) const;
    // POST "/catalog-items": the saved item under "catalog_item".
    QCoro::Task<CatalogItemModel> create(QJsonObject body) const;
    // PATCH "/catalog-items/{id}" with the update body or the images body {"media_ids"}.
    QCoro::Task<CatalogItemModel> update(QString id, QJsonObject body) const;
    // DELETE "/catalog-items/{id}"; the answer is not read.
    QCoro::Task<void> remove(QString id) const;

    // The message of a saved item that reads as nothing.
    static const QString unknownSavedItem;

private:
    // The item under "catalog_item" of a write's answer; ContractException `unknownSavedItem` when
    // it holds a value this client does not know.
    static CatalogItemModel saved(const ApiResponse &response);

    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora

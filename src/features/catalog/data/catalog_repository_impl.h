#pragma once

#include "features/catalog/data/catalog_mapper.h"
#include "features/catalog/data/catalog_remote_data_source.h"
#include "features/catalog/domain/catalog_repository.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The catalog repository over the REST data source. Every operation runs whole inside the network
// guard: the body is written, the request sent, the answer read and mapped there. Amounts are read
// in the currency the organization context holds when the answer arrives; without one (nobody
// signed in) the operation fails with "No organization currency: not signed in.".
class CatalogRepositoryImpl final : public CatalogRepository {
public:
    CatalogRepositoryImpl(std::shared_ptr<const RestCatalogRemoteDataSource> remote,
                          std::shared_ptr<const OrganizationContext> context, CatalogMapper mapper = {});

    QCoro::Task<Result<Paged<CatalogItem>>> listItems(QString venueId, CatalogKind kind, PageRequest page,
                                                      bool activeOnly, std::optional<QString> search,
                                                      std::optional<QString> spaceId) override;
    QCoro::Task<Result<CatalogItem>> createItem(QString venueId, CatalogItemDetails details) override;
    QCoro::Task<Result<CatalogItem>> updateItem(QString id, CatalogItemDetails details) override;
    QCoro::Task<Result<Unit>> deleteItem(QString id) override;
    QCoro::Task<Result<CatalogItem>> setImages(QString id, QStringList mediaIds) override;

    // What the operations share; the coroutines hold a copy, so the repository may go first.
    struct Parts {
        std::shared_ptr<const RestCatalogRemoteDataSource> remote;
        std::shared_ptr<const OrganizationContext> context;
        CatalogMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora

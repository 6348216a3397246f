#pragma once

// The catalog repository and the catalog use cases as providers. The repository is bound by the
// composition root (CatalogRepositoryImpl over one RestCatalogRemoteDataSource on the program's
// ApiClient, the organization context and CatalogMapper); until then reading it raises the unbound
// error for "CatalogRepository". Each use case is made over the repository on first use and kept.
// Bookings list a venue's items through `listCatalogItemsProvider` too.

#include "features/catalog/domain/catalog_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

extern const Provider<std::shared_ptr<CatalogRepository>> catalogRepositoryProvider;

extern const Provider<ListCatalogItems> listCatalogItemsProvider;
extern const Provider<SaveCatalogItem> saveCatalogItemProvider;
extern const Provider<DeleteCatalogItem> deleteCatalogItemProvider;
extern const Provider<UpdateCatalogImages> updateCatalogImagesProvider;

} // namespace velmora

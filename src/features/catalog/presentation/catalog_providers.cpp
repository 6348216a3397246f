/*
 * Puts the catalog use cases over one shared repository: each use case provider watches the
 * repository provider, so binding another repository makes the use cases anew over it.
 */
#include "features/catalog/presentation/catalog_providers.h"

namespace velmora {

// Holds no default, so a use case read before the binding fails with an error instead of getting a
// null pointer.
const Provider<std::shared_ptr<CatalogRepository>> catalogRepositoryProvider{Unbound{"CatalogRepository"}};

const Provider<ListCatalogItems> listCatalogItemsProvider{
    [](Ref ref) { return ListCatalogItems(ref.watch(catalogRepositoryProvider)); },
    {.name = "listCatalogItemsProvider"}};

const Provider<SaveCatalogItem> saveCatalogItemProvider{
    [](Ref ref) { return SaveCatalogItem(ref.watch(catalogRepositoryProvider)); },
    {.name = "saveCatalogItemProvider"}};

const Provider<DeleteCatalogItem> deleteCatalogItemProvider{
    [](Ref ref) { return DeleteCatalogItem(ref.watch(catalogRepositoryProvider)); },
    {.name = "deleteCatalogItemProvider"}};

const Provider<UpdateCatalogImages> updateCatalogImagesProvider{
    [](Ref ref) { return UpdateCatalogImages(ref.watch(catalogRepositoryProvider)); },
    {.name = "updateCatalogImagesProvider"}};

} // namespace velmora

/*
 * Turns the saving of an item, or of its photos, into at most one repository call, made after the
 * local check has passed; the repository's result goes back to the caller unchanged.
 */
#include "features/catalog/domain/catalog_use_cases.h"

namespace velmora {

QCoro::Task<Result<CatalogItem>> SaveCatalogItem::call(CatalogItemDetails details, std::optional<QString> id,
                                                       QString venueId) const
{
    if (ValidationFailurePtr failure = details.validate())
        co_return Err{failure};
    if (!id) {
        Result<CatalogItem> created = co_await m_repository->createItem(std::move(venueId), std::move(details));
        co_return created;
    }
    // The venue id plays no part here: an existing item is addressed by its own id.
    Result<CatalogItem> updated = co_await m_repository->updateItem(*id, std::move(details));
    co_return updated;
}

QCoro::Task<Result<CatalogItem>> UpdateCatalogImages::call(QString itemId, QList<MediaItem> images) const
{
    Result<QStringList> ids = galleryMediaIds(images, catalogMaxPhotos);
    if (ids.isErr())
        co_return Err{ids.failure()};
    Result<CatalogItem> saved = co_await m_repository->setImages(std::move(itemId), std::move(ids).value());
    co_return saved;
}

} // namespace velmora

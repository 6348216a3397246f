#pragma once

// The catalog's operations, one class per operation. Those that write check their input first and
// give a validation failure without a request.

#include "core/media_item.h"
#include "features/catalog/domain/catalog_repository.h"

#include <memory>
#include <optional>

namespace velmora {

// A page of a venue's items of one kind. Bookings pass `activeOnly` and a space; the catalog page
// passes only a search.
class ListCatalogItems {
public:
    explicit ListCatalogItems(std::shared_ptr<CatalogRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<CatalogItem>>> call(QString venueId, CatalogKind kind, PageRequest page,
                                                 bool activeOnly = false, std::optional<QString> search = std::nullopt,
                                                 std::optional<QString> spaceId = std::nullopt) const
    {
        return m_repository->listItems(std::move(venueId), kind, page, activeOnly, std::move(search),
                                       std::move(spaceId));
    }

private:
    std::shared_ptr<CatalogRepository> m_repository;
};

// Creates an item in the venue (no id) or updates one, after `CatalogItemDetails::validate`.
class SaveCatalogItem {
public:
    explicit SaveCatalogItem(std::shared_ptr<CatalogRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CatalogItem>> call(CatalogItemDetails details, std::optional<QString> id, QString venueId) const;

private:
    std::shared_ptr<CatalogRepository> m_repository;
};

class DeleteCatalogItem {
public:
    explicit DeleteCatalogItem(std::shared_ptr<CatalogRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString id) const { return m_repository->deleteItem(std::move(id)); }

private:
    std::shared_ptr<CatalogRepository> m_repository;
};

// Sets an item's photos in the gallery's order; more than `catalogMaxPhotos` is refused
// ("mediaIds", tooMany) without a request.
class UpdateCatalogImages {
public:
    explicit UpdateCatalogImages(std::shared_ptr<CatalogRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CatalogItem>> call(QString itemId, QList<MediaItem> images) const;

private:
    std::shared_ptr<CatalogRepository> m_repository;
};

} // namespace velmora

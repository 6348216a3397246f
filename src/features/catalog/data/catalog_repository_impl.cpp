/*
 * Carries out the catalog operations by joining the data source, the mapper and the organization's
 * currency. Each public method copies the shared parts into a coroutine and passes its task to the
 * guard, which turns a thrown error into a failed result. A save goes from details to a JSON body,
 * through the request, and back from the answered model to a domain item. Create, update and the
 * image change all meet in one function that sends the body and maps the answer.
 */
#include "features/catalog/data/catalog_repository_impl.h"

#include "network/guard.h"

#include <QJsonArray>

namespace velmora {

using Parts = CatalogRepositoryImpl::Parts;

namespace {

// Parameters are taken by value because the coroutine outlives the call that started it. The
// copied parts hold shared pointers, which keep the data source and the context alive while the
// request is pending.
QCoro::Task<Paged<CatalogItem>> listed(Parts parts, QString venueId, CatalogKind kind, PageRequest page,
                                       bool activeOnly, std::optional<QString> search,
                                       std::optional<QString> spaceId)
{
    const RestCatalogRemoteDataSource::ItemPage answer =
        co_await parts.remote->list(venueId, kind, page, activeOnly, search, spaceId);
    // The currency as it is now: an answer never meets a currency older than the context's.
    const Currency currency = parts.context->requireCurrency();
    Paged<CatalogItem> result;
    result.meta = answer.second;
    result.items.reserve(answer.first.size());
    // All items of a page are read in the one currency fetched above. An amount the mapper cannot
    // convert throws, which fails the whole page rather than skipping that item.
    for (const CatalogItemModel &model : answer.first)
        result.items.append(parts.mapper.toDomain(model, currency));
    co_return result;
}

// The saved item of a create (no id) or an update.
QCoro::Task<CatalogItem> written(Parts parts, std::optional<QString> id, QJsonObject body)
{
    CatalogItemModel model;
    if (id)
        model = co_await parts.remote->update(*id, body);
    else
        model = co_await parts.remote->create(body);
    // The currency is asked for only once the answer is here. If none is held by then, the
    // operation fails even though the server has already answered the write.
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency());
}

// Callers give either an id (update) or a venue id (create), not both: the id picks the request
// and the venue id picks the form of the body. The two parameters have the same type, so swapping
// them would still compile.
QCoro::Task<CatalogItem> saved(Parts parts, std::optional<QString> id, std::optional<QString> venueId,
                               CatalogItemDetails details)
{
    // Written inside the guarded task, so that a body that cannot be written ends as a failure.
    const QJsonObject body = parts.mapper.detailsToJson(details, venueId);
    CatalogItem item = co_await written(parts, id, body);
    co_return item;
}

QCoro::Task<CatalogItem> imagesSet(Parts parts, QString id, QStringList mediaIds)
{
    // The body holds the media ids alone, in the caller's order, so no details are sent along. An
    // empty list is written as an empty array, not as a missing key.
    const QJsonObject body{{QStringLiteral("media_ids"), QJsonArray::fromStringList(mediaIds)}};
    const std::optional<QString> target = id;
    CatalogItem item = co_await written(parts, target, body);
    co_return item;
}

QCoro::Task<void> removed(Parts parts, QString id)
{
    co_await parts.remote->remove(id);
}

} // namespace

CatalogRepositoryImpl::CatalogRepositoryImpl(std::shared_ptr<const RestCatalogRemoteDataSource> remote,
                                             std::shared_ptr<const OrganizationContext> context, CatalogMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

// This method and the ones below are not coroutines themselves: they copy the parts, hand over the
// task and return, so nothing reads the repository's own members afterwards.
QCoro::Task<Result<Paged<CatalogItem>>> CatalogRepositoryImpl::listItems(QString venueId, CatalogKind kind,
                                                                         PageRequest page, bool activeOnly,
                                                                         std::optional<QString> search,
                                                                         std::optional<QString> spaceId)
{
    return guard(listed(m_parts, std::move(venueId), kind, page, activeOnly, std::move(search), std::move(spaceId)));
}

QCoro::Task<Result<CatalogItem>> CatalogRepositoryImpl::createItem(QString venueId, CatalogItemDetails details)
{
    return guard(saved(m_parts, std::nullopt, std::move(venueId), std::move(details)));
}

QCoro::Task<Result<CatalogItem>> CatalogRepositoryImpl::updateItem(QString id, CatalogItemDetails details)
{
    return guard(saved(m_parts, std::move(id), std::nullopt, std::move(details)));
}

QCoro::Task<Result<Unit>> CatalogRepositoryImpl::deleteItem(QString id)
{
    return guard(removed(m_parts, std::move(id)));
}

QCoro::Task<Result<CatalogItem>> CatalogRepositoryImpl::setImages(QString id, QStringList mediaIds)
{
    return guard(imagesSet(m_parts, std::move(id), std::move(mediaIds)));
}

} // namespace velmora

/*
 * Sends the catalog's list, create, update and delete requests and turns the answers into wire
 * models. Paths and query values are built by the small helpers at the top, and the two writes
 * share one reader for the saved item. A list leaves out items that cannot be read, while a write
 * whose item cannot be read throws. Amounts and records of the domain are not touched here.
 */
#include "features/catalog/data/catalog_remote_data_source.h"

#include "network/data_exception.h"

namespace velmora {

namespace {

const QString itemsPath = QStringLiteral("/catalog-items");

QString itemPath(const QString &id)
{
    return itemsPath + QLatin1Char('/') + pathSegment(id);
}

// An absent text becomes an invalid QVariant, which marks the query entry as one to leave out. A
// text that is present but empty still gives a valid QVariant.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

ApiQuery listQuery(const QString &venueId, CatalogKind kind, PageRequest page, bool activeOnly,
                   const std::optional<QString> &search, const std::optional<QString> &spaceId)
{
    return ApiQuery{
        {QStringLiteral("venue_id"), venueId},
        {QStringLiteral("space_id"), optionalText(spaceId)},
        {QStringLiteral("kind"), catalogKindWire().toWire(kind)},
        {QStringLiteral("search"), optionalText(search)},
        {QStringLiteral("is_active"), activeOnly ? QVariant(QStringLiteral("true")) : QVariant()},
        {QStringLiteral("page"), page.page},
        {QStringLiteral("per_page"), page.perPage},
    };
}

} // namespace

const QString RestCatalogRemoteDataSource::unknownSavedItem =
    QStringLiteral("The saved catalog item has a value this app does not know.");

RestCatalogRemoteDataSource::RestCatalogRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

// Unlike a list, a write has no other item to fall back on, so an unreadable one must throw. The
// server has answered by then, so the change may already be stored although the caller sees an
// error.
CatalogItemModel RestCatalogRemoteDataSource::saved(const ApiResponse &response)
{
    std::optional<CatalogItemModel> model = CatalogItemModel::fromJson(response.one("catalog_item"));
    if (!model)
        throw ContractException(unknownSavedItem);
    return std::move(*model);
}

QCoro::Task<RestCatalogRemoteDataSource::ItemPage>
RestCatalogRemoteDataSource::list(QString venueId, CatalogKind kind, PageRequest page, bool activeOnly,
                                  std::optional<QString> search, std::optional<QString> spaceId) const
{
    const ApiQuery query = listQuery(venueId, kind, page, activeOnly, search, spaceId);
    const ApiResponse response = co_await m_api->get(itemsPath, query);
    QList<CatalogItemModel> items;
    for (const QJsonObject &object : response.items(QStringLiteral("catalog_items"))) {
        // Skipped items do not change the page meta. If the server sends 20 items and one has an
        // unknown kind, 19 are returned with the meta still as sent, so the number of items must
        // not be used to tell whether a page was the last.
        if (std::optional<CatalogItemModel> item = CatalogItemModel::fromJson(object))
            items.append(std::move(*item));
    }
    const PageMeta meta = response.pageMeta();
    co_return ItemPage{std::move(items), meta};
}

QCoro::Task<CatalogItemModel> RestCatalogRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(itemsPath, body);
    co_return saved(response);
}

QCoro::Task<CatalogItemModel> RestCatalogRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(itemPath(id), body);
    co_return saved(response);
}

QCoro::Task<void> RestCatalogRemoteDataSource::remove(QString id) const
{
    co_await m_api->del(itemPath(id));
}

} // namespace velmora

/*
 * Sends the stock requests through the API client and parses the answers into models. Each method
 * builds its path, awaits the client and only then reads the response; lists are parsed object by
 * object and returned with their page meta. Nothing is caught here, so an exception from the
 * client or the readers passes on to whoever awaits the task.
 */
#include "features/inventory/data/inventory_remote_data_source.h"

namespace velmora {

namespace {

const QString itemsPath = QStringLiteral("/inventory/items");

QString itemPath(const QString &id)
{
    // Without pathSegment an id such as "a/b" would add a path level and address something else.
    // movementsPath builds on this and needs no encoding of its own.
    return itemsPath + QLatin1Char('/') + pathSegment(id);
}

QString movementsPath(const QString &id)
{
    return itemPath(id) + QStringLiteral("/movements");
}

// Works on its own copy of the query and appends at the end, so the filter's entries stay ahead of
// the paging ones.
ApiQuery withPage(ApiQuery query, PageRequest page)
{
    query.append({QStringLiteral("page"), page.page});
    query.append({QStringLiteral("per_page"), page.perPage});
    return query;
}

} // namespace

RestInventoryRemoteDataSource::RestInventoryRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

StockItemModel RestInventoryRemoteDataSource::item(const ApiResponse &response)
{
    return StockItemModel::fromJson(response.one("item"));
}

// The parameters are taken by value because the coroutine keeps them in its frame while it waits,
// where a reference could dangle. The object itself is not kept: it has to live until the task
// ends, which the repository's coroutines ensure by holding it in a shared pointer.
QCoro::Task<RestInventoryRemoteDataSource::ItemPage> RestInventoryRemoteDataSource::list(ApiQuery query,
                                                                                          PageRequest page) const
{
    const ApiResponse response = co_await m_api->get(itemsPath, withPage(std::move(query), page));
    QList<StockItemModel> items;
    for (const QJsonObject &object : response.items(QStringLiteral("items")))
        items.append(StockItemModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return ItemPage{std::move(items), meta};
}

QCoro::Task<StockItemModel> RestInventoryRemoteDataSource::get(QString id) const
{
    const ApiResponse response = co_await m_api->get(itemPath(id));
    co_return item(response);
}

QCoro::Task<StockItemModel> RestInventoryRemoteDataSource::create(QJsonObject body) const
{
    // The answer carries the stored item, so the caller learns its id without a second request.
    const ApiResponse response = co_await m_api->post(itemsPath, body);
    co_return item(response);
}

QCoro::Task<StockItemModel> RestInventoryRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(itemPath(id), body);
    co_return item(response);
}

QCoro::Task<void> RestInventoryRemoteDataSource::del(QString id) const
{
    co_await m_api->del(itemPath(id));
}

QCoro::Task<StockItemModel> RestInventoryRemoteDataSource::recordMovement(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(movementsPath(id), body);
    co_return item(response);
}

QCoro::Task<RestInventoryRemoteDataSource::MovementPage> RestInventoryRemoteDataSource::movements(QString id,
                                                                                                   PageRequest page) const
{
    // Movements take no filter, so the paging entries are added to an empty query.
    const ApiResponse response =
        co_await m_api->get(movementsPath(id), withPage({}, page));
    QList<StockMovementModel> movements;
    for (const QJsonObject &object : response.items(QStringLiteral("movements")))
        movements.append(StockMovementModel::fromJson(object));
    const PageMeta meta = response.pageMeta();
    co_return MovementPage{std::move(movements), meta};
}

} // namespace velmora

/*
 * Answers the domain's stock operations by starting one small coroutine per request and handing
 * its task to guard, which gives back a Result. Inside the task the input becomes a query or a
 * body, the data source is awaited, and the models that return are mapped to records. No method
 * changes the repository's members, so calls do not depend on one another.
 */
#include "features/inventory/data/inventory_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using Remote = std::shared_ptr<const RestInventoryRemoteDataSource>;

// Each request is a free coroutine holding the data source by value, so it outlives the
// repository object that started it. Bodies are written inside the guarded task: a record that
// cannot be written (a movement kind without a wire number) ends as a failure, not an exception.

// A page of models as a page of records, in the server's order with its meta.
template <typename T, typename Model, typename ToDomain>
Paged<T> pageOf(const std::pair<QList<Model>, PageMeta> &answer, ToDomain toDomain)
{
    Paged<T> result;
    result.meta = answer.second;
    result.items.reserve(answer.first.size());
    // One record is made for each model, so the number of items still fits the meta copied above.
    for (const Model &model : answer.first)
        result.items.append(toDomain(model));
    return result;
}

QCoro::Task<Paged<StockItem>> listPage(Remote remote, InventoryMapper mapper, StockFilter filter, PageRequest page)
{
    const RestInventoryRemoteDataSource::ItemPage answer = co_await remote->list(mapper.filterToQuery(filter), page);
    // The lambda captures this copy by value and so holds no reference into the coroutine's frame.
    const InventoryMapper toDomain = mapper;
    co_return pageOf<StockItem>(answer, [toDomain](const StockItemModel &model) { return toDomain.itemToDomain(model); });
}

QCoro::Task<StockItem> readItem(Remote remote, InventoryMapper mapper, QString id)
{
    const StockItemModel model = co_await remote->get(id);
    co_return mapper.itemToDomain(model);
}

QCoro::Task<StockItem> writeItem(Remote remote, InventoryMapper mapper, std::optional<QString> id,
                                 StockItemDetails details)
{
    // The presence of an id decides both the shape of the body and the request below, so the two
    // cannot disagree. With an id, update is true, the venue is left out and the body goes to
    // remote->update; without one, the venue is included and the body goes to remote->create.
    const QJsonObject body = mapper.detailsToJson(details, id.has_value());
    if (id) {
        const StockItemModel updated = co_await remote->update(*id, body);
        // The record comes from the server's answer, not from the details sent, so onHand and
        // isLow are the server's values after the write.
        co_return mapper.itemToDomain(updated);
    }
    const StockItemModel created = co_await remote->create(body);
    co_return mapper.itemToDomain(created);
}

QCoro::Task<void> removeItem(Remote remote, QString id)
{
    co_await remote->del(id);
}

QCoro::Task<StockItem> writeMovement(Remote remote, InventoryMapper mapper, QString itemId, MovementInput input)
{
    // For an `unknown` kind this throws before recordMovement is reached, so no request goes out.
    const QJsonObject body = mapper.movementToJson(input);
    const StockItemModel model = co_await remote->recordMovement(itemId, body);
    co_return mapper.itemToDomain(model);
}

QCoro::Task<Paged<StockMovement>> movementPage(Remote remote, InventoryMapper mapper, QString itemId,
                                               PageRequest page)
{
    const RestInventoryRemoteDataSource::MovementPage answer = co_await remote->movements(itemId, page);
    const InventoryMapper toDomain = mapper;
    co_return pageOf<StockMovement>(
        answer, [toDomain](const StockMovementModel &model) { return toDomain.movementToDomain(model); });
}

} // namespace

InventoryRepositoryImpl::InventoryRepositoryImpl(std::shared_ptr<const RestInventoryRemoteDataSource> remote,
                                                 InventoryMapper mapper)
    : m_remote(std::move(remote)), m_mapper(mapper)
{
}

QCoro::Task<Result<Paged<StockItem>>> InventoryRepositoryImpl::listItems(StockFilter filter, PageRequest page)
{
    // A plain function, not a coroutine: it copies the members into the task's parameters and
    // returns guard's task, so `this` is not needed after the return. The methods below have the
    // same form.
    return guard(listPage(m_remote, m_mapper, std::move(filter), page));
}

QCoro::Task<Result<StockItem>> InventoryRepositoryImpl::getItem(QString id)
{
    return guard(readItem(m_remote, m_mapper, std::move(id)));
}

QCoro::Task<Result<StockItem>> InventoryRepositoryImpl::createItem(StockItemDetails details)
{
    // The missing id is what makes writeItem create.
    return guard(writeItem(m_remote, m_mapper, std::nullopt, std::move(details)));
}

QCoro::Task<Result<StockItem>> InventoryRepositoryImpl::updateItem(QString id, StockItemDetails details)
{
    // The id reaches writeItem as a filled optional even when its text is empty, so an update can
    // never turn into a create.
    return guard(writeItem(m_remote, m_mapper, std::move(id), std::move(details)));
}

QCoro::Task<Result<Unit>> InventoryRepositoryImpl::deleteItem(QString id)
{
    // A deletion has no item to give back, so the void task ends as a Result of Unit.
    return guard(removeItem(m_remote, std::move(id)));
}

QCoro::Task<Result<StockItem>> InventoryRepositoryImpl::recordMovement(QString itemId, MovementInput input)
{
    // The quantity, time and note rules are applied earlier, by the RecordMovement use case; a
    // caller that goes straight to the repository has to validate the input first.
    return guard(writeMovement(m_remote, m_mapper, std::move(itemId), std::move(input)));
}

QCoro::Task<Result<Paged<StockMovement>>> InventoryRepositoryImpl::listMovements(QString itemId, PageRequest page)
{
    return guard(movementPage(m_remote, m_mapper, std::move(itemId), page));
}

} // namespace velmora

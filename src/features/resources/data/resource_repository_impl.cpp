/*
 * Turns the data source's wire models into domain records and wraps every call in the network
 * guard, which makes a Result of it. The list only needs the mapper. Details, whether read or
 * returned by a maintenance write, take one more step: the zone of the resource's venue is loaded
 * and the reservations are placed in it. The public methods do nothing but copy the members into a
 * free coroutine and hand its task to the guard.
 */
#include "features/resources/data/resource_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using Remote = std::shared_ptr<const RestResourceRemoteDataSource>;
using Context = std::shared_ptr<OrganizationContext>;

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first (GCC 12 destroys temporaries
// of a `co_await` expression twice).

QCoro::Task<QList<Resource>> resourceRows(Remote remote, ResourceMapper mapper, std::optional<QString> venueId)
{
    QCoro::Task<QList<ResourceModel>> reading = remote->list(std::move(venueId));
    const QList<ResourceModel> rows = co_await std::move(reading);
    QList<Resource> resources;
    resources.reserve(rows.size());
    for (const ResourceModel &row : rows)
        resources.append(mapper.toDomain(row));
    co_return resources;
}

// The last step of every details call. It can only start once the answer is in, because the venue
// id that picks the zone comes with the model and not from the caller.
QCoro::Task<ResourceDetails> inVenueZone(Context context, ResourceMapper mapper, ResourceDetailsModel model)
{
    QList<std::optional<QString>> venueIds{model.resource.venueId};
    QCoro::Task<Zones> loading = context->zones(std::move(venueIds));
    const Zones zones = co_await std::move(loading);
    // The model is a parameter held in the coroutine's frame, so it is still there to be read
    // after the wait for the zones.
    co_return mapper.detailsToDomain(model, zones);
}

QCoro::Task<ResourceDetails> readDetails(Remote remote, Context context, ResourceMapper mapper, QString id)
{
    QCoro::Task<ResourceDetailsModel> reading = remote->get(std::move(id));
    ResourceDetailsModel model = co_await std::move(reading);
    QCoro::Task<ResourceDetails> placing = inVenueZone(context, mapper, std::move(model));
    ResourceDetails details = co_await std::move(placing);
    co_return details;
}

// The write's own answer carries the full details after the change, so it goes through the same
// zone step as a read and no second request for the resource is needed.
QCoro::Task<ResourceDetails> takeOut(Remote remote, Context context, ResourceMapper mapper, QString id,
                                     MaintenanceInput input)
{
    const QJsonObject body = mapper.maintenanceToJson(input);
    QCoro::Task<ResourceDetailsModel> writing = remote->startMaintenance(std::move(id), body);
    ResourceDetailsModel model = co_await std::move(writing);
    QCoro::Task<ResourceDetails> placing = inVenueZone(context, mapper, std::move(model));
    ResourceDetails details = co_await std::move(placing);
    co_return details;
}

// Both ids go into the path: the record is addressed beneath its resource. What comes back is the
// whole resource and not just the closed record.
QCoro::Task<ResourceDetails> bringBack(Remote remote, Context context, ResourceMapper mapper, QString id,
                                       QString recordId)
{
    QCoro::Task<ResourceDetailsModel> writing = remote->endMaintenance(std::move(id), std::move(recordId));
    ResourceDetailsModel model = co_await std::move(writing);
    QCoro::Task<ResourceDetails> placing = inVenueZone(context, mapper, std::move(model));
    ResourceDetails details = co_await std::move(placing);
    co_return details;
}

} // namespace

ResourceRepositoryImpl::ResourceRepositoryImpl(std::shared_ptr<const RestResourceRemoteDataSource> remote,
                                               std::shared_ptr<OrganizationContext> context, ResourceMapper mapper)
    : m_remote(std::move(remote)), m_context(std::move(context)), m_mapper(mapper)
{
}

QCoro::Task<Result<QList<Resource>>> ResourceRepositoryImpl::listResources(std::optional<QString> venueId)
{
    // The arguments are copied out of the members during this call, so the returned task holds no
    // reference to `this`.
    return guard(resourceRows(m_remote, m_mapper, std::move(venueId)));
}

QCoro::Task<Result<ResourceDetails>> ResourceRepositoryImpl::getResource(QString id)
{
    return guard(readDetails(m_remote, m_context, m_mapper, std::move(id)));
}

QCoro::Task<Result<ResourceDetails>> ResourceRepositoryImpl::startMaintenance(QString id, MaintenanceInput input)
{
    return guard(takeOut(m_remote, m_context, m_mapper, std::move(id), std::move(input)));
}

QCoro::Task<Result<ResourceDetails>> ResourceRepositoryImpl::endMaintenance(QString id, QString recordId)
{
    return guard(bringBack(m_remote, m_context, m_mapper, std::move(id), std::move(recordId)));
}

} // namespace velmora

/*
 * Carries out the hall operations by starting a request, mapping its answer to the domain and
 * passing the whole through `guard`, which gives the caller a `Result`. The helpers are free
 * coroutines that take `Parts` by value: a member coroutine would hold only `this`, which may be
 * gone when the answer arrives. Hall answers need the organization's currency, combined spaces do
 * not.
 */
#include "features/halls/data/hall_repository_impl.h"

#include "network/guard.h"

#include <QJsonArray>

namespace velmora {

using Parts = HallRepositoryImpl::Parts;

namespace {

// Shared by the operations that answer with one hall. A task can only be moved, so the request is
// handed over by value and awaited as an rvalue.
QCoro::Task<Hall> mapped(Parts parts, QCoro::Task<HallModel> request)
{
    const HallModel model = co_await std::move(request);
    // The currency as it is now: an answer never meets a currency older than the context's.
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency());
}

QCoro::Task<QList<Hall>> listed(Parts parts, QString venueId)
{
    const QList<HallModel> models = co_await parts.remote->list(venueId);
    // Read once after the answer, so the whole list is mapped in one currency. It is required even
    // when the list is empty, so without a currency an empty answer fails too.
    const Currency currency = parts.context->requireCurrency();
    QList<Hall> hallsRead;
    hallsRead.reserve(models.size());
    for (const HallModel &model : models)
        hallsRead.append(parts.mapper.toDomain(model, currency));
    co_return hallsRead;
}

// Never asks the context for a currency, so combined spaces can be read and saved without one.
QCoro::Task<CombinedSpace> combined(Parts parts, QCoro::Task<CombinedSpaceModel> request)
{
    const CombinedSpaceModel model = co_await std::move(request);
    co_return parts.mapper.combinedToDomain(model);
}

QCoro::Task<QList<CombinedSpace>> combinedListed(Parts parts, QString venueId)
{
    const QList<CombinedSpaceModel> models = co_await parts.remote->listCombined(venueId);
    QList<CombinedSpace> spaces;
    spaces.reserve(models.size());
    for (const CombinedSpaceModel &model : models)
        spaces.append(parts.mapper.combinedToDomain(model));
    co_return spaces;
}

} // namespace

HallRepositoryImpl::HallRepositoryImpl(std::shared_ptr<const RestHallRemoteDataSource> remote,
                                       std::shared_ptr<const OrganizationContext> context, HallMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<QList<Hall>>> HallRepositoryImpl::listHalls(QString venueId)
{
    return guard(listed(m_parts, std::move(venueId)));
}

QCoro::Task<Result<Hall>> HallRepositoryImpl::getHall(QString id)
{
    return guard(mapped(m_parts, m_parts.remote->get(std::move(id))));
}

// Passing the venue id makes the mapper build the create body. The details are not validated here,
// so that must happen before the call.
QCoro::Task<Result<Hall>> HallRepositoryImpl::createHall(QString venueId, HallDetails details)
{
    return guard(mapped(m_parts, m_parts.remote->create(m_parts.mapper.detailsToJson(details, venueId))));
}

// Leaving out the venue id selects the update body, in which an empty description is sent.
QCoro::Task<Result<Hall>> HallRepositoryImpl::updateHall(QString id, HallDetails details)
{
    return guard(mapped(m_parts, m_parts.remote->update(std::move(id), m_parts.mapper.detailsToJson(details))));
}

// With no model to map, the task goes straight to `guard`, and a missing currency cannot fail the
// deletion.
QCoro::Task<Result<Unit>> HallRepositoryImpl::deleteHall(QString id)
{
    return guard(m_parts.remote->remove(std::move(id)));
}

// Sends only the media ids, in the order given, through the same PATCH as an update; the hall's
// other values are not in the body. An empty list is sent as an empty array.
QCoro::Task<Result<Hall>> HallRepositoryImpl::setGallery(QString id, QStringList mediaIds)
{
    const QJsonObject body{{QStringLiteral("media_ids"), QJsonArray::fromStringList(mediaIds)}};
    return guard(mapped(m_parts, m_parts.remote->update(std::move(id), body)));
}

QCoro::Task<Result<QList<CombinedSpace>>> HallRepositoryImpl::listCombinedSpaces(QString venueId)
{
    return guard(combinedListed(m_parts, std::move(venueId)));
}

// Follows `createHall`: the venue id is what turns the mapper's body into a create.
QCoro::Task<Result<CombinedSpace>> HallRepositoryImpl::createCombinedSpace(QString venueId, CombinedSpaceDetails details)
{
    return guard(combined(m_parts, m_parts.remote->createCombined(m_parts.mapper.combinedToJson(details, venueId))));
}

QCoro::Task<Result<CombinedSpace>> HallRepositoryImpl::updateCombinedSpace(QString id, CombinedSpaceDetails details)
{
    return guard(combined(m_parts, m_parts.remote->updateCombined(std::move(id), m_parts.mapper.combinedToJson(details))));
}

// Like `deleteHall`, reports success without a value to map.
QCoro::Task<Result<Unit>> HallRepositoryImpl::deleteCombinedSpace(QString id)
{
    return guard(m_parts.remote->removeCombined(std::move(id)));
}

} // namespace velmora

/*
 * Sends the hall and combined-space requests and parses the answers into models. The methods are
 * coroutines that take their ids and bodies by value, so the frames own them while a request is
 * under way. Exceptions from the client or from parsing pass through to the awaiting caller.
 */
#include "features/halls/data/hall_remote_data_source.h"

namespace velmora {

namespace {

const QString halls = QStringLiteral("/halls");
const QString combinedSpaces = QStringLiteral("/combined-spaces");

// Encoding keeps an id within one segment: the id "a/b" gives "/halls/a%2Fb" and not a deeper
// path. The methods below that address a single item build their path here.
QString itemPath(const QString &collection, const QString &id)
{
    return collection + QLatin1Char('/') + pathSegment(id);
}

} // namespace

RestHallRemoteDataSource::RestHallRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

// The list is returned only when all its items parse; one bad hall fails the call and no partial
// list comes back.
QCoro::Task<QList<HallModel>> RestHallRemoteDataSource::list(QString venueId) const
{
    const ApiQuery query{{QStringLiteral("venue_id"), venueId}};
    const ApiResponse response = co_await m_api->get(halls, query);
    QList<HallModel> models;
    for (const QJsonObject &item : response.items(QStringLiteral("halls")))
        models.append(HallModel::fromJson(item));
    co_return models;
}

QCoro::Task<HallModel> RestHallRemoteDataSource::get(QString id) const
{
    const ApiResponse response = co_await m_api->get(itemPath(halls, id));
    co_return HallModel::fromJson(response.one(u"hall"));
}

// The answer is parsed as a full hall, so the caller gets the saved state, including the new id,
// without a second request.
QCoro::Task<HallModel> RestHallRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(halls, body);
    co_return HallModel::fromJson(response.one(u"hall"));
}

QCoro::Task<HallModel> RestHallRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(itemPath(halls, id), body);
    co_return HallModel::fromJson(response.one(u"hall"));
}

// No answer is parsed; finishing without an exception is the sign of success.
QCoro::Task<void> RestHallRemoteDataSource::remove(QString id) const
{
    co_await m_api->del(itemPath(halls, id));
}

// Works like `list`, with its own collection path and answer key; both must change together if the
// endpoint does.
QCoro::Task<QList<CombinedSpaceModel>> RestHallRemoteDataSource::listCombined(QString venueId) const
{
    const ApiQuery query{{QStringLiteral("venue_id"), venueId}};
    const ApiResponse response = co_await m_api->get(combinedSpaces, query);
    QList<CombinedSpaceModel> models;
    for (const QJsonObject &item : response.items(QStringLiteral("combined_spaces")))
        models.append(CombinedSpaceModel::fromJson(item));
    co_return models;
}

QCoro::Task<CombinedSpaceModel> RestHallRemoteDataSource::createCombined(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(combinedSpaces, body);
    co_return CombinedSpaceModel::fromJson(response.one(u"combined_space"));
}

// The single space is read under "combined_space", while the list uses the plural key.
QCoro::Task<CombinedSpaceModel> RestHallRemoteDataSource::updateCombined(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(itemPath(combinedSpaces, id), body);
    co_return CombinedSpaceModel::fromJson(response.one(u"combined_space"));
}

QCoro::Task<void> RestHallRemoteDataSource::removeCombined(QString id) const
{
    co_await m_api->del(itemPath(combinedSpaces, id));
}

} // namespace velmora

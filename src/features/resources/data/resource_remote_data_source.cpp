/*
 * Builds the paths and queries for the resource requests, sends them through the shared API client
 * and parses the answers into wire models. The path helpers build on one another, so a change to
 * the base path reaches every request. The single read and both maintenance writes get the same
 * "resource" object back and share one parser, while the list parses its rows one by one.
 */
#include "features/resources/data/resource_remote_data_source.h"

namespace velmora {

namespace {

const QString resourcesPath = QStringLiteral("/resources");

QString resourcePath(const QString &id)
{
    return resourcesPath + QLatin1Char('/') + pathSegment(id);
}

QString maintenancePath(const QString &id)
{
    return resourcePath(id) + QStringLiteral("/maintenance");
}

// Ids "r1" and "m2" give "/resources/r1/maintenance/m2/return".
QString returnPath(const QString &id, const QString &recordId)
{
    return maintenancePath(id) + QLatin1Char('/') + pathSegment(recordId) + QStringLiteral("/return");
}

// An empty venue id counts as none: the key is left out rather than sent blank, so both cases ask
// for the list without a venue filter.
ApiQuery venueQuery(const std::optional<QString> &venueId)
{
    ApiQuery query;
    if (venueId && !venueId->isEmpty())
        query.append({QStringLiteral("venue_id"), *venueId});
    return query;
}

ResourceDetailsModel detailsOf(const ApiResponse &response)
{
    return ResourceDetailsModel::fromJson(response.one("resource"));
}

} // namespace

RestResourceRemoteDataSource::RestResourceRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api))
{
}

QCoro::Task<QList<ResourceModel>> RestResourceRemoteDataSource::list(std::optional<QString> venueId) const
{
    const ApiResponse response = co_await m_api->get(resourcesPath, venueQuery(venueId));
    QList<ResourceModel> rows;
    for (const QJsonObject &object : response.items(QStringLiteral("resources")))
        rows.append(ResourceModel::fromJson(object));
    co_return rows;
}

QCoro::Task<ResourceDetailsModel> RestResourceRemoteDataSource::get(QString id) const
{
    const ApiResponse response = co_await m_api->get(resourcePath(id));
    co_return detailsOf(response);
}

QCoro::Task<ResourceDetailsModel> RestResourceRemoteDataSource::startMaintenance(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(maintenancePath(id), body);
    co_return detailsOf(response);
}

QCoro::Task<ResourceDetailsModel> RestResourceRemoteDataSource::endMaintenance(QString id, QString recordId) const
{
    const ApiResponse response = co_await m_api->post(returnPath(id, recordId));
    co_return detailsOf(response);
}

} // namespace velmora

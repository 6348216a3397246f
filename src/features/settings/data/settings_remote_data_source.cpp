/*
 * Sends the settings requests through the shared API client and parses the answers into wire
 * models. Reading and saving share one path and one parser, so a save also yields the record as
 * the backend answered it.
 */
#include "features/settings/data/settings_remote_data_source.h"

namespace velmora {

namespace {

const QString settingsPath = QStringLiteral("/settings/organization");

SettingsModel settingsOf(const ApiResponse &response)
{
    return SettingsModel::fromJson(response.one(QStringLiteral("organization")));
}

} // namespace

RestSettingsRemoteDataSource::RestSettingsRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<SettingsModel> RestSettingsRemoteDataSource::get() const
{
    // The coroutine frame keeps its own reference to the client, since this object, and m_api with
    // it, may be gone by the time the request resumes.
    const std::shared_ptr<const ApiClient> api = m_api;
    const ApiResponse response = co_await api->get(settingsPath);
    co_return settingsOf(response);
}

// The body is taken by value so that it lives in the coroutine frame while the request is pending.
QCoro::Task<SettingsModel> RestSettingsRemoteDataSource::update(QJsonObject body) const
{
    const std::shared_ptr<const ApiClient> api = m_api;
    const ApiResponse response = co_await api->patch(settingsPath, body);
    co_return settingsOf(response);
}

QCoro::Task<QList<settings::CurrencyModel>> RestSettingsRemoteDataSource::currencies() const
{
    const std::shared_ptr<const ApiClient> api = m_api;
    const ApiResponse response = co_await api->get(QStringLiteral("/currencies"), {}, RequestAccess::anonymous);
    QList<settings::CurrencyModel> entries;
    for (const QJsonObject &entry : response.list())
        entries.append(settings::CurrencyModel::fromJson(entry));
    co_return entries;
}

} // namespace velmora

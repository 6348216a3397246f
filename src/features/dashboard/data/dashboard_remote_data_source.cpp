/*
 * Fetches the dashboard with one GET and decodes the "dashboard" object of the answer into its
 * wire model.
 */
#include "features/dashboard/data/dashboard_remote_data_source.h"

namespace velmora {

namespace {

// Absent becomes an invalid QVariant, so both keys can stand in the query unconditionally.
QVariant dashboardQueryText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

RestDashboardRemoteDataSource::RestDashboardRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

// The arguments live in the coroutine's frame, but this object does not; dashboardRead keeps it
// alive by holding its Parts until the answer is in.
QCoro::Task<DashboardModel> RestDashboardRemoteDataSource::dashboard(std::optional<QString> financeVenueId,
                                                                     std::optional<QString> venueId) const
{
    const ApiQuery query{
        {QStringLiteral("venue_id"), dashboardQueryText(venueId)},
        {QStringLiteral("finance_venue_id"), dashboardQueryText(financeVenueId)},
    };
    const ApiResponse response = co_await m_api->get(QStringLiteral("/dashboard"), query);
    co_return DashboardModel::fromJson(response.one("dashboard"));
}

} // namespace velmora

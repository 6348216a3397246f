#include "features/dashboard/data/dashboard_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

// A free coroutine holding what it uses by value, so it outlives the repository that started it.
QCoro::Task<Dashboard> dashboardRead(DashboardRepositoryImpl::Parts parts, std::optional<QString> financeVenueId,
                                     std::optional<QString> venueId)
{
    QCoro::Task<DashboardModel> reading = parts.remote->dashboard(std::move(financeVenueId), std::move(venueId));
    const DashboardModel model = co_await std::move(reading);
    // A later duplicate id replaces an earlier one.
    VenueZoneNames names;
    for (const VenueModel &venue : model.venues)
        names.insert(venue.id, venue.timezone);
    parts.context->everyVenueZone(names);
    const Currency currency = parts.context->requireCurrency();
    // The venue zones were just recorded: this asks nothing of the server.
    QCoro::Task<Zones> zoning = parts.context->zones();
    const Zones zones = co_await std::move(zoning);
    co_return parts.mapper.toDomain(model, currency, zones);
}

} // namespace

DashboardRepositoryImpl::DashboardRepositoryImpl(std::shared_ptr<const DashboardRemoteDataSource> remote,
                                                 std::shared_ptr<OrganizationContext> context, DashboardMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<Dashboard>> DashboardRepositoryImpl::dashboard(std::optional<QString> financeVenueId,
                                                                  std::optional<QString> venueId)
{
    return guard(dashboardRead(m_parts, std::move(financeVenueId), std::move(venueId)));
}

} // namespace velmora

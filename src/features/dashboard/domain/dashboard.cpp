/*
 * Forwards the load request to the repository, moving both venue ids out of the arguments.
 */
#include "features/dashboard/domain/dashboard.h"

namespace velmora {

QCoro::Task<Result<Dashboard>> LoadDashboard::call(Args args) const
{
    return m_repository->dashboard(std::move(args.financeVenueId), std::move(args.venueId));
}

} // namespace velmora

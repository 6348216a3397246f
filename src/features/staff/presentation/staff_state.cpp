#include "features/staff/presentation/staff_state.h"

#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

StaffFilter teamFilter(std::optional<QString> venueId)
{
    StaffFilter filter;
    filter.venueId = std::move(venueId);
    filter.includeInactive = false;
    return filter;
}

const FutureProviderFamily<QList<StaffMember>, std::optional<QString>> teamProvider{
    [](Ref ref, std::optional<QString> venueId) -> QCoro::Task<QList<StaffMember>> {
        ref.watch(operationsRevisionProvider);
        // Whoever signs in next starts from nothing: the kept list is rebuilt on every change of
        // user or organization, and holds no one while nobody is signed in.
        const bool signedIn = ref.watch(signedInUserIdProvider).has_value();
        const bool inOrganization = ref.watch(sessionOrganizationIdProvider).has_value();
        if (!signedIn || !inOrganization)
            co_return QList<StaffMember>();
        const ListStaff list = ref.watch(listStaffProvider);
        const StaffFilter filter = teamFilter(std::move(venueId));
        // Named first: GCC 12 mishandles a lambda made inside a co_await expression.
        PageFetch<StaffMember> fetch = [list, filter](PageRequest request) { return list.call(filter, request); };
        Result<QList<StaffMember>> members = co_await allPages<StaffMember>(std::move(fetch), PageCap::first(20));
        co_return valueOrRaise(std::move(members));
    },
    {.name = "teamProvider"}};

} // namespace velmora

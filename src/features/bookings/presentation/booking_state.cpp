#include "features/bookings/presentation/booking_state.h"

#include "features/bookings/providers/booking_providers.h"
#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

namespace {

// Whether someone is signed in to an organization; watched, so that what a provider keeps is
// rebuilt for the next session.
bool inSession(Ref &ref)
{
    const bool signedIn = ref.watch(signedInUserIdProvider).has_value();
    const bool inOrganization = ref.watch(sessionOrganizationIdProvider).has_value();
    return signedIn && inOrganization;
}

constexpr int salespeopleMaxPages = 20;

} // namespace

const FutureProviderFamily<Booking, QString> bookingProvider{
    [](Ref ref, QString bookingId) -> QCoro::Task<Booking> {
        ref.watch(bookingsRevisionProvider);
        const GetBooking get = ref.watch(getBookingProvider);
        Result<Booking> booking = co_await get.call(bookingId);
        co_return valueOrRaise(std::move(booking));
    },
    {.name = "bookingProvider", .autoDispose = true}};

const FutureProviderFamily<QList<BookableSpace>, BookableSpacesKey> bookableSpacesProvider{
    [](Ref ref, BookableSpacesKey key) -> QCoro::Task<QList<BookableSpace>> {
        // Halls and their sessions are named by the server: read again after a hall is written
        // and after the language is switched.
        ref.watch(venuesRevisionProvider);
        if (!inSession(ref))
            co_return QList<BookableSpace>();
        const LoadBookableSpaces load = ref.watch(loadBookableSpacesProvider);
        Result<QList<BookableSpace>> spaces = co_await load.call(key.venueId, key.bookingId);
        co_return valueOrRaise(std::move(spaces));
    },
    {.name = "bookableSpacesProvider"}};

const FutureProvider<QList<StaffMember>> salespeopleProvider{
    [](Ref ref) -> QCoro::Task<QList<StaffMember>> {
        ref.watch(operationsRevisionProvider);
        if (!inSession(ref))
            co_return QList<StaffMember>();
        const ListStaff list = ref.watch(listStaffProvider);
        StaffFilter filter;
        filter.hasAccount = true;
        filter.includeInactive = false;
        // Named first: GCC 12 mishandles a lambda made inside a co_await expression.
        PageFetch<StaffMember> fetch = [list, filter](PageRequest request) { return list.call(filter, request); };
        Result<QList<StaffMember>> members =
            co_await allPages<StaffMember>(std::move(fetch), PageCap::first(salespeopleMaxPages));
        co_return valueOrRaise(std::move(members));
    },
    {.name = "salespeopleProvider", .autoDispose = true}};

} // namespace velmora

/*
 * Turns the page's address, the search text and the selected venue into the query behind the
 * bookings list. The tab and the report link are derived from the address by two providers.
 * BookingList::fetch() watches them along with the other inputs, has bookingListFilter() combine
 * them into one filter and passes that to the use case with the requested page. A report link
 * takes precedence: while there is one, neither the tab nor the selected venue has a say.
 */
#include "features/bookings/presentation/bookings_page_state.h"

#include "features/bookings/providers/booking_providers.h"
#include "kit/di/kit_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

// Also the set of tabs an address may name, see bookingTabProvider. The page matches its labels to
// this order by index.
QList<BookingTab> bookingTabs()
{
    return {BookingTab::upcoming,  BookingTab::holds,     BookingTab::awaitingDeposit,
            BookingTab::confirmed, BookingTab::completed, BookingTab::cancelled};
}

// These are the words matched against the address's "tab", so changing one makes addresses that
// carry the old word fall back to upcoming.
QString bookingTabName(BookingTab tab)
{
    switch (tab) {
    case BookingTab::upcoming: return QStringLiteral("upcoming");
    case BookingTab::holds: return QStringLiteral("holds");
    case BookingTab::awaitingDeposit: return QStringLiteral("awaitingDeposit");
    case BookingTab::confirmed: return QStringLiteral("confirmed");
    case BookingTab::completed: return QStringLiteral("completed");
    case BookingTab::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

// Upcoming is every booking still to take place (holds, awaiting deposit, confirmed and under
// way); confirmed keeps the events under way beside the confirmed ones; cancelled shows lapsed
// holds too.
QSet<BookingStatus> bookingTabStatuses(BookingTab tab)
{
    // The tabs overlap: a booking on hold is listed under upcoming and under holds, and one in
    // progress under upcoming and confirmed.
    switch (tab) {
    case BookingTab::upcoming:
        return {BookingStatus::hold, BookingStatus::pendingDeposit, BookingStatus::confirmed,
                BookingStatus::inProgress};
    case BookingTab::holds: return {BookingStatus::hold};
    case BookingTab::awaitingDeposit: return {BookingStatus::pendingDeposit};
    case BookingTab::confirmed: return {BookingStatus::confirmed, BookingStatus::inProgress};
    case BookingTab::completed: return {BookingStatus::completed};
    case BookingTab::cancelled: return {BookingStatus::cancelled, BookingStatus::expired};
    }
    return {};
}

std::optional<BookedLink> bookedLinkOf(const PageQuery &query)
{
    if (query[QStringLiteral("show")] != QStringLiteral("booked"))
        return std::nullopt;
    const std::optional<QueryPeriod> period = query.period();
    if (!period)
        return std::nullopt;
    BookedLink link{period->from, period->to, std::nullopt, std::nullopt};
    const std::optional<QString> venue = query[QStringLiteral("venue")];
    // A missing venue, an empty one and "all" mean the same: with "show=booked", a whole period
    // and "venue=all", the link is valid and its venueId stays none.
    if (venue && !venue->isEmpty() && *venue != QStringLiteral("all"))
        link.venueId = venue;
    const std::optional<QString> space = query[QStringLiteral("space")];
    if (space && !space->isEmpty())
        link.spaceId = space;
    return link;
}

BookingFilter bookingListFilter(BookingTab tab, const QString &search, const std::optional<QString> &selectedVenueId,
                                const std::optional<BookedLink> &link, QDate today)
{
    BookingFilter filter;
    if (!search.isEmpty())
        filter.search = search;
    filter.order = BookingOrder::eventStart;
    // Returns before the tab, the selected venue and today are looked at. A link without a venue
    // therefore covers all venues even while one is selected, and its period may lie in the past.
    if (link) {
        filter.statuses = {BookingStatus::confirmed, BookingStatus::inProgress, BookingStatus::completed};
        filter.venueId = link->venueId;
        filter.spaceId = link->spaceId;
        filter.dateFrom = link->from;
        filter.dateTo = link->to;
        return filter;
    }
    filter.statuses = bookingTabStatuses(tab);
    filter.venueId = selectedVenueId;
    // Other tabs have no first day. If today is 10 May, upcoming asks from 10 May on, while
    // confirmed can also return a booking of 9 May.
    if (tab == BookingTab::upcoming)
        filter.dateFrom = today;
    return filter;
}

QCoro::Task<Result<Paged<BookingSummary>>> BookingList::fetch(Ref ref, PageRequest request)
{
    ref.watch(bookingsRevisionProvider);
    const QString search = ref.watch(bookingSearchProvider);
    const std::optional<BookedLink> link = ref.watch(bookedLinkProvider);
    BookingTab tab = BookingTab::upcoming;
    std::optional<QString> venueId;
    // With a link the tab and the selected venue are not even watched, so changing them does not
    // reload a list that does not depend on them.
    if (!link) {
        tab = ref.watch(bookingTabProvider);
        const AsyncValue<std::optional<VenueSummary>> venue = ref.watch(selectedVenueProvider);
        // With no venue at hand the filter names none. The watch above runs the fetch again when
        // the selection changes.
        if (const std::optional<VenueSummary> *chosen = venue.valueOrNull(); chosen && *chosen)
            venueId = (*chosen)->id;
    }
    // Read rather than watched: the clock does not trigger a reload, and the day is taken when the
    // fetch runs.
    const QDate today = ref.read(clockProvider)->today();
    const ListBookings list = ref.read(listBookingsProvider);
    return list.call(bookingListFilter(tab, search, venueId, link, today), request);
}

const QueryChoiceProvider<BookingTab> bookingTabProvider{
    [](const PageQuery &query) {
        return query.named<BookingTab>(QStringLiteral("tab"), bookingTabs(), &bookingTabName)
            .value_or(BookingTab::upcoming);
    },
    {.name = "bookingTabProvider"}};

const NotifierProvider<SearchText> bookingSearchProvider{{.name = "bookingSearchProvider", .autoDispose = true}};

const Provider<std::optional<BookedLink>> bookedLinkProvider{
    [](Ref ref) { return bookedLinkOf(ref.watch(pageQueryProvider)); },
    {.name = "bookedLinkProvider", .autoDispose = true, .dependencies = {&pageQueryProvider}}};

const AsyncNotifierProvider<BookingList> bookingListProvider{
    {.name = "bookingListProvider", .autoDispose = true, .dependencies = {&bookingTabProvider, &bookedLinkProvider}}};

} // namespace velmora

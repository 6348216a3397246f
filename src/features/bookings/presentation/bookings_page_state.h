#pragma once

// What the bookings list page shows: the tab (from the address's "tab", else upcoming), the
// search text, the report link ("show=booked" with a period, a venue or "all", a space) and the
// paged list those choose. All are released when the page goes; a bump of the bookings revision
// reloads the list from its first page.

#include "features/bookings/domain/booking.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "shared/state/page_query.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

enum class BookingTab { upcoming, holds, awaitingDeposit, confirmed, completed, cancelled };

// The six tabs in their order.
QList<BookingTab> bookingTabs();
// The tab's name in an address ("upcoming", "holds", "awaitingDeposit", …).
QString bookingTabName(BookingTab tab);
// The statuses the list asks for on the tab.
QSet<BookingStatus> bookingTabStatuses(BookingTab tab);

// The filter of a report link: confirmed bookings with events in the period.
struct BookedLink {
    QDate from;
    QDate to;
    std::optional<QString> venueId; // none: every venue
    std::optional<QString> spaceId;

    friend bool operator==(const BookedLink &, const BookedLink &) = default;
};

// The report link of a page address, or none: "show" must be "booked" and the period whole.
std::optional<BookedLink> bookedLinkOf(const PageQuery &query);

// The list's query: with a link its period, venue and space over the statuses confirmed, in
// progress and completed; without one the tab's statuses, the selected venue and, on the
// upcoming tab, `today` as the first day. The search only when not empty.
BookingFilter bookingListFilter(BookingTab tab, const QString &search, const std::optional<QString> &selectedVenueId,
                                const std::optional<BookedLink> &link, QDate today);

extern const QueryChoiceProvider<BookingTab> bookingTabProvider;
extern const NotifierProvider<SearchText> bookingSearchProvider;
extern const Provider<std::optional<BookedLink>> bookedLinkProvider;

class BookingList final : public PagedList<BookingSummary> {
protected:
    QCoro::Task<Result<Paged<BookingSummary>>> fetch(Ref ref, PageRequest request) override;
};
extern const AsyncNotifierProvider<BookingList> bookingListProvider;

} // namespace velmora

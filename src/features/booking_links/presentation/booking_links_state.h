#pragma once

// What the booking link screens share: the one controller through which a new link is made, and
// the links page's state: its tab, its paged list and the one controller of the cards' writes.

#include "features/booking_links/domain/booking_link.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>

namespace velmora {

// Makes links one at a time (a second press while one is made is not run); on success it bumps
// `bookingLinksRevisionProvider`, so the lists of links reload.
class BookingLinkEditor final : public SubmitController {
public:
    // The made link; its failure is also kept in `state().failure`.
    QCoro::Task<Outcome<BookingLink>> create(NewBookingLink link);
};

// Released with the sheet that reads it: a new sheet starts with no failure.
extern const NotifierProvider<BookingLinkEditor> bookingLinkEditorProvider;

// The tabs of the links page, in order; each lists the links of its kinds.
enum class LinkTab { general, personal };

QList<LinkTab> allLinkTabs();
// The kinds a tab lists: {general} and {personal}.
QSet<BookingLinkKind> linkTabKinds(LinkTab tab);
// The tab a link of `kind` is listed under: personal for a personal link, general for any other.
LinkTab linkTabOf(BookingLinkKind kind);

// The links page's list: 30 a page, of the selected tab's kinds and every status, from page 1 again
// on a change of tab or a bump of the booking-links or the requests revision (so the request counts
// of the cards follow too).
class BookingLinkList final : public PagedList<BookingLink> {
protected:
    QCoro::Task<Result<Paged<BookingLink>>> fetch(Ref ref, PageRequest request) override;
};

// The cards' writes, one at a time for every card of the page: a write asked for while another
// runs is not run. A success bumps `bookingLinksRevisionProvider`; a failure bumps nothing, so the
// cards keep their state.
class BookingLinkActions final : public SubmitController {
public:
    QCoro::Task<Outcome<BookingLink>> setActive(BookingLink link, bool active);
    QCoro::Task<Outcome<Unit>> remove(BookingLink link);
};

// Starts at the general tab each time the page makes it.
extern const NotifierProvider<Choice<LinkTab>> bookingLinkTabProvider;
extern const AsyncNotifierProvider<BookingLinkList> bookingLinksProvider;
extern const NotifierProvider<BookingLinkActions> bookingLinkActionsProvider;

} // namespace velmora

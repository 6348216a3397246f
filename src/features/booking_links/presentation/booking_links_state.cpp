/*
 * Connects the booking link screens to the use cases through providers. Writes go through
 * `execute` with a follow-up step that bumps the links revision; the list watches that revision,
 * so a successful write leads to a new fetch without the writer knowing the list. The tab choice
 * is watched in the same way and decides which kinds are asked for.
 */
#include "features/booking_links/presentation/booking_links_state.h"

#include "features/booking_links/providers/booking_link_providers.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// The step after every successful link write: the lists of links reload.
struct BumpLinksAfterWrite {
    // Held by value, because this step runs after the method that created it may have returned.
    Ref ref;
    // A template because the writes answer with different types, `BookingLink` or `Unit`; the
    // answer itself is not used.
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(bookingLinksRevisionProvider.notifier()).bump();
    }
};

} // namespace

// The action holds its inputs by value and returns its task without awaiting it: the controller
// may be released while the request runs.
QCoro::Task<Outcome<BookingLink>> BookingLinkEditor::create(NewBookingLink link)
{
    // The use case is read out before the lambda is made, so the action captures a copy of it and
    // not the controller.
    const CreateBookingLink createLink = ref().read(createBookingLinkProvider);
    return execute([createLink, link = std::move(link)] { return createLink.call(link); },
                   BumpLinksAfterWrite{ref()});
}

const NotifierProvider<BookingLinkEditor> bookingLinkEditorProvider{
    {.name = "bookingLinkEditorProvider", .autoDispose = true}};

QList<LinkTab> allLinkTabs()
{
    return {LinkTab::general, LinkTab::personal};
}

// Turns a tab into the filter's kinds; a link of unknown kind is in neither set, although
// `linkTabOf` assigns it to the general tab.
QSet<BookingLinkKind> linkTabKinds(LinkTab tab)
{
    switch (tab) {
    case LinkTab::personal:
        return {BookingLinkKind::personal};
    case LinkTab::general:
        break;
    }
    return {BookingLinkKind::general};
}

LinkTab linkTabOf(BookingLinkKind kind)
{
    return kind == BookingLinkKind::personal ? LinkTab::personal : LinkTab::general;
}

QCoro::Task<Result<Paged<BookingLink>>> BookingLinkList::fetch(Ref ref, PageRequest request)
{
    // Watching, unlike reading, makes the list depend on the value: a bump of either revision or
    // another tab causes a new fetch.
    ref.watch(bookingLinksRevisionProvider);
    ref.watch(requestsRevisionProvider);
    const LinkTab tab = ref.watch(bookingLinkTabProvider);
    // Only read, since the use case is a tool for this fetch and not something the list should
    // reload for.
    const ListBookingLinks list = ref.read(listBookingLinksProvider);
    BookingLinkFilter filter;
    // `statuses` stays empty, which means no filter, so links that are off, used or expired are
    // listed too.
    filter.kinds = linkTabKinds(tab);
    return list.call(std::move(filter), request);
}

QCoro::Task<Outcome<BookingLink>> BookingLinkActions::setActive(BookingLink link, bool active)
{
    const UpdateBookingLink update = ref().read(updateBookingLinkProvider);
    BookingLinkChanges changes;
    changes.isActive = active;
    // Only the id and the wanted state enter the request; the other fields of `link` are not sent
    // back.
    return execute([update, id = link.id, changes] { return update.call(id, changes); }, BumpLinksAfterWrite{ref()});
}

QCoro::Task<Outcome<Unit>> BookingLinkActions::remove(BookingLink link)
{
    const DeleteBookingLink deleteLink = ref().read(deleteBookingLinkProvider);
    // The same follow-up step as for the other writes, so a deleted link leaves the list through a
    // reload and not by being taken out locally.
    return execute([deleteLink, id = link.id] { return deleteLink.call(id); }, BumpLinksAfterWrite{ref()});
}

// Built by a factory because `Choice` needs its starting value.
const NotifierProvider<Choice<LinkTab>> bookingLinkTabProvider{
    [] { return std::make_unique<Choice<LinkTab>>(LinkTab::general); },
    {.name = "bookingLinkTabProvider", .autoDispose = true}};
const AsyncNotifierProvider<BookingLinkList> bookingLinksProvider{{.name = "bookingLinksProvider", .autoDispose = true}};
const NotifierProvider<BookingLinkActions> bookingLinkActionsProvider{
    {.name = "bookingLinkActionsProvider", .autoDispose = true}};

} // namespace velmora

#include "features/booking_links/presentation/booking_links_state.h"

#include "features/booking_links/providers/booking_link_providers.h"
#include "shared/state/revision.h"

namespace velmora {

// The action holds its inputs by value and returns its task without awaiting it: the controller
// may be released while the request runs.
QCoro::Task<Outcome<BookingLink>> BookingLinkEditor::create(NewBookingLink link)
{
    const CreateBookingLink createLink = ref().read(createBookingLinkProvider);
    return execute([createLink, link = std::move(link)] { return createLink.call(link); },
                   [ref = ref()](const BookingLink &) { ref.read(bookingLinksRevisionProvider.notifier()).bump(); });
}

const NotifierProvider<BookingLinkEditor> bookingLinkEditorProvider{
    {.name = "bookingLinkEditorProvider", .autoDispose = true}};

} // namespace velmora

#include "features/bookings/presentation/quote_controller.h"

#include "features/bookings/providers/booking_providers.h"
#include "platform/async/fire_and_forget.h"
#include "shared/state/revision.h"

namespace velmora {

const Provider<QuoteTimerFactory> quoteTimerProvider{
    [](Ref) -> QuoteTimerFactory { return &makeEventLoopTimer; }, {.name = "quoteTimerProvider"}};

const NotifierProvider<QuoteController> quoteControllerProvider{{.name = "quoteControllerProvider", .autoDispose = true}};

QuoteState QuoteController::build(Ref ref)
{
    if (!m_timer)
        m_timer = ref.read(quoteTimerProvider)();
    ref.onDispose([this] { m_timer->cancel(); });
    // The quote names the space, the session and the items as the server words them in the
    // request's language: when the bookings are read afresh (a language switch re-reads every
    // list) the draft on screen is priced again, after the same wait as an edit, so that a page
    // leaving after a save is gone before anything is sent.
    ref.listen(bookingsRevisionProvider, [this](const int &) {
        if (m_last)
            ask(m_last->draft, m_last->bookingId, true);
    });
    return {};
}

void QuoteController::request(BookingRequest draft, std::optional<QString> bookingId)
{
    ask(std::move(draft), std::move(bookingId), true);
}

void QuoteController::requestNow(BookingRequest draft, std::optional<QString> bookingId)
{
    ask(std::move(draft), std::move(bookingId), false);
}

void QuoteController::ask(BookingRequest draft, std::optional<QString> bookingId, bool afterEdits)
{
    m_timer->cancel();
    const int number = ++m_counter;
    if (!draft.isQuotable()) {
        m_last.reset();
        setState({});
        return;
    }
    m_last = Asked{draft, bookingId};
    setState({state().quote, true, nullptr});
    if (!afterEdits) {
        fireAndForget(send(number, std::move(draft), std::move(bookingId)), QStringLiteral("the booking quote"));
        return;
    }
    m_timer->start(std::chrono::milliseconds(wait), [this, number, draft = std::move(draft), bookingId = std::move(bookingId)] {
        fireAndForget(send(number, draft, bookingId), QStringLiteral("the booking quote"));
    });
}

QCoro::Task<void> QuoteController::send(int number, BookingRequest draft, std::optional<QString> bookingId)
{
    const Ref ref = this->ref();
    const QuoteBooking quote = ref.read(quoteBookingProvider);
    Result<Quote> result = co_await quote.call(std::move(draft), std::move(bookingId));
    // Released, or a later call was made: this answer is no longer the draft on screen.
    if (!ref.mounted() || m_counter != number)
        co_return;
    if (result.isOk())
        setState({result.value(), false, nullptr});
    else
        setState({std::nullopt, false, result.failure()});
}

} // namespace velmora

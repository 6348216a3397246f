#include "features/bookings/presentation/quote_controller.h"

#include "features/bookings/providers/booking_providers.h"
#include "platform/async/fire_and_forget.h"
#include "shared/state/revision.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace velmora {

// Off unless asked for (QT_LOGGING_RULES="velmora.quote.debug=true"): one line per price asked,
// how long the wait really took, how long the answer took and how long the views took to show it.
Q_LOGGING_CATEGORY(quoteTraceLog, "velmora.quote", QtWarningMsg)

namespace {

// Milliseconds on the monotonic clock, for the trace.
double quoteTraceNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

const Provider<QuoteTimerFactory> quoteTimerProvider{
    [](Ref) -> QuoteTimerFactory { return &makePreciseEventLoopTimer; }, {.name = "quoteTimerProvider"}};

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
    const double askedAt = quoteTraceNow();
    if (!afterEdits) {
        setState({state().quote, true, nullptr});
        fireAndForget(send(number, std::move(draft), std::move(bookingId), askedAt), QStringLiteral("the booking quote"));
        return;
    }
    // The wait runs from the edit itself: it starts before the views hear of the loading state,
    // whose redraw would otherwise be added to every wait.
    m_timer->start(std::chrono::milliseconds(wait),
                   [this, number, askedAt, draft, bookingId] {
                       fireAndForget(send(number, draft, bookingId, askedAt), QStringLiteral("the booking quote"));
                   });
    setState({state().quote, true, nullptr});
}

QCoro::Task<void> QuoteController::send(int number, BookingRequest draft, std::optional<QString> bookingId, double askedAt)
{
    const double sentAt = quoteTraceNow();
    const Ref ref = this->ref();
    const QuoteBooking quote = ref.read(quoteBookingProvider);
    Result<Quote> result = co_await quote.call(std::move(draft), std::move(bookingId));
    const double answeredAt = quoteTraceNow();
    // Released, or a later call was made: this answer is no longer the draft on screen.
    if (!ref.mounted() || m_counter != number) {
        qCDebug(quoteTraceLog, "quote %d: waited %.1f ms, answered in %.1f ms, dropped (a later edit)", number,
                sentAt - askedAt, answeredAt - sentAt);
        co_return;
    }
    if (result.isOk())
        setState({result.value(), false, nullptr});
    else
        setState({std::nullopt, false, result.failure()});
    qCDebug(quoteTraceLog, "quote %d: waited %.1f ms, answered in %.1f ms, shown in %.1f ms", number, sentAt - askedAt,
            answeredAt - sentAt, quoteTraceNow() - answeredAt);
}

} // namespace velmora

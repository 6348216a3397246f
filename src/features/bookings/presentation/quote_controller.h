#pragma once

// The live price of a draft: after every priced edit the editor hands its draft to the
// `QuoteController`, which waits until the edits stop (400 ms after the last one), numbers its
// requests and applies only the answer to the latest one.

#include "core/failure.h"
#include "features/bookings/domain/booking_request.h"
#include "features/bookings/domain/quote.h"
#include "platform/async/one_shot_timer.h"
#include "platform/state/providers.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// The controller's state. Never a quote and a failure at once; the blank state has neither and is
// not loading.
struct QuoteState {
    std::optional<Quote> quote;
    // From the moment a complete draft is handed in until its answer has been applied.
    bool loading = false;
    FailurePtr failure;

    friend bool operator==(const QuoteState &, const QuoteState &) = default;
};

// Makes the one-shot timer each controller waits on: a precise `QTimer` in the program
// (`makePreciseEventLoopTimer`), started while the edit is being handled;
// tests drive timers of their own on virtual time (override `quoteTimerProvider`).
using QuoteTimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;

extern const Provider<QuoteTimerFactory> quoteTimerProvider;

class QuoteController final : public Notifier<QuoteState> {
public:
    // How long the controller waits after the last edit before it asks.
    static constexpr int wait = 400;

    QuoteState build(Ref ref) override;

    // The editor's current draft; `bookingId` is the booking being edited (none for a new one).
    // An incomplete draft (no space, day or slot, or no guest) blanks the state at once and sends
    // nothing; a complete one keeps the last quote on screen marked as loading and is priced once
    // the edits have stopped. An answer to an earlier call is dropped when it arrives.
    void request(BookingRequest draft, std::optional<QString> bookingId);
    // The same without the wait: a write refused for a conflict needs the fresh quote on screen
    // at once, since no edit is coming that a wait would gather.
    void requestNow(BookingRequest draft, std::optional<QString> bookingId);
    // (On a bookings revision the last complete draft is asked again, as after an edit.)

    // The number of the latest call (tests).
    int requestCount() const { return m_counter; }

private:
    void ask(BookingRequest draft, std::optional<QString> bookingId, bool afterEdits);
    // `askedAt`: when the draft was handed in (the trace's clock).
    QCoro::Task<void> send(int number, BookingRequest draft, std::optional<QString> bookingId, double askedAt);

    struct Asked {
        BookingRequest draft;
        std::optional<QString> bookingId;
    };

    std::unique_ptr<OneShotTimer> m_timer;
    int m_counter = 0;
    // The last complete draft handed in, priced again when the bookings are read afresh.
    std::optional<Asked> m_last;
};

// Released as soon as no view listens (the editor closes): the pending wait is cancelled and a
// late answer is dropped.
extern const NotifierProvider<QuoteController> quoteControllerProvider;

} // namespace velmora

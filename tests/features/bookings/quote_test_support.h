#pragma once

// What the quote and editor tests share: a booking repository whose quotes and saves wait until
// the test answers them, one-shot timers on virtual time, and a complete draft.

#include "booking_samples.h"
#include "unused_bookings.h"
#include "features/bookings/presentation/quote_controller.h"
#include "platform/async/shared_future.h"

#include <QList>

#include <functional>
#include <memory>

namespace velmora::test {

// Quotes and saves wait for the test (`answerQuote`, `answerSave`); bookable spaces are the ones
// given (`spaces`); the rest is never used here.
class GatedBookings final : public UnusedBookings {
public:
    struct QuoteCall {
        BookingRequest draft;
        std::optional<QString> bookingId;
        qint64 at = -1; // virtual time of the call
        std::shared_ptr<Completer<Result<Quote>>> answer = std::make_shared<Completer<Result<Quote>>>();
    };
    struct SaveCall {
        BookingRequest draft;
        bool commit = false;
        std::optional<QString> bookingId;
        std::shared_ptr<Completer<Result<Booking>>> answer = std::make_shared<Completer<Result<Booking>>>();
    };
    QList<QuoteCall> quotes;
    QList<SaveCall> saves;
    QList<BookableSpace> spaces;
    std::function<qint64()> now = [] { return -1; };

    void answerQuote(qsizetype index, Result<Quote> result) { quotes[index].answer->complete(std::move(result)); }
    void answerSave(qsizetype index, Result<Booking> result) { saves[index].answer->complete(std::move(result)); }

    QCoro::Task<Result<Quote>> quote(BookingRequest request, std::optional<QString> bookingId) override
    {
        QuoteCall call{std::move(request), std::move(bookingId), now()};
        const SharedFuture<Result<Quote>> answer = call.answer->future();
        quotes << call;
        Result<Quote> result = co_await answer;
        co_return result;
    }
    QCoro::Task<Result<Booking>> createBooking(BookingRequest request, bool commit) override
    {
        SaveCall call{std::move(request), commit, std::nullopt};
        const SharedFuture<Result<Booking>> answer = call.answer->future();
        saves << call;
        Result<Booking> result = co_await answer;
        co_return result;
    }
    QCoro::Task<Result<Booking>> updateBooking(QString id, BookingRequest request) override
    {
        SaveCall call{std::move(request), false, std::move(id)};
        const SharedFuture<Result<Booking>> answer = call.answer->future();
        saves << call;
        Result<Booking> result = co_await answer;
        co_return result;
    }

};

// One-shot timers on a clock that moves only when the test says: `advanceTo(ms)` fires, in order,
// every timer due by then.
class VirtualTime : public std::enable_shared_from_this<VirtualTime> {
public:
    qint64 now = 0;

    QuoteTimerFactory factory()
    {
        std::weak_ptr<VirtualTime> self = weak_from_this();
        return [self]() -> std::unique_ptr<OneShotTimer> { return std::make_unique<Timer>(self); };
    }

    // Timers waiting now.
    int pending() const
    {
        int count = 0;
        for (const auto &slot : m_slots)
            count += slot->fire ? 1 : 0;
        return count;
    }

    void advanceTo(qint64 time)
    {
        for (;;) {
            std::shared_ptr<Slot> next;
            for (const auto &slot : m_slots)
                if (slot->fire && slot->due <= time && (!next || slot->due < next->due))
                    next = slot;
            if (!next)
                break;
            now = next->due;
            std::function<void()> fire = std::move(next->fire);
            next->fire = nullptr;
            fire();
        }
        now = time;
    }
    void advanceBy(qint64 ms) { advanceTo(now + ms); }

private:
    struct Slot {
        qint64 due = 0;
        std::function<void()> fire;
    };
    class Timer final : public OneShotTimer {
    public:
        explicit Timer(std::weak_ptr<VirtualTime> time) : m_time(std::move(time)), m_slot(std::make_shared<Slot>())
        {
            if (auto clock = m_time.lock())
                clock->m_slots << m_slot;
        }
        ~Timer() override { cancel(); }
        void start(std::chrono::milliseconds wait, std::function<void()> fire) override
        {
            if (auto clock = m_time.lock()) {
                m_slot->due = clock->now + wait.count();
                m_slot->fire = std::move(fire);
            }
        }
        void cancel() override { m_slot->fire = nullptr; }
        bool isActive() const override { return bool(m_slot->fire); }

    private:
        std::weak_ptr<VirtualTime> m_time;
        std::shared_ptr<Slot> m_slot;
    };
    QList<std::shared_ptr<Slot>> m_slots;
};

// A draft a quote can be asked for: the crystal hall on 14 March 2026, its evening session, 120
// guests.
inline BookingRequest quotableDraft(int guests = 120)
{
    BookingRequest draft;
    draft.venueId = QStringLiteral("ven-palace");
    draft.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")};
    draft.date = QDate(2026, 3, 14);
    draft.slot = SessionSlot{QStringLiteral("ses-evening"), QStringLiteral("Evening"),
                             DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}};
    draft.guests = guests;
    return draft;
}

// A priced answer: one hall line of `total` and the totals around it.
inline Quote sampleQuote(qint64 total)
{
    Quote quote;
    quote.lines << QuoteLine{QuoteLineKind::space, QStringLiteral("Crystal Hall"), 1, std::nullopt, sr(total), sr(total)};
    quote.totals.subtotal = sr(total);
    quote.totals.tax = Rate{1500};
    quote.totals.taxAmount = sr(total * 15 / 100);
    quote.totals.total = sr(total + total * 15 / 100);
    quote.totals.deposit = Rate{3000};
    quote.totals.depositAmount = sr((total + total * 15 / 100) * 30 / 100);
    return quote;
}

} // namespace velmora::test

// Shared by the tests' tables of statuses.
Q_DECLARE_METATYPE(velmora::BookingStatus)

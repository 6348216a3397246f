// The live price of a draft: one request 400 ms after the last edit, only the latest answer
// applied, failures shown and cleared, nothing after the editor has gone. Time is virtual.

#include "features/bookings/presentation/quote_controller.h"
#include "features/bookings/providers/booking_providers.h"
#include "quote_test_support.h"
#include "shared/state/revision.h"
#include "support/test_support.h"

#include <QCoreApplication>

using namespace velmora;
using namespace velmora::test;

namespace {

class QuoteControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_time = std::make_shared<VirtualTime>();
        m_bookings = std::make_shared<GatedBookings>();
        std::weak_ptr<VirtualTime> time = m_time;
        m_bookings->now = [time] { return time.lock() ? time.lock()->now : -1; };
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            bookingRepositoryProvider.overrideWithValue(std::shared_ptr<BookingRepository>(m_bookings)),
            quoteTimerProvider.overrideWithValue(m_time->factory()),
        });
        m_listening = m_container->listen(quoteControllerProvider, [](const QuoteState &) {});
    }
    void cleanup()
    {
        m_listening.close();
        m_container.reset();
    }

    // Edits at 0, 100 and 350 ms send one request, at 750 ms, with the last draft.
    void aBurstOfEditsSendsOneRequestAfterTheLast()
    {
        controller().request(quotableDraft(100), QStringLiteral("bkg-1"));
        QVERIFY(state().loading);
        m_time->advanceTo(100);
        controller().request(quotableDraft(110), QStringLiteral("bkg-1"));
        m_time->advanceTo(350);
        controller().request(quotableDraft(120), QStringLiteral("bkg-1"));
        m_time->advanceTo(749);
        QCOMPARE(m_bookings->quotes.size(), 0);
        m_time->advanceTo(750);
        QCOMPARE(m_bookings->quotes.size(), 1);
        QCOMPARE(m_bookings->quotes[0].at, 750);
        QCOMPARE(m_bookings->quotes[0].draft.guests, 120);
        QCOMPARE(m_bookings->quotes[0].bookingId, std::optional<QString>(QStringLiteral("bkg-1")));
        m_time->advanceTo(5000);
        QCOMPARE(m_bookings->quotes.size(), 1);

        m_bookings->answerQuote(0, Ok{sampleQuote(15000)});
        QTRY_VERIFY(!state().loading);
        QCOMPARE(state().quote, std::optional<Quote>(sampleQuote(15000)));
        QVERIFY(!state().failure);
    }

    // The answer to an earlier request arriving after a later one is dropped, whether the later
    // one has been answered already or has not even been sent.
    void anOlderAnswerIsDropped()
    {
        controller().request(quotableDraft(100), std::nullopt);
        m_time->advanceBy(400);
        controller().request(quotableDraft(200), std::nullopt);
        m_time->advanceBy(400);
        QCOMPARE(m_bookings->quotes.size(), 2);
        m_bookings->answerQuote(1, Ok{sampleQuote(20000)});
        QTRY_COMPARE(state().quote, std::optional<Quote>(sampleQuote(20000)));
        m_bookings->answerQuote(0, Ok{sampleQuote(10000)});
        settleEvents();
        QCOMPARE(state().quote, std::optional<Quote>(sampleQuote(20000)));

        // A third request not yet sent: the second's late twin is not applied either.
        controller().request(quotableDraft(300), std::nullopt);
        m_time->advanceBy(400);
        controller().request(quotableDraft(400), std::nullopt);
        m_bookings->answerQuote(2, Ok{sampleQuote(30000)});
        settleEvents();
        QVERIFY(state().loading);
        QCOMPARE(state().quote, std::optional<Quote>(sampleQuote(20000)));
    }

    // A failure replaces the quote; the next complete edit shows only loading, and its success
    // clears the failure.
    void aFailureIsShownThenClearedBySuccess()
    {
        controller().request(quotableDraft(), std::nullopt);
        m_time->advanceBy(400);
        m_bookings->answerQuote(0, Ok{sampleQuote(15000)});
        QTRY_VERIFY(state().quote.has_value());

        controller().request(quotableDraft(121), std::nullopt);
        QCOMPARE(state().quote, std::optional<Quote>(sampleQuote(15000))); // kept on screen while loading
        m_time->advanceBy(400);
        m_bookings->answerQuote(1, Err{ServerFailure::make(QStringLiteral("BOOM"), QStringLiteral("Down."))});
        QTRY_VERIFY(state().failure);
        QVERIFY(!state().quote);
        QVERIFY(!state().loading);

        controller().request(quotableDraft(122), std::nullopt);
        QCOMPARE(state(), (QuoteState{std::nullopt, true, nullptr}));
        m_time->advanceBy(400);
        m_bookings->answerQuote(2, Ok{sampleQuote(16000)});
        QTRY_VERIFY(!state().loading);
        QCOMPARE(state().quote, std::optional<Quote>(sampleQuote(16000)));
        QVERIFY(!state().failure);
    }

    // Clearing the guests while a request is in flight blanks the state at once, and the late
    // answer does not bring the old quote back.
    void anIncompleteDraftBlanksAtOnce()
    {
        controller().request(quotableDraft(), std::nullopt);
        m_time->advanceBy(400);
        controller().request(quotableDraft(0), std::nullopt);
        QCOMPARE(state(), QuoteState{});
        QCOMPARE(m_time->pending(), 0);
        m_bookings->answerQuote(0, Ok{sampleQuote(15000)});
        settleEvents();
        QCOMPARE(state(), QuoteState{});
        m_time->advanceBy(1000);
        QCOMPARE(m_bookings->quotes.size(), 1);
    }

    // The bookings read afresh (a language switch re-reads everything the server words): the
    // draft on screen is priced again after an edit's wait, its quote kept on screen meanwhile.
    // A blank draft asks nothing, and an editor gone before the wait ends sends nothing.
    void aBookingsRevisionPricesTheDraftAgain()
    {
        bumpBookings();
        m_time->advanceBy(1000);
        QCOMPARE(m_bookings->quotes.size(), 0);

        controller().request(quotableDraft(140), QStringLiteral("bkg-2"));
        m_time->advanceBy(400);
        m_bookings->answerQuote(0, Ok{sampleQuote(15000)});
        QTRY_VERIFY(!state().loading);

        bumpBookings();
        QCOMPARE(state(), (QuoteState{sampleQuote(15000), true, nullptr}));
        m_time->advanceBy(399);
        QCOMPARE(m_bookings->quotes.size(), 1);
        m_time->advanceBy(1);
        QCOMPARE(m_bookings->quotes.size(), 2);
        QCOMPARE(m_bookings->quotes[1].draft.guests, 140);
        QCOMPARE(m_bookings->quotes[1].bookingId, std::optional<QString>(QStringLiteral("bkg-2")));
        m_bookings->answerQuote(1, Ok{sampleQuote(15500)});
        QTRY_COMPARE(state().quote, std::optional<Quote>(sampleQuote(15500)));

        controller().request(quotableDraft(0), std::nullopt);
        bumpBookings();
        m_time->advanceBy(1000);
        QCOMPARE(m_bookings->quotes.size(), 2);

        controller().request(quotableDraft(150), std::nullopt);
        m_time->advanceBy(400);
        bumpBookings();
        m_listening.close();
        m_container->disposeUnused();
        m_time->advanceBy(1000);
        QCOMPARE(m_bookings->quotes.size(), 3);
        // The last question is answered after its controller went: nothing waits on it any more.
        m_bookings->answerQuote(2, Ok{sampleQuote(16000)});
        settleEvents();
    }

    // When the editor goes, the controller goes with it: the pending wait is cancelled, and an
    // answer in flight is not applied to the next controller.
    void releasingCancelsTheWait()
    {
        controller().request(quotableDraft(), std::nullopt);
        m_time->advanceBy(400);
        controller().request(quotableDraft(130), std::nullopt);
        QCOMPARE(m_time->pending(), 1);
        m_listening.close();
        m_container->disposeUnused();
        QVERIFY(!m_container->exists(quoteControllerProvider));
        QCOMPARE(m_time->pending(), 0);
        m_time->advanceBy(1000);
        QCOMPARE(m_bookings->quotes.size(), 1);

        m_listening = m_container->listen(quoteControllerProvider, [](const QuoteState &) {});
        m_bookings->answerQuote(0, Ok{sampleQuote(15000)});
        settleEvents();
        QCOMPARE(state(), QuoteState{});
    }

private:
    QuoteController &controller() { return m_container->read(quoteControllerProvider.notifier()); }
    QuoteState state() { return m_container->read(quoteControllerProvider); }
    void bumpBookings() { m_container->read(bookingsRevisionProvider.notifier()).bump(); }
    static void settleEvents()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<VirtualTime> m_time;
    std::shared_ptr<GatedBookings> m_bookings;
    std::unique_ptr<ProviderContainer> m_container;
    ProviderSubscription m_listening;
};

} // namespace

VELMORA_TEST_CLASS(QuoteControllerTest)
#include "quote_controller_test.moc"

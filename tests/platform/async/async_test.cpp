/*
 * Exercises the coroutine helpers of the async layer: shared results, single flights, deferred
 * steps, one-shot timers, generation tokens and detached tasks. The small coroutines at the top
 * play the callers and the work; they write into lists or a counter that the test compares
 * afterwards. QCoro tasks start running at the call and go on when their Task is dropped, so tests
 * launch them without keeping a handle. Settling a Completer is checked with no event loop in
 * between, while timers and posted steps need the loop to turn, which the QTRY_ macros do.
 */
#include "platform/async/event_loop.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/async/one_shot_timer.h"
#include "platform/async/shared_future.h"
#include "support/test_support.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <stdexcept>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Awaits `future` and records what it got, as a caller of a shared result would.
QCoro::Task<void> awaitInto(SharedFuture<int> future, QList<int> *got, QStringList *errors)
{
    // The await either yields the value or throws the stored exception, so each waiter leaves
    // exactly one entry, in one list or the other.
    try {
        got->append(co_await future);
    } catch (const std::exception &e) {
        errors->append(QString::fromUtf8(e.what()));
    }
}

// Counts its start before the first suspension, so the counter tells how often the work was
// launched even while the timer is pending. The counter is shared because the coroutine can
// outlive the flight that launched it.
QCoro::Task<int> afterTimer(int value, std::shared_ptr<int> starts)
{
    ++*starts;
    co_await QCoro::sleepFor(5ms);
    co_return value;
}

QCoro::Task<int> failAfterTimer(std::shared_ptr<int> starts)
{
    ++*starts;
    co_await QCoro::sleepFor(5ms);
    throw std::runtime_error("refresh refused");
}

// Logs "before" inside the call itself, then hands control back to the caller; the second entry
// needs a turn of the event loop.
QCoro::Task<void> recordAfterStep(QStringList *log)
{
    log->append(QStringLiteral("before"));
    co_await afterCurrentStep();
    log->append(QStringLiteral("after step"));
}

// Throws only after a suspension, when the function that launched it has gone on and no catch
// around the call could see the exception.
QCoro::Task<void> failLater()
{
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("logout request lost");
}

QCoro::Task<int> succeedLater()
{
    co_await QCoro::sleepFor(1ms);
    co_return 1;
}

} // namespace

class AsyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sharedResultReachesEveryWaiterIncludingLateOnes()
    {
        Completer<int> completer;
        QList<int> got;
        QStringList errors;
        for (int i = 0; i < 3; ++i)
            awaitInto(completer.future(), &got, &errors);
        QVERIFY(got.isEmpty());

        // Settling resumes the waiters before complete() returns, hence the comparison right after
        // it without waiting.
        QVERIFY(completer.complete(42));
        QCOMPARE(got, (QList<int>{42, 42, 42}));
        QVERIFY(!completer.complete(7)); // settles once

        awaitInto(completer.future(), &got, &errors); // after it settled
        // The late caller is served within its own call: the list grows from 3 to 4 entries at
        // once.
        QCOMPARE(got.size(), 4);
        QCOMPARE(got.last(), 42);
        QVERIFY(errors.isEmpty());
    }

    void failedResultRaisesInEveryWaiter()
    {
        Completer<int> completer;
        QList<int> got;
        QStringList errors;
        awaitInto(completer.future(), &got, &errors);
        awaitInto(completer.future(), &got, &errors);
        completer.fail(std::make_exception_ptr(std::runtime_error("no zones")));
        QCOMPARE(errors, (QStringList{"no zones", "no zones"}));
        QVERIFY(got.isEmpty());
    }

    void abandonedResultFailsWaitersInALaterStep()
    {
        QList<int> got;
        QStringList errors;
        {
            // The inner scope destroys the completer while one waiter is still suspended. That
            // waiter must fail, not hang, but its code must not run in the middle of the
            // destruction.
            Completer<int> completer;
            awaitInto(completer.future(), &got, &errors);
        }
        QVERIFY(errors.isEmpty()); // not inside the destructor
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), QString::fromUtf8(AbandonedResultError().what()));
    }

    void singleFlightRunsOnceForConcurrentCallers()
    {
        auto starts = std::make_shared<int>(0);
        SingleFlight<int> flight;
        QList<int> got;
        QStringList errors;
        // All three calls fall within the 5 ms of the first one's timer. The first launches the
        // work and the others join it, so the counter stays at 1 while three sevens arrive.
        for (int i = 0; i < 3; ++i)
            awaitInto(flight.run([&] { return afterTimer(7, starts); }), &got, &errors);
        QCOMPARE(*starts, 1);
        QVERIFY(flight.isRunning());
        QTRY_COMPARE(got, (QList<int>{7, 7, 7}));
        QVERIFY(!flight.isRunning());

        // A call after the flight settled starts a new one.
        const int value = QCoro::waitFor(flight.run([&] { return afterTimer(8, starts); }));
        QCOMPARE(value, 8);
        QCOMPARE(*starts, 2);
    }

    void singleFlightSharesAFailureAndThenStartsAfresh()
    {
        auto starts = std::make_shared<int>(0);
        SingleFlight<int> flight;
        QList<int> got;
        QStringList errors;
        awaitInto(flight.run([&] { return failAfterTimer(starts); }), &got, &errors);
        awaitInto(flight.run([&] { return failAfterTimer(starts); }), &got, &errors);
        QTRY_COMPARE(errors, (QStringList{"refresh refused", "refresh refused"}));
        QCOMPARE(*starts, 1);
        // A failure is not kept for later callers: this call launches its own function, gets 3 and
        // takes the counter from 1 to 2.
        QCOMPARE(QCoro::waitFor(flight.run([&] { return afterTimer(3, starts); })), 3);
        QCOMPARE(*starts, 2);
    }

    void flightOutlivesItsOwner()
    {
        auto starts = std::make_shared<int>(0);
        QList<int> got;
        QStringList errors;
        {
            // The flight is destroyed while the timer is still pending; the work it launched goes
            // on and its waiter still receives 5.
            SingleFlight<int> flight;
            awaitInto(flight.run([&] { return afterTimer(5, starts); }), &got, &errors);
        }
        QTRY_COMPARE(got, QList<int>{5});
    }

    void afterCurrentStepRunsAfterEventsAlreadyWaiting()
    {
        QStringList log;
        QObject context;
        // Posted before recordAfterStep() queues its own continuation. The order of these two
        // calls is what decides the order of the last two log entries.
        runAfterCurrentStep(&context, [&] { log.append(QStringLiteral("posted first")); });
        recordAfterStep(&log);
        log.append(QStringLiteral("caller goes on"));
        QCOMPARE(log, (QStringList{"before", "caller goes on"}));
        QTRY_COMPARE(log, (QStringList{"before", "caller goes on", "posted first", "after step"}));
    }

    void runAfterCurrentStepSkipsADestroyedContext()
    {
        bool ran = false;
        auto *context = new QObject;
        runAfterCurrentStep(context, [&] { ran = true; });
        delete context;
        bool marker = false;
        // Posted after the call whose context was deleted. Once the marker is set, the earlier
        // call has had its turn, so `ran` still being false means that it was skipped and not
        // merely late.
        runAfterCurrentStep(this, [&] { marker = true; });
        QTRY_VERIFY(marker);
        QVERIFY(!ran);
    }

    // The event-loop timers, coarse and precise: a new start replaces the pending call, cancel
    // drops it, and the call may start the timer again from inside (a pass that plans the next one).
    void eventLoopTimerFiresOnceAndMayRestartItself_data()
    {
        QTest::addColumn<bool>("precise");
        QTest::newRow("coarse") << false;
        QTest::newRow("precise") << true;
    }
    void eventLoopTimerFiresOnceAndMayRestartItself()
    {
        QFETCH(bool, precise);
        std::unique_ptr<OneShotTimer> timer = precise ? makePreciseEventLoopTimer() : makeEventLoopTimer();
        QStringList fired;
        timer->start(std::chrono::milliseconds(1), [&] { fired << "replaced"; });
        timer->start(std::chrono::milliseconds(1), [&] {
            fired << "first";
            timer->start(std::chrono::milliseconds(1), [&] { fired << "again"; });
        });
        QVERIFY(timer->isActive());
        QTRY_COMPARE(fired, (QStringList{"first", "again"}));
        QVERIFY(!timer->isActive());

        timer->start(std::chrono::milliseconds(1), [&] { fired << "cancelled"; });
        timer->cancel();
        QVERIFY(!timer->isActive());
        // Twenty times the 1 ms wait, so a call that survived the cancel would have shown up in
        // the list.
        QTest::qWait(20);
        QCOMPARE(fired, (QStringList{"first", "again"}));
    }

    // The precise timer never calls before its wait is over (a coarse one may, by up to 5%: a
    // 400 ms pause after typing that asks at 380 ms).
    void preciseTimerIsNeverEarly()
    {
        std::unique_ptr<OneShotTimer> timer = makePreciseEventLoopTimer();
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            // -1 stands for "not fired yet", as an elapsed time is 0 or more.
            qint64 firedAfter = -1;
            clock.start();
            timer->start(std::chrono::milliseconds(200), [&] { firedAfter = clock.elapsed(); });
            QTRY_VERIFY_WITH_TIMEOUT(firedAfter >= 0, 5000);
            // elapsed() counts whole milliseconds, so a call after 199.9 ms reads as 199 and
            // fails. The 5000 ms above only bounds the wait; lateness is not judged.
            QVERIFY2(firedAfter >= 200, qPrintable(QString::number(firedAfter)));
        }
    }

    void generationTokens()
    {
        auto owner = std::make_unique<Generation>();
        const auto first = owner->token();
        QVERIFY(first);
        const auto second = owner->next();
        QVERIFY(!first); // a newer request replaced it
        QVERIFY(second);
        QCOMPARE(owner->value(), quint64(1));
        // Tokens may be asked after their owner is destroyed: `second` was current until here and
        // turns false with the owner, without a newer request.
        owner.reset();
        QVERIFY(!second); // the owner is gone
        QVERIFY(!Generation::Token());
    }

    void fireAndForgetReportsTheException()
    {
        QStringList reports;
        // The handler writes into a local list, so the one it replaces is kept and put back after
        // the last check.
        const auto previous = setBackgroundErrorHandler([&](const QString &what, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                reports.append(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
        });
        fireAndForget(failLater(), QStringLiteral("logout"));
        fireAndForget(succeedLater(), QStringLiteral("ping"));
        QTRY_COMPARE(reports, QStringList{"logout: logout request lost"});
        // Leaves time for a wrong report about the task that succeeded, or a second one about the
        // failure, before the count is checked.
        QTest::qWait(5);
        QCOMPARE(reports.size(), 1);
        setBackgroundErrorHandler(previous);
    }
};

VELMORA_TEST_CLASS(AsyncTest)
#include "async_test.moc"

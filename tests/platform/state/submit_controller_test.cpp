/*
 * Exercises a form-submission controller inside a fresh provider container for every test, along
 * with small notifiers for a revision number, a choice and a search text. One subscription keeps
 * the auto-disposed controller alive and records its states in m_seen. Most writes are held open
 * by a completer, so a test can look at the state between the start of a write and its answer.
 * Completing one resumes the waiting coroutines before complete() returns, which is why the checks
 * follow directly, without an event loop.
 */
#include "platform/async/shared_future.h"
#include "platform/state/submit_controller.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace velmora;

namespace {

class SaveController final : public SubmitController {};
// With autoDispose the controller may go once nothing listens, so the subscription made in init()
// is what holds it between two calls.
const NotifierProvider<SaveController> saveProvider{{.autoDispose = true}};

const NotifierProvider<Revision> revisionProvider;
const NotifierProvider<SearchText> searchProvider;
// Starts at 2, so that the first read cannot be mistaken for a plain zero-initialised int.
const NotifierProvider<Choice<int>> tabProvider{[] { return std::make_unique<Choice<int>>(2); }};

// A write the test answers by hand.
struct PendingWrite {
    Completer<Result<int>> answer;
    int calls = 0;

    // Counts before it suspends, so calls shows whether a write was started even if it is never
    // answered. Tests pass the object through std::ref, because a copy would keep a count of its
    // own.
    QCoro::Task<Result<int>> operator()()
    {
        ++calls;
        co_return co_await answer.future();
    }
};

} // namespace

// Lets FailurePtr be the type of a test data column. The macro has to stand outside every
// namespace.
Q_DECLARE_METATYPE(velmora::FailurePtr)

class SubmitControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_container = std::make_unique<ProviderContainer>();
        m_subscription = m_container->listen(saveProvider, [this](const SubmitState &state) { m_seen.append(state); });
        // Starts the record empty: the same test object serves all tests, so sizes checked later
        // must not include entries from an earlier test or from subscribing.
        m_seen.clear();
    }
    void cleanup()
    {
        // Closed while the container it was made from still exists.
        m_subscription.close();
        m_container.reset();
    }

    void successRunsItsStepBeforeTheBusyFlagFalls()
    {
        PendingWrite write;
        Completer<int> stepDone;
        bool busyDuringStep = false;
        int stepValue = 0;
        std::optional<Outcome<int>> outcome;
        // Named, so the lambdas outlive their coroutines.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): outlives its task
        auto step = [&](int value) -> QCoro::Task<void> {
            busyDuringStep = controller().state().busy;
            stepValue = value;
            co_await stepDone.future();
        };
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): outlives its task
        auto body = [&]() -> QCoro::Task<void> { outcome = co_await controller().execute(std::ref(write), step); };
        // The coroutine runs at once up to the first unanswered future, so the controller is
        // already busy on the next line.
        auto task = body();
        QVERIFY(controller().state().busy);
        write.answer.complete(Ok{7});
        // The answer has travelled through the write into the step, which ran up to its own await;
        // the 7 given to Ok arrives there unwrapped.
        QVERIFY(busyDuringStep);
        QCOMPARE(stepValue, 7);
        QVERIFY(controller().state().busy); // the step has not finished
        QVERIFY(!outcome);
        // The 1 is only a signal, as the step discards it. Now the step can end, and with it the
        // whole write.
        stepDone.complete(1);
        QVERIFY(outcome && outcome->isOk());
        QCOMPARE(controller().state(), (SubmitState{false, nullptr}));
        // One change to busy and one back. The step adds no state of its own in between.
        QCOMPARE(m_seen.size(), 2);
    }

    void aFailureIsKeptForTheForm()
    {
        PendingWrite write;
        const FailurePtr failure = ConflictFailure::make(QStringLiteral("PHONE_TAKEN"));
        std::optional<Outcome<int>> outcome;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): outlives its task
        auto body = [&]() -> QCoro::Task<void> { outcome = co_await controller().execute(std::ref(write)); };
        auto task = body();
        write.answer.complete(Err{failure});
        // ran() and isOk() answer different questions: this write was carried out, but its answer
        // was an error. A refused write would already fail the ran() check.
        QVERIFY(outcome && outcome->ran() && !outcome->isOk());
        QCOMPARE(outcome->failure(), failure);
        QCOMPARE(controller().state(), (SubmitState{false, failure}));
    }

    void aSecondWriteWhileBusyDoesNotRun()
    {
        PendingWrite first;
        PendingWrite second;
        // Stays unanswered until the end of the test, so the controller is busy during the whole
        // second call.
        auto running = controller().execute(std::ref(first));
        bool answered = false;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): outlives its task
        auto body = [&]() -> QCoro::Task<void> {
            const auto result = co_await controller().execute(std::ref(second));
            answered = !result.ran();
        };
        auto task = body();
        // The refused call ends without waiting: neither completer has been answered at this
        // point.
        QVERIFY(answered);
        QCOMPARE(second.calls, 0);
        QCOMPARE(m_seen.size(), 1); // busy once; the refused write changed nothing
        first.answer.complete(Ok{1});
        QVERIFY(!controller().state().busy);
    }

    void aThrowingActionOrStepStillEndsTheWrite_data()
    {
        QTest::addColumn<bool>("inStep");
        QTest::newRow("action") << false;
        QTest::newRow("success step") << true;
    }
    void aThrowingActionOrStepStillEndsTheWrite()
    {
        QFETCH(bool, inStep);
        std::optional<Outcome<int>> outcome;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
        auto action = [inStep]() -> QCoro::Task<Result<int>> {
            if (!inStep)
                throw std::runtime_error("broken action");
            co_return Ok{1};
        };
        // A plain function instead of a coroutine. execute() accepts both kinds of step, and here
        // the exception leaves the call itself, not a task.
        auto step = [inStep](int) {
            if (inStep)
                throw std::runtime_error("broken step");
        };
        // Has to come before the call that warns. QtTest also fails a test whose expected message
        // never arrives, so this checks that the exception is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("broken")));
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): outlives its task
        auto body = [&]() -> QCoro::Task<void> { outcome = co_await controller().execute(action, step); };
        auto task = body();
        // In the "success step" row the action itself answers Ok{1}, and the outcome must be an
        // error all the same.
        QVERIFY(outcome && outcome->isErr());
        const SubmitState state = controller().state();
        QVERIFY(!state.busy);
        QVERIFY(state.failure);
        QCOMPARE(state.failure->kind(), FailureKind::unknown);
        QCOMPARE(outcome->failure(), state.failure);
    }

    void theControllerIsKeptAliveDuringAWrite()
    {
        PendingWrite write;
        auto running = controller().execute(std::ref(write));
        // The sheet that started the write closes.
        m_subscription.close();
        // Asks for unused providers to be disposed, and the short wait gives deferred work a turn
        // too. With the subscription closed, only the unanswered write can be holding the
        // controller.
        m_container->disposeUnused();
        QTest::qWait(1);
        QVERIFY(m_container->exists(saveProvider));
        write.answer.complete(Ok{1});
        QVERIFY(!m_container->read(saveProvider).busy);
        // The write is over, so the same call that spared the controller above now removes it.
        m_container->disposeUnused();
        QVERIFY(!m_container->exists(saveProvider));
    }

    void editedClearsWhatTheUserChanged_data()
    {
        QTest::addColumn<FailurePtr>("failure");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<QStringList>("remaining"); // field keys left, or ["*"] for the same failure
        const FailurePtr two = ValidationFailure::of(
            {{QStringLiteral("items.0.name"), ValidationReason::duplicate}, {QStringLiteral("date"), ValidationReason::required}});
        const FailurePtr dateOnly = ValidationFailure::make(QStringLiteral("date"), ValidationReason::required);
        // "items" covers "items.0.name", a key below it, so of the two reasons only "date" is
        // left.
        QTest::newRow("a list key takes its items") << two << QStringList{"items"} << false << QStringList{"date"};
        // "name" is merely the last part of "items.0.name" and does not match it, so the failure
        // stays whole.
        QTest::newRow("another field leaves it") << two << QStringList{"name"} << false << QStringList{"*"};
        QTest::newRow("both fields") << two << QStringList{"items.0.name", "date"} << false << QStringList{};
        QTest::newRow("one-field failure") << dateOnly << QStringList{"date"} << false << QStringList{};
        QTest::newRow("conflict cleared") << FailurePtr(ConflictFailure::make()) << QStringList{"phone"} << true
                                          << QStringList{};
        QTest::newRow("conflict kept") << FailurePtr(ConflictFailure::make()) << QStringList{"phone"} << false
                                       << QStringList{"*"};
        // The conflict flag is set here as well, but it clears conflict failures only.
        QTest::newRow("network failure kept") << FailurePtr(NetworkFailure::instance()) << QStringList{"phone"} << true
                                              << QStringList{"*"};
    }
    void editedClearsWhatTheUserChanged()
    {
        QFETCH(FailurePtr, failure);
        QFETCH(QStringList, fields);
        QFETCH(bool, conflict);
        QFETCH(QStringList, remaining);
        fail(failure);
        controller().edited(fields, conflict);
        const FailurePtr after = controller().state().failure;
        QVERIFY(!controller().state().busy);
        if (remaining == QStringList{QStringLiteral("*")}) {
            QCOMPARE(after, failure);
        } else if (remaining.isEmpty()) {
            QCOMPARE(after, nullptr);
        } else {
            // A failure that is null maps to null, so the check below reports it before reasons()
            // is called on it.
            const auto *validation = after ? after->as<ValidationFailure>() : nullptr;
            QVERIFY(validation);
            QStringList keys;
            for (const auto &entry : validation->reasons())
                keys.append(entry.first);
            QCOMPARE(keys, remaining);
        }
    }

    void editedWhileBusyChangesNothing()
    {
        fail(ValidationFailure::make(QStringLiteral("date"), ValidationReason::required));
        PendingWrite write;
        auto running = controller().execute(std::ref(write));
        // Taken after the write began, since going busy is itself recorded. From here edited()
        // must add nothing.
        const int before = int(m_seen.size());
        controller().edited({QStringLiteral("date")});
        QCOMPARE(m_seen.size(), before);
        // Answered while the PendingWrite still exists, because the running coroutine reaches it
        // by reference.
        write.answer.complete(Ok{1});
    }

    void revisionChoiceAndSearch()
    {
        Revision &revision = m_container->read(revisionProvider.notifier());
        // bump() answers 0 although the provider reads 1 right after it, whereas set() below
        // answers the value now held.
        QCOMPARE(revision.bump(), 0);
        QCOMPARE(m_container->read(revisionProvider), 1);

        QCOMPARE(m_container->read(tabProvider), 2);
        QCOMPARE(m_container->read(tabProvider.notifier()).set(0), 0);
        QCOMPARE(m_container->read(tabProvider), 0);

        SearchText &search = m_container->read(searchProvider.notifier());
        QCOMPARE(m_container->read(searchProvider), QString());
        // Only the ends are trimmed: the two spaces inside "hall  a" stay. Text made of spaces
        // alone ends up empty.
        QCOMPARE(search.set(QStringLiteral("  hall  a ")), QStringLiteral("hall  a"));
        QCOMPARE(m_container->read(searchProvider), QStringLiteral("hall  a"));
        QCOMPARE(search.set(QStringLiteral("   ")), QString());
    }

private:
    // Read afresh for each use and not stored, because the reference is good only while the
    // container keeps the controller.
    SaveController &controller() { return m_container->read(saveProvider.notifier()); }
    // Brings the controller into a failed state by way of a real write. The action never awaits,
    // so execute() has finished when the check runs. It must not be called during another write,
    // which would make the controller refuse this one.
    void fail(FailurePtr failure)
    {
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
        auto task = controller().execute([failure]() -> QCoro::Task<Result<int>> { co_return Err{failure}; });
        QCOMPARE(controller().state().failure, failure);
    }

    std::unique_ptr<ProviderContainer> m_container;
    ProviderSubscription m_subscription;
    QList<SubmitState> m_seen;
};

VELMORA_TEST_CLASS(SubmitControllerTest)
#include "submit_controller_test.moc"

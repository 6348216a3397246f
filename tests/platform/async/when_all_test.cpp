/*
 * Checks how several tasks are joined into one, with the moment and order of each result chosen by
 * the test. Every task waits on a Completer, so the test settles them in an order of its own and
 * looks at the joined outcome in between. No event loop is needed: settling a Completer resumes
 * the whole chain up to record() before the call returns.
 */
#include "platform/async/when_all.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace velmora;

namespace {

// Wraps a shared future in a task, the form in which the joining functions take their work.
QCoro::Task<int> answer(SharedFuture<int> future)
{
    int value = co_await future;
    co_return value;
}

QCoro::Task<QString> text(SharedFuture<QString> future)
{
    QString value = co_await future;
    co_return value;
}

// What a waiting caller has seen so far.
template <typename T>
struct Outcome {
    std::optional<T> value;
    QString error;
    bool done = false;
};

// Keeps the joined task in its own frame while it waits. The outcome is shared between this
// coroutine and the test, and `done` is set last, on both paths, so a true `done` means that the
// value or the error is already there.
template <typename T>
QCoro::Task<void> record(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        outcome->value = co_await task;
    } catch (const std::exception &e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

std::exception_ptr failure(const char *what)
{
    return std::make_exception_ptr(std::runtime_error(what));
}

} // namespace

class WhenAllTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesComeInTheTasksOrder()
    {
        Completer<int> first, second, third;
        std::vector<QCoro::Task<int>> tasks;
        tasks.push_back(answer(first.future()));
        tasks.push_back(answer(second.future()));
        tasks.push_back(answer(third.future()));
        auto outcome = std::make_shared<Outcome<QList<int>>>();
        record(whenAll(std::move(tasks)), outcome);
        // Settled as third, first, second, yet the result must read 1, 2, 3: places follow the
        // vector, not the time of arrival.
        third.complete(3);
        first.complete(1);
        QVERIFY(!outcome->done);
        second.complete(2);
        QVERIFY(outcome->done);
        QCOMPARE(*outcome->value, (QList<int>{1, 2, 3}));

        auto none = std::make_shared<Outcome<QList<int>>>();
        // With no task to wait for, the result is an empty list and is ready at once.
        record(whenAll(std::vector<QCoro::Task<int>>()), none);
        QVERIFY(none->done && none->value->isEmpty());
    }

    // The first failure ends the wait at once; the others still run, and what they give is dropped.
    void theFirstFailureEndsTheWait()
    {
        Completer<int> slow, failing, late;
        std::vector<QCoro::Task<int>> tasks;
        tasks.push_back(answer(slow.future()));
        tasks.push_back(answer(failing.future()));
        tasks.push_back(answer(late.future()));
        auto outcome = std::make_shared<Outcome<QList<int>>>();
        record(whenAll(std::move(tasks)), outcome);
        failing.fail(failure("day refused"));
        QVERIFY(outcome->done);
        QCOMPARE(outcome->error, QStringLiteral("day refused"));
        // A second failure and a late value arrive after the wait has ended; neither may replace
        // the first error or resume the caller again.
        late.fail(failure("also refused"));
        slow.complete(1);
        QCOMPARE(outcome->error, QStringLiteral("day refused"));
    }

    void bothOfTwoKinds()
    {
        Completer<int> number;
        Completer<QString> word;
        auto both = std::make_shared<Outcome<std::pair<int, QString>>>();
        record(whenBoth(answer(number.future()), text(word.future())), both);
        word.complete(QStringLiteral("hours"));
        QVERIFY(!both->done);
        number.complete(7);
        QCOMPARE(*both->value, (std::pair<int, QString>(7, QStringLiteral("hours"))));

        Completer<int> pending;
        Completer<QString> broken;
        auto failed = std::make_shared<Outcome<std::pair<int, QString>>>();
        record(whenBoth(answer(pending.future()), text(broken.future())), failed);
        // The first task is still pending here, so a failure of the second alone is enough to end
        // the wait.
        broken.fail(failure("hours not read"));
        QVERIFY(failed->done);
        QCOMPARE(failed->error, QStringLiteral("hours not read"));
        pending.complete(1);
    }
};

VELMORA_TEST_CLASS(WhenAllTest)
#include "when_all_test.moc"

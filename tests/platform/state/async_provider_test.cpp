/*
 * Exercises asynchronous providers, their shared futures and async notifiers with work that the
 * test finishes by hand. Builds and page loads open gates through two global pointers, and a
 * gate's index is its place in the order of opening, so a test answers the second build by
 * completing index 1. `init` puts fresh gates behind the pointers before a test runs, which
 * restarts the indexes at 0. Many checks follow a completion with no turn of the event loop
 * between, so they also require that a result reaches listeners and waiters before `complete`
 * returns.
 */
#include "gates.h"
#include "platform/state/providers.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace velmora;

namespace {

// The providers below are constants whose builders capture nothing, so they reach the running
// test's gates through these pointers. The test object owns the gates; `init` must have run before
// a build starts.
test::Gates<int> *gates = nullptr;
test::Gates<QList<int>> *pageGates = nullptr;

const StateProvider<int> offsetProvider{0};
const FutureProvider<int> numberProvider{[](Ref ref) -> QCoro::Task<int> {
                                             // Watched before the wait, so a change of the offset
                                             // starts a rebuild even while the gate is still
                                             // closed. The value is fixed here too: a build that
                                             // began with offset 0 still adds 0 when its gate
                                             // opens later.
                                             const int offset = ref.watch(offsetProvider);
                                             const int value = co_await gates->open();
                                             co_return value + offset;
                                         },
                                         {.name = "number"}};
// Depends on another asynchronous provider's value.
const FutureProvider<QString> labelProvider{[](Ref ref) -> QCoro::Task<QString> {
    // Watching the future, not just awaiting it, ties this build to the number's: when the number
    // is built again, the label reloads with it.
    const int number = co_await ref.watch(numberProvider.future());
    co_return QStringLiteral("#%1").arg(number);
}};
const FutureProvider<int> pageNumberProvider{[](Ref) { return test::waitOn(gates->open()); },
                                             {.autoDispose = true}};

// A paged list in miniature: the first page comes from the build, later pages from `loadMore`.
const StateProvider<QString> filterProvider{QStringLiteral("all")};
class NumbersList final : public AsyncNotifier<QList<int>> {
public:
    QCoro::Task<QList<int>> build(Ref ref) override
    {
        // Watched for the dependency alone: a new filter runs `build` again.
        ref.watch(filterProvider);
        // A load overtaken by a rebuild returns without clearing the flag, so it is cleared here.
        // Otherwise `loadMore` would return at once after a filter change.
        m_loadingMore = false;
        return test::waitOn(pageGates->open());
    }
    QCoro::Task<void> loadMore()
    {
        // The items are taken before the wait, and the new page is appended to this snapshot: {1,
        // 2} and then {3} give {1, 2, 3}.
        const AsyncValue<QList<int>> now = state();
        if (!now.hasValue() || m_loadingMore)
            co_return;
        // Taken before the wait, so it stands for the build this page belongs to. Asking for
        // `ref()` afterwards could give the ref of a newer build and let an old page through.
        const Ref current = ref();
        // Set before the wait, so that a second call made meanwhile sees it and opens no gate.
        m_loadingMore = true;
        const QList<int> more = co_await pageGates->open();
        if (!current.mounted())
            co_return; // the list was rebuilt (another filter) or released: drop the page
        m_loadingMore = false;
        setState(AsyncValue<QList<int>>::data(now.value() + more));
    }

private:
    bool m_loadingMore = false;
};
const AsyncNotifierProvider<NumbersList> numbersProvider{{.autoDispose = true}};

QCoro::Task<int> twice(int n)
{
    co_return 2 * n;
}
class Doubler final : public AsyncNotifier<int> {
public:
    explicit Doubler(int n) : m_n(n) {}
    QCoro::Task<int> build(Ref) override { return twice(m_n); }
    // Needs a value in the state, so callers await the first build before they call it.
    void bump() { setState(AsyncValue<int>::data(state().value() + 1)); }

private:
    int m_n;
};
const AsyncNotifierProviderFamily<Doubler, int> doublerProvider{};

// Callers discard the returned task: a QCoro task starts at once and runs on without its handle.
// The future is therefore taken by value, and both lists must outlive the wait. Errors are caught
// here because nobody holds the task to receive them.
QCoro::Task<void> awaitInto(SharedFuture<int> future, QList<int> *got, QStringList *errors)
{
    try {
        got->append(co_await future);
    } catch (const std::exception &e) {
        errors->append(QString::fromUtf8(e.what()));
    }
}

} // namespace

class AsyncProviderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_gates = std::make_unique<test::Gates<int>>();
        m_pageGates = std::make_unique<test::Gates<QList<int>>>();
        gates = m_gates.get();
        pageGates = m_pageGates.get();
    }

    void loadingThenAValue()
    {
        ProviderContainer container;
        QList<AsyncValue<int>> seen;
        // `fireImmediately` delivers the loading state on subscribing, which makes it `seen[0]`
        // and the completed value `seen[1]`.
        const auto subscription = container.listen(
            numberProvider, [&](const AsyncValue<int> &v) { seen.append(v); }, {.fireImmediately = true});
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].isLoading());
        QVERIFY(!seen[0].hasValue());

        gates->complete(0, 5);
        QCOMPARE(seen.size(), 2);
        QVERIFY(!seen[1].isLoading());
        QCOMPARE(seen[1].value(), 5);
    }

    void aFailedProviderStaysFailedUntilInvalidated()
    {
        ProviderContainer container;
        const auto subscription = container.listen(numberProvider, [](const AsyncValue<int> &) {});
        const FailurePtr failure = NotFoundFailure::make(QStringLiteral("GONE"));
        gates->fail(0, failure);
        QCOMPARE(container.read(numberProvider).error(), failure);
        // Runs the event loop for a while, so that a scheduled retry would have the chance to open
        // a second gate.
        QTest::qWait(10);
        QCOMPARE(gates->opened(), 1); // nothing tried again
        QCOMPARE(container.read(numberProvider).error(), failure);

        container.invalidate(numberProvider);
        QCOMPARE(gates->opened(), 2);
        QVERIFY(container.read(numberProvider).isLoading());
        gates->complete(1, 9);
        QCOMPARE(container.read(numberProvider), AsyncValue<int>::data(9));
    }

    void theValueIsKeptWhileReloadingAndAfterALaterError()
    {
        ProviderContainer container;
        const auto subscription = container.listen(numberProvider, [](const AsyncValue<int> &) {});
        gates->complete(0, 5);
        // The new offset rebuilds the provider and opens gate 1, while the 5 of the first build
        // stays readable.
        container.read(offsetProvider.notifier()).set(1);

        const AsyncValue<int> reloading = container.read(numberProvider);
        QVERIFY(reloading.isReloading());
        QCOMPARE(reloading.value(), 5);

        // Registered before the failure, because the warning is logged while the failure is
        // handled.
        QTest::ignoreMessage(QtWarningMsg,
                             "An asynchronous provider failed with an exception that is not a failure: boom");
        gates->failWith(1, std::make_exception_ptr(std::runtime_error("boom")));
        const AsyncValue<int> failed = container.read(numberProvider);
        QVERIFY(failed.hasError());
        QVERIFY(!failed.isLoading());
        QCOMPARE(failed.value(), 5);
        QCOMPARE(failed.error()->kind(), FailureKind::unknown); // not a failure: a programming error
        QCOMPARE(failed.error()->message(), std::optional<QString>(QStringLiteral("boom")));
    }

    void theFutureIsSharedByEveryWaiterAndByDependentProviders()
    {
        ProviderContainer container;
        QList<int> got;
        QStringList errors;
        // The first read starts the build and the others join it, as does the label provider
        // below, so a single gate serves them all.
        for (int i = 0; i < 3; ++i)
            awaitInto(container.read(numberProvider.future()), &got, &errors);
        QStringList labels;
        const auto subscription = container.listen(labelProvider, [&](const AsyncValue<QString> &v) {
            // While reloading, the label still has its old value; without the `isLoading` check
            // "#4" could be recorded again.
            if (v.hasValue() && !v.isLoading())
                labels.append(v.value());
        });
        QCOMPARE(gates->opened(), 1);

        gates->complete(0, 4);
        QCOMPARE(got, (QList<int>{4, 4, 4}));
        QCOMPARE(labels, QStringList{"#4"});

        container.invalidate(numberProvider);
        QVERIFY(container.read(labelProvider).isReloading());
        gates->complete(1, 6);
        QCOMPARE(labels, (QStringList{"#4", "#6"}));
        QCOMPARE(QCoro::waitFor(container.read(numberProvider.future())), 6);
        QVERIFY(errors.isEmpty());
    }

    void aReplacedBuildsAnswerIsDroppedAndItsWaitersGetTheNewerOne()
    {
        ProviderContainer container;
        const auto subscription = container.listen(numberProvider, [](const AsyncValue<int> &) {});
        QList<int> got;
        QStringList errors;
        awaitInto(container.read(numberProvider.future()), &got, &errors);

        container.read(offsetProvider.notifier()).set(10); // a rebuild while the first build waits
        QCOMPARE(gates->opened(), 2);
        // The overtaken build would give 1 + 0 = 1. Its waiter must not see that and is answered
        // by the second build instead, with 2 + 10 = 12.
        gates->complete(0, 1);
        QVERIFY(container.read(numberProvider).isLoading());
        QVERIFY(got.isEmpty());

        gates->complete(1, 2);
        QCOMPARE(container.read(numberProvider), AsyncValue<int>::data(12));
        QCOMPARE(got, QList<int>{12});
    }

    void aProviderReleasedWhileLoadingDropsItsAnswer()
    {
        ProviderContainer container;
        auto subscription = container.listen(pageNumberProvider, [](const AsyncValue<int> &) {});
        subscription.close();
        // Forces the release now, so that the gate is completed after the provider is gone. The
        // late answer must not bring it back.
        container.disposeUnused();
        QVERIFY(!container.exists(pageNumberProvider));
        gates->complete(0, 1); // the answer of a build nobody keeps
        QVERIFY(!container.exists(pageNumberProvider));
    }

    void awaitingTheValueHoldsTheProviderUntilItArrives()
    {
        ProviderContainer container;
        // There is no subscription here: the pending future alone has to keep the auto-disposed
        // provider alive.
        const SharedFuture<int> number = container.read(pageNumberProvider.future());
        QTimer::singleShot(0, this, [] { gates->complete(0, 3); }); // after the release check
        QCOMPARE(QCoro::waitFor(number), 3);
        QTRY_VERIFY(!container.exists(pageNumberProvider)); // released once nobody waits

        QList<int> got;
        QStringList errors;
        {
            // This container is destroyed while its build still waits on a gate that is never
            // completed, so the waiter has to be ended with an error.
            ProviderContainer closing;
            awaitInto(closing.read(pageNumberProvider.future()), &got, &errors);
        }
        QTRY_COMPARE(errors, QStringList{QString::fromUtf8(AbandonedResultError().what())});
        QVERIFY(got.isEmpty());
    }

    void anAsyncNotifierPagesAndDropsAPageOfAnOlderFilter()
    {
        ProviderContainer container;
        const auto subscription = container.listen(numbersProvider, [](const AsyncValue<QList<int>> &) {});
        // Gates in this test: 0 is the first page, 1 the next page, 2 a next page of the old
        // filter, 3 the first page of the new filter.
        pageGates->complete(0, {1, 2});
        QCOMPARE(QCoro::waitFor(container.read(numbersProvider.future())), (QList<int>{1, 2}));

        auto &list = container.read(numbersProvider.notifier());
        auto first = list.loadMore();
        auto second = list.loadMore(); // one next page at a time
        QVERIFY(second.isReady());
        QCOMPARE(pageGates->opened(), 2);
        pageGates->complete(1, {3});
        QCOMPARE(container.read(numbersProvider), AsyncValue<QList<int>>::data({1, 2, 3}));
        QCOMPARE(QCoro::waitFor(container.read(numbersProvider.future())), (QList<int>{1, 2, 3}));

        auto late = list.loadMore();
        container.read(filterProvider.notifier()).set(QStringLiteral("paid"));
        QCOMPARE(pageGates->opened(), 4);
        QVERIFY(container.read(numbersProvider).isReloading());
        pageGates->complete(2, {99}); // the next page of the old filter
        QVERIFY(container.read(numbersProvider).isReloading());
        pageGates->complete(3, {7});
        // Neither the late 99 nor the items of the old filter remain.
        QCOMPARE(container.read(numbersProvider), AsyncValue<QList<int>>::data({7}));
        QVERIFY(first.isReady() && late.isReady());
    }

    void anAsyncNotifierFamilyMakesOneNotifierPerArgument()
    {
        ProviderContainer container;
        QCOMPARE(QCoro::waitFor(container.read(doublerProvider(3).future())), 6);
        QCOMPARE(QCoro::waitFor(container.read(doublerProvider(5).future())), 10);
        // The argument picks the notifier: 3 goes from 6 to 7, while 5 keeps its 10.
        container.read(doublerProvider(3).notifier()).bump();
        QCOMPARE(QCoro::waitFor(container.read(doublerProvider(3).future())), 7);
        QCOMPARE(container.read(doublerProvider(5)), AsyncValue<int>::data(10));
    }

private:
    std::unique_ptr<test::Gates<int>> m_gates;
    std::unique_ptr<test::Gates<QList<int>>> m_pageGates;
};

VELMORA_TEST_CLASS(AsyncProviderTest)
#include "async_provider_test.moc"

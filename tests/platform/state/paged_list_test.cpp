/*
 * Runs a `PagedList` against a miniature server whose answers the test gives by hand, and checks
 * growth, retries, wrong pages, filter changes and release. A fetch records its request and then
 * waits; the test answers it by index, in whatever order it likes. `init` subscribes to the list,
 * which already sends request 0, so a test begins with the first page pending. State is then read
 * back through the small helpers at the end of the test class.
 */
#include "platform/async/shared_future.h"
#include "platform/state/paged_list.h"
#include "support/test_support.h"

using namespace velmora;

namespace {

struct Request {
    QString filter;
    PageRequest page;
};

// The server in miniature: every fetch waits until the test answers it.
struct Server {
    // `requests[i]` and `answers[i]` belong to the same fetch; both grow together in `fetch` and
    // are not shortened.
    QList<Request> requests;
    std::vector<std::shared_ptr<Completer<Result<Paged<QString>>>>> answers;

    QCoro::Task<Result<Paged<QString>>> fetch(QString filter, PageRequest page)
    {
        // Recorded before the coroutine waits, so a test can check the request as soon as the call
        // that caused it returns.
        requests.append({filter, page});
        answers.push_back(std::make_shared<Completer<Result<Paged<QString>>>>());
        const auto future = answers.back()->future();
        co_return co_await future;
    }
    // Answers request `index` with the page it asked for, of `total` items.
    void page(int index, int total)
    {
        const Request &request = requests.at(index);
        Paged<QString> paged;
        // Pages count from 1 and rows from 0. With 30 per page and 75 in total, page 2 covers rows
        // 30 to 59, and page 3 starts at 60 and is cut off by the total after row 74.
        const int first = (request.page.page - 1) * request.page.perPage;
        for (int i = first; i < qMin(total, first + request.page.perPage); ++i)
            paged.items.append(request.filter + QLatin1Char('-') + QString::number(i));
        // The last page is the total divided by the page size, rounded up: (75 + 29) / 30 = 3 for
        // 75 rows, (40 + 29) / 30 = 2 for 40.
        paged.meta = {request.page.page, total, (total + request.page.perPage - 1) / request.page.perPage};
        answers.at(size_t(index))->complete(Ok{paged});
    }
    // The failure travels as an `Err` result inside a completed future, not as an exception.
    void fail(int index, FailurePtr failure) { answers.at(size_t(index))->complete(Err{std::move(failure)}); }
    // Answers request `index` with the rows and meta of page `shown`, whatever page it asked for.
    void pageAs(int index, int shown, int total)
    {
        // Only the filter and the page size come from the request. Page 3 of 100 rows gives rows
        // 60 to 89 with meta {3, 100, 4}, even if page 2 was asked for.
        const Request &request = requests.at(index);
        Paged<QString> paged;
        const int first = (shown - 1) * request.page.perPage;
        for (int i = first; i < qMin(total, first + request.page.perPage); ++i)
            paged.items.append(request.filter + QLatin1Char('-') + QString::number(i));
        paged.meta = {shown, total, (total + request.page.perPage - 1) / request.page.perPage};
        answers.at(size_t(index))->complete(Ok{paged});
    }
};

Server *server = nullptr;

const StateProvider<QString> filterProvider{QStringLiteral("all")};

class NamesList final : public PagedList<QString> {
protected:
    QCoro::Task<Result<Paged<QString>>> fetch(Ref ref, PageRequest request) override
    {
        // The filter is watched inside the fetch, so changing it rebuilds the list from page 1.
        // The server's task is passed on as it is.
        return server->fetch(ref.watch(filterProvider), request);
    }
};
const AsyncNotifierProvider<NamesList> namesProvider{{.autoDispose = true}};

} // namespace

class PagedListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<Server>();
        // Set before `listen`, because subscribing starts the first build and that calls `fetch`
        // through this pointer. The subscription also keeps the auto-disposed list alive during
        // the test.
        server = m_server.get();
        m_container = std::make_unique<ProviderContainer>();
        m_subscription = m_container->listen(namesProvider, [](const AsyncValue<PagedState<QString>> &) {});
    }
    void cleanup()
    {
        // Closed while its container still exists. The server stays until the next `init`, so
        // fetches still waiting keep their completers during the teardown.
        m_subscription.close();
        m_container.reset();
    }

    void firstPageThenMore()
    {
        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(m_server->requests[0].page, (PageRequest{1, 30}));
        QVERIFY(state().isLoading());
        m_server->page(0, 75);
        QCOMPARE(value().items.size(), 30);
        QCOMPARE(value().meta, (PageMeta{1, 75, 3}));
        QVERIFY(value().hasMore());

        auto more = list().loadMore();
        QVERIFY(value().loadingMore);
        // A second call while the page loads fetches nothing more.
        auto again = list().loadMore();
        QCOMPARE(m_server->requests.size(), 2);
        QCOMPARE(m_server->requests[1].page, (PageRequest{2, 30}));
        m_server->page(1, 75);
        QCOMPARE(value().items.size(), 60);
        // Row 30 is the first row of page 2, so the pages join without a gap or a repeat.
        QCOMPARE(value().items[30], QStringLiteral("all-30"));
        QVERIFY(!value().loadingMore);
        QCOMPARE(value().meta.page, 2);

        auto last = list().loadMore();
        // Page 3 brings the remaining 15 rows, and its number equals the last page, so the call
        // after it must send no request.
        m_server->page(2, 75);
        QCOMPARE(value().items.size(), 75);
        QVERIFY(!value().hasMore());
        auto none = list().loadMore();
        QCOMPARE(m_server->requests.size(), 3);
    }

    void aSinglePageNeverFetchesAgain()
    {
        m_server->page(0, 12);
        QVERIFY(!value().hasMore());
        auto more = list().loadMore();
        QCOMPARE(m_server->requests.size(), 1);
        QVERIFY(!value().loadingMore);
    }

    void aFailedNextPageKeepsTheItemsAndIsRetried()
    {
        m_server->page(0, 75);
        auto more = list().loadMore();
        const FailurePtr failure = NetworkFailure::instance();
        m_server->fail(1, failure);
        QCOMPARE(value().items.size(), 30);
        QCOMPARE(value().loadMoreError, failure);
        QVERIFY(!value().loadingMore);
        QVERIFY(!state().hasError()); // the list itself is fine

        // The failed load left the page number at 1, so the retry asks for page 2 again. The old
        // error goes away when the retry starts, not when it succeeds.
        auto retry = list().loadMore();
        QVERIFY(value().loadingMore);
        QCOMPARE(value().loadMoreError, nullptr);
        QCOMPARE(m_server->requests.size(), 3);
        QCOMPARE(m_server->requests[2].page, (PageRequest{2, 30}));
        m_server->page(2, 75);
        QCOMPARE(value().items.size(), 60);
    }

    // An answer that is not the page asked for fails: the next page's stops the list with its
    // error and adds no rows, the first page's is the list's error.
    void anAnswerOfAnotherPageFails_data()
    {
        QTest::addColumn<int>("shown");
        QTest::newRow("page 1 again") << 1;
        QTest::newRow("page 3 skipped to") << 3;
    }
    void anAnswerOfAnotherPageFails()
    {
        QFETCH(int, shown);
        // 100 rows make four pages, so both pages in the data table really exist and are wrong
        // only because page 2 was asked for.
        m_server->page(0, 100);
        auto more = list().loadMore();
        QCOMPARE(m_server->requests[1].page, (PageRequest{2, 30}));
        m_server->pageAs(1, shown, 100);
        QCOMPARE(value().items.size(), 30);
        QCOMPARE(value().items.last(), QStringLiteral("all-29"));
        QCOMPARE(value().meta.page, 1);
        QVERIFY(value().loadMoreError);
        QCOMPARE(value().loadMoreError->code().value_or(QString()), pageNotAdvancedCode);
        QVERIFY(!value().loadingMore);
        QCOMPARE(m_server->requests.size(), 2);

        m_container->invalidate(namesProvider);
        QTRY_COMPARE(m_server->requests.size(), 3);
        // Request 2 is the rebuilt list's first page. Answered with page 2, it has to fail the
        // list itself rather than set `loadMoreError`.
        m_server->pageAs(2, 2, 100);
        QVERIFY(state().hasError());
        QCOMPARE(state().error()->code().value_or(QString()), pageNotAdvancedCode);
    }

    void aFilterChangeDuringALoadDropsTheOldAnswer()
    {
        m_server->page(0, 100);
        auto second = list().loadMore();
        m_server->page(1, 100);
        // Leaves request 2, for page 3 of the old filter, waiting while the filter changes; the
        // new filter's first page becomes request 3.
        auto third = list().loadMore();
        QCOMPARE(m_server->requests.last().page.page, 3);

        m_container->read(filterProvider.notifier()).set(QStringLiteral("open"));
        QCOMPARE(m_server->requests.size(), 4);
        QCOMPARE(m_server->requests[3].filter, QStringLiteral("open"));
        QCOMPARE(m_server->requests[3].page, (PageRequest{1, 30}));
        // Growing the old list while the new one loads does nothing either.
        auto meanwhile = list().loadMore();
        QCOMPARE(m_server->requests.size(), 4);

        m_server->page(2, 100); // the page-3 answer of the old filter arrives late
        // Still loading: the late rows neither finish the new build nor join its items.
        QVERIFY(state().isLoading());
        m_server->page(3, 40);
        QVERIFY(!state().isLoading());
        QCOMPARE(value().items.size(), 30);
        QCOMPARE(value().items.first(), QStringLiteral("open-0"));
        QCOMPARE(value().meta, (PageMeta{1, 40, 2}));
        QVERIFY(!value().loadingMore);
    }

    void aFailedFirstPageIsTheListsError()
    {
        const FailurePtr failure = ServerFailure::make();
        m_server->fail(0, failure);
        QVERIFY(state().hasError());
        QCOMPARE(state().error(), failure);
        // A list that failed without ever having a value has no page to follow, so `loadMore`
        // sends nothing.
        auto more = list().loadMore();
        QCOMPARE(m_server->requests.size(), 1);
    }

    void aReleasedListDropsItsNextPage()
    {
        m_server->page(0, 75);
        auto more = list().loadMore();
        m_subscription.close();
        // Releases the list at once, while `more` is still waiting for request 1.
        m_container->disposeUnused();
        QVERIFY(!m_container->exists(namesProvider));
        m_server->page(1, 75); // must not touch the released list
        QVERIFY(!m_container->exists(namesProvider));
    }

private:
    NamesList &list() { return m_container->read(namesProvider.notifier()); }
    AsyncValue<PagedState<QString>> state() { return m_container->read(namesProvider); }
    // Returns a snapshot, so it is called again after each step. Without a value `qFatal` ends the
    // whole run; a list that is reloading may still have one.
    PagedState<QString> value()
    {
        const auto current = state();
        if (!current.hasValue())
            qFatal("the list has no value");
        return current.value();
    }

    // Members are destroyed in reverse order: the subscription, then the container, then the
    // server, which matches the order in `cleanup`.
    std::unique_ptr<Server> m_server;
    std::unique_ptr<ProviderContainer> m_container;
    ProviderSubscription m_subscription;
};

VELMORA_TEST_CLASS(PagedListTest)
#include "paged_list_test.moc"

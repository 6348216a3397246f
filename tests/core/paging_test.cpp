/*
 * Checks the reader that collects a paged list into one list. FakeList plays the server: it hands
 * allPages() a fetch function, answers each request from a made-up run of numbers and records the
 * request. The tests then look at both the outcome and the recorded requests, so they show when
 * reading stops as well as what it returns. A read may end at the last page, at a failed page or
 * at its page cap.
 */
#include "core/paging.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>

using namespace velmora;

namespace {

// A list of `total` numbers served in pages, optionally failing on one page.
struct FakeList {
    int total = 0;
    // Pages count from 1, so the default 0 makes none fail.
    int failOnPage = 0;
    int lyingTotalPages = 0; // when set, every page claims this many pages
    QList<PageRequest> requests;

    // The returned function points back at this object, so the list must stay alive and in place
    // until the read has ended. The tests keep it in a local variable and wait for the result.
    PageFetch<int> fetch()
    {
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): the list keeps it
        return [this](PageRequest request) -> QCoro::Task<Result<Paged<int>>> {
            // Recorded before the failure check, so a failed page counts as a request too.
            requests.append(request);
            if (request.page == failOnPage)
                co_return Err{ServerFailure::make(QStringLiteral("DOWN"))};
            Paged<int> page;
            // Page 3 at 100 per page starts at number 200.
            const int first = (request.page - 1) * request.perPage;
            // The upper bound is cut at the total. A page beyond the end starts past that bound,
            // so it comes back empty and not as an error.
            for (int i = first; i < qMin(total, first + request.perPage); ++i)
                page.items.append(i);
            // Divides rounding up: 250 items give (250 + 99) / 100 = 3 pages, and 0 items give 99
            // / 100 = 0.
            const int pages = lyingTotalPages ? lyingTotalPages : (total + request.perPage - 1) / request.perPage;
            page.meta = PageMeta{request.page, total, pages};
            co_return Ok{page};
        };
    }
};

} // namespace

class PagingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEveryPage_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("requests");
        // The page count is known only from an answer, so even an empty list costs one request.
        QTest::newRow("empty list, zero pages") << 0 << 1;
        QTest::newRow("one partial page") << 7 << 1;
        QTest::newRow("exactly one page") << 100 << 1;
        QTest::newRow("250 items") << 250 << 3;
        // 2501 items need 25 full pages and a last one holding a single item.
        QTest::newRow("past the old 20-page stop") << 2501 << 26;
    }
    void readsEveryPage()
    {
        QFETCH(int, total);
        QFETCH(int, requests);
        FakeList list;
        list.total = total;
        const auto result = QCoro::waitFor(allPages<int>(list.fetch(), PageCap::whole()));
        QVERIFY(result.isOk());
        QCOMPARE(result.value().size(), total);
        if (total > 0)
            QCOMPARE(result.value().last(), total - 1);
        QCOMPARE(list.requests.size(), requests);
        // Pages must be asked for in order from 1, each with 100 items.
        for (int i = 0; i < list.requests.size(); ++i)
            QCOMPARE(list.requests[i], (PageRequest{i + 1, 100}));
    }

    void failedPageFailsTheWholeRead()
    {
        FakeList list;
        list.total = 250;
        list.failOnPage = 2;
        const auto result = QCoro::waitFor(allPages<int>(list.fetch(), PageCap::first(20)));
        QVERIFY(result.isErr());
        QCOMPARE(*result.failure()->code(), QStringLiteral("DOWN"));
        // Page 3 is not requested after page 2 fails, and the 100 items already read are not
        // returned.
        QCOMPARE(list.requests.size(), 2);
    }

    void endlessListFailsInsteadOfReturningPart()
    {
        FakeList list;
        list.total = 50;
        list.lyingTotalPages = 1000000;
        const auto result = QCoro::waitFor(allPages<int>(list.fetch(), PageCap::whole()));
        QVERIFY(result.isErr());
        QVERIFY(result.failure()->is<UnknownFailure>());
        QCOMPARE(*result.failure()->code(), allPagesTooLongCode);
        // Only page 1 holds items, but the claimed count keeps the read going until the built-in
        // limit on pages ends it.
        QCOMPARE(list.requests.size(), allPagesMaxPages);
    }

    // Past its cap a read either fails (a list a picker must hold whole) or gives the first items
    // it read, never asking for the page after the cap; a list within the cap is whole either way.
    void whatHappensPastTheCap_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("lyingTotalPages");
        QTest::addColumn<bool>("keepFirst");
        QTest::addColumn<int>("items");     // -1: the read fails with "LIST_TOO_LONG"
        QTest::addColumn<int>("requests");
        QTest::newRow("within the cap") << 300 << 0 << true << 300 << 3;
        // 500 items fill exactly 5 pages, so reaching the cap is not yet going past it.
        QTest::newRow("exactly the cap") << 500 << 0 << true << 500 << 5;
        QTest::newRow("past it: the first pages") << 2500 << 0 << true << 500 << 5;
        QTest::newRow("past it: fails") << 2500 << 0 << false << -1 << 5;
        // Page 1 gives all 50 items; pages 2 to 5 are still read because of the claimed count, and
        // they add nothing.
        QTest::newRow("a list that never ends") << 50 << 1000000 << true << 50 << 5;
    }
    void whatHappensPastTheCap()
    {
        QFETCH(int, total);
        QFETCH(int, lyingTotalPages);
        QFETCH(bool, keepFirst);
        QFETCH(int, items);
        QFETCH(int, requests);
        FakeList list;
        list.total = total;
        list.lyingTotalPages = lyingTotalPages;
        const PageCap cap{5, keepFirst ? PageCap::Past::keepFirst : PageCap::Past::fail};
        const auto result = QCoro::waitFor(allPages<int>(list.fetch(), cap));
        QCOMPARE(list.requests.size(), requests);
        if (items < 0) {
            QVERIFY(result.isErr());
            QCOMPARE(*result.failure()->code(), allPagesTooLongCode);
            // A failed read has no list to measure, so the checks below must be skipped.
            return;
        }
        QVERIFY(result.isOk());
        QCOMPARE(result.value().size(), items);
    }
};

VELMORA_TEST_CLASS(PagingTest)
#include "paging_test.moc"

// The stock page state: what the lists ask for, the Low choice from the page's address, the stock
// of a venue and its limits, and the write controller.

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/inventory/presentation/inventory_providers.h"
#include "features/inventory/presentation/inventory_state.h"
#include "platform/async/event_loop.h"
#include "stock_samples.h"
#include "kit/di/kit_providers.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// A server in miniature: `total` items at every venue, answered in a later step of the event
// loop, every request recorded. A call still under way holds the fake, so an answer that arrives
// after its test ended finds it alive.
class FakeInventory final : public InventoryRepository, public std::enable_shared_from_this<FakeInventory> {
public:
    // One recorded list request. Filter and page are held by value, so a test can still compare
    // them after the call has ended.
    struct ListCall {
        StockFilter filter;
        PageRequest page;
    };
    // List requests go here and the other calls go to `calls` as text. The page's list and a
    // venue's stock both end up here, told apart by their filter and page size (30 against 100).
    QList<ListCall> listCalls;
    // Entries are added before the call first suspends, so the order is that of the starts and a
    // write that later fails is recorded too.
    QStringList calls;
    int total = 3;
    int inFlight = 0;
    // The peak of inFlight. A value of 1 after several pages shows that no page was asked for
    // before the one ahead of it had been answered.
    int mostInFlight = 0;
    // A failure for the list page of this number (0: none).
    int failingPage = 0;
    // Null lets writes succeed. It is read after the suspension, so a test has to leave it alone
    // until the write has ended. The reads ignore it.
    FailurePtr writeFailure;

    // Filter and page come by value because the coroutine suspends: a reference to a caller's
    // temporary would dangle once it resumes.
    QCoro::Task<Result<Paged<StockItem>>> listItems(StockFilter filter, PageRequest page) override
    {
        // This has to come before the first co_await, since the members used after it are reached
        // through this object. shared_from_this also needs the fake to be owned by a shared_ptr,
        // as init() makes it.
        const auto self = shared_from_this();
        listCalls.append({filter, page});
        mostInFlight = std::max(mostInFlight, ++inFlight);
        co_await afterCurrentStep();
        // Lowered before the failure check, so a page that fails leaves the count right as well.
        --inFlight;
        // Page numbers start at 1, so the default of 0 matches no request.
        if (page.page == failingPage)
            co_return Err{NetworkFailure::instance()};
        Paged<StockItem> result;
        // Page 3 of 100 starts at index 200. With a total of 250 the loop then gives stk-200 to
        // stk-249, and a page past the end gives no items.
        const int first = (page.page - 1) * page.perPage;
        for (int i = first; i < std::min(total, first + page.perPage); ++i)
            result.items.append(item(QStringLiteral("stk-%1").arg(i)));
        // The page count is rounded up: 250 items in pages of 100 give (250 + 99) / 100 = 3. For
        // no items the division gives 0, which is raised to 1, so an empty list still reports one
        // page.
        result.meta = {page.page, total, std::max(1, (total + page.perPage - 1) / page.perPage)};
        co_return Ok{std::move(result)};
    }
    QCoro::Task<Result<StockItem>> getItem(QString id) override
    {
        const auto self = shared_from_this();
        calls.append("get " + id);
        co_await afterCurrentStep();
        // Whatever id is asked for exists here; a missing item cannot be played with this fake.
        co_return Ok{item(id)};
    }
    // Of the details just the name is recorded, which is where "create Mineral water" in
    // oneWriteAtATime comes from.
    QCoro::Task<Result<StockItem>> createItem(StockItemDetails details) override { return write("create " + details.name); }
    // The details are dropped: a test can see which item was updated, but not with what.
    QCoro::Task<Result<StockItem>> updateItem(QString id, StockItemDetails) override { return write("update " + id); }
    QCoro::Task<Result<Unit>> deleteItem(QString id) override
    {
        // The same steps as write(), spelled out because a deletion answers with Unit and not with
        // an item.
        const auto self = shared_from_this();
        calls.append("delete " + id);
        co_await afterCurrentStep();
        if (writeFailure)
            co_return Err{writeFailure};
        co_return ok();
    }
    QCoro::Task<Result<StockItem>> recordMovement(QString itemId, MovementInput) override
    {
        // The movement itself is not recorded, so what a test can check here is that the write was
        // sent, and for which item.
        return write("record " + itemId);
    }
    QCoro::Task<Result<Paged<StockMovement>>> listMovements(QString itemId, PageRequest page) override
    {
        const auto self = shared_from_this();
        // The item and page asked for show up in this text alone. The answer is the same single
        // movement, on page 1 of 1, for whatever was asked.
        calls.append(QStringLiteral("movements %1 page %2").arg(itemId).arg(page.page));
        co_await afterCurrentStep();
        StockMovement movement;
        movement.id = QStringLiteral("mov-1");
        movement.type = MovementType::purchase;
        co_return Ok{Paged<StockMovement>{{movement}, PageMeta{1, 1, 1}}};
    }

    int listCallsFor(const std::optional<QString> &venueId) const
    {
        return int(std::count_if(listCalls.begin(), listCalls.end(),
                                 [&](const ListCall &call) { return call.filter.venueId == venueId; }));
    }

private:
    // Id and name are filled in and the other fields keep their defaults, so "stk-7" is named
    // "Item stk-7".
    static StockItem item(const QString &id)
    {
        StockItem result;
        result.id = id;
        result.details.name = QStringLiteral("Item ") + id;
        return result;
    }
    // The shared path of create, update and record. The text is taken by value so that it lives in
    // the coroutine's frame, and success answers with stk-0 whichever item was written.
    QCoro::Task<Result<StockItem>> write(QString call)
    {
        const auto self = shared_from_this();
        calls.append(call);
        co_await afterCurrentStep();
        if (writeFailure)
            co_return Err{writeFailure};
        co_return Ok{item(QStringLiteral("stk-0"))};
    }
};

// The selected venue as the shell gives it; the test changes it.
const StateProvider<std::optional<QString>> selectedVenueIdForTest{std::optional<QString>(QStringLiteral("ven-palace"))};
// The query of the inventory page's address; the test changes the address.
const StateProvider<PageQuery> addressForTest{PageQuery()};

// A null string leaves the key out, while an empty one gives an address with an empty `low`. The
// rows "absent" and "empty" of lowReadsOnlyOne depend on this difference.
PageQuery queryOf(const QString &low)
{
    return low.isNull() ? PageQuery() : PageQuery({{QStringLiteral("low"), low}});
}

// sampleMovement goes back an hour from the time given, so 10:00 becomes 09:00 UTC, which is
// before the container's clock at 12:00. A quantity of 0 makes the input invalid.
MovementInput waste(double quantity)
{
    return sampleMovement(MovementType::waste, quantity, QDateTime(QDate(2025, 3, 1), QTime(10, 0), QTimeZone::utc()),
                          QStringLiteral("Broken"));
}

// Runs the event loop until the task has ended and hands out its result. The optional lets T go
// without a default constructor, and `done` tells an ended task from one still waiting.
template <typename T>
std::optional<T> resultOf(QCoro::Task<T> task)
{
    std::optional<T> value;
    bool done = false;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): outlives its task
    auto body = [&]() -> QCoro::Task<void> {
        value = co_await task;
        done = true;
    };
    // The coroutine reads its captures from the lambda object, so `body` needs a name that lives
    // as long as this call; calling a temporary lambda would leave them dangling.
    auto running = body();
    // After five seconds the process is stopped instead of returning, because the coroutine would
    // still hold references to `value` and `done` in this frame.
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qFatal("the write never ended");
    return value;
}

} // namespace

// The tests drive two levels of containers: the root with the fake repository, and a page scope
// below it that openPage() creates for the tests of the list. Subscriptions stand in for widgets
// that watch the providers.
class InventoryStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every test function and every data row, so recorded calls,
        // revision and selected venue start afresh each time.
        m_repository = std::make_shared<FakeInventory>();
        // The shown venue watches selectedVenueIdForTest, so a test that sets the latter changes
        // what the list asks for. The clock stands still at 12:00 UTC, which keeps the sample
        // movements in the past.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            inventoryRepositoryProvider.overrideWithValue(m_repository),
            shownVenueIdProvider.overrideWith([](Ref ref) { return ref.watch(selectedVenueIdForTest); }),
            clockProvider.overrideWithValue(
                std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc()))),
        });
    }
    void cleanup()
    {
        // The order matters: subscriptions end while the containers they belong to still exist,
        // and the page scope goes before the root container it was built on.
        m_subscriptions.clear();
        m_page.reset();
        m_container.reset();
    }

    void unboundInputsNameThemselves()
    {
        ProviderContainer bare;
        try {
            // A use case is read, yet the error has to name the repository below it, since that is
            // the input left without a value in a container with no overrides.
            bare.read(listStockItemsProvider);
            QFAIL("read an unbound provider");
        } catch (const UnboundProviderError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("InventoryRepository is not bound."), error.what());
        }
    }

    // The list follows the venue, the trimmed search text and the Low choice.
    void theListAsksForWhatThePageShows()
    {
        openPage();
        QTRY_VERIFY(list().hasValue());
        // Opening the page costs exactly one request. The steps below count on this, as they find
        // the request of each change by its index.
        QCOMPARE(m_repository->listCalls.size(), 1);
        QCOMPARE(m_repository->listCalls[0].filter,
                 (StockFilter{QStringLiteral("ven-palace"), std::nullopt, false, std::nullopt}));
        QCOMPARE(m_repository->listCalls[0].page, (PageRequest{1, 30}));

        // The spaces around the text are cut before it reaches the filter: "  water " is asked for
        // as "water".
        m_page->read(stockSearchProvider.notifier()).set(QStringLiteral("  water "));
        QTRY_COMPARE(m_repository->listCalls.size(), 2);
        QCOMPARE(m_repository->listCalls[1].filter.search, QStringLiteral("water"));

        m_page->read(stockLowOnlyProvider.notifier()).set(true);
        QTRY_COMPARE(m_repository->listCalls.size(), 3);
        QVERIFY(m_repository->listCalls[2].filter.lowOnly);

        // Clearing the search asks without it.
        m_page->read(stockSearchProvider.notifier()).set(QString());
        // A cleared search has to arrive as no value at all, not as an empty string, so the filter
        // equals that of a page never searched.
        QTRY_COMPARE(m_repository->listCalls.size(), 4);
        QCOMPARE(m_repository->listCalls[3].filter.search, std::nullopt);

        // No venue: the list is asked for without one.
        m_container->read(selectedVenueIdForTest.notifier()).set(std::nullopt);
        // The venue is set in the root container, while the list lives in the page scope; the
        // change has to reach it there.
        QTRY_COMPARE(m_repository->listCalls.size(), 5);
        QCOMPARE(m_repository->listCalls[4].filter.venueId, std::nullopt);
        QCOMPARE(m_repository->listCalls[4].filter.category, std::nullopt);
        QTRY_VERIFY(!list().isLoading());
    }

    // "/inventory?low=1" opens on Low; the tabs change the choice, a new address starts it again.
    void theLowChoiceStartsFromTheAddress()
    {
        // The address is in place before the scope opens, so the very first request is already for
        // low stock and there is no earlier one for the whole stock.
        openPage(QStringLiteral("1"));
        QVERIFY(m_page->read(stockLowOnlyProvider));
        QTRY_COMPARE(m_repository->listCalls.size(), 1);
        QVERIFY(m_repository->listCalls[0].filter.lowOnly);

        // The choice of a tab is state of the page: it moves away from the address without writing
        // to it.
        m_page->read(stockLowOnlyProvider.notifier()).set(false);
        QTRY_COMPARE(m_repository->listCalls.size(), 2);
        QVERIFY(!m_repository->listCalls[1].filter.lowOnly);
        QCOMPARE(m_container->read(addressForTest), queryOf(QStringLiteral("1"))); // the address stays

        // `low` is 1 as before and just another key is added. The choice still goes from false
        // back to true, so it is the new address that restarts it, not a changed value of `low`.
        m_container->read(addressForTest.notifier()).set(PageQuery({{QStringLiteral("low"), QStringLiteral("1")},
                                                                   {QStringLiteral("from"), QStringLiteral("dashboard")}}));
        QVERIFY(m_page->read(stockLowOnlyProvider));
        QTRY_VERIFY(m_repository->listCalls.last().filter.lowOnly);
    }

    void lowReadsOnlyOne_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<bool>("lowOnly");
        QTest::newRow("1") << "1" << true;
        // Just the exact text "1" counts; other ways to say yes are read as no.
        QTest::newRow("the word true") << "true" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("absent") << QString() << false;
    }
    void lowReadsOnlyOne()
    {
        QFETCH(QString, low);
        QFETCH(bool, lowOnly);
        // Checked twice: first the plain function on a query, then the provider inside a page
        // scope whose address holds the same query.
        QCOMPARE(stockLowOnlyFrom(queryOf(low)), lowOnly);
        openPage(low);
        QCOMPARE(m_page->read(stockLowOnlyProvider), lowOnly);
    }

    // Outside a page scope there is no address: the choice starts on "All stock".
    void withoutAPageTheChoiceIsAll()
    {
        // Read from the root container, where pageQueryProvider has no override, unlike in the
        // scope that openPage() builds.
        QVERIFY(!m_container->read(stockLowOnlyProvider));
    }

    void movementsOfOneItem()
    {
        // Listening keeps the provider in use while the test waits and reads it. The callback is
        // empty because the state is read directly.
        m_subscriptions.push_back(m_container->listen(movementListProvider(QStringLiteral("stk-7")),
                                                      [](const AsyncValue<PagedState<StockMovement>> &) {}));
        QTRY_VERIFY(m_container->read(movementListProvider(QStringLiteral("stk-7"))).hasValue());
        QCOMPARE(m_repository->calls, QStringList{"movements stk-7 page 1"});
        QCOMPARE(m_container->read(movementListProvider(QStringLiteral("stk-7"))).value().items.first().id,
                 QStringLiteral("mov-1"));
    }

    // Pages of 100, one after another, at most 20 of them: 2,500 items give the first 2,000.
    void venueStockLimits_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("items");
        // Even an empty venue costs one request, since the first answer is what tells that there
        // is nothing.
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("one page") << 100 << 1 << 100;
        QTest::newRow("three pages") << 250 << 3 << 250;
        // The boundary of the limit: 20 pages of 100 are exactly 2000 items, and no 21st request
        // may follow to look for more.
        QTest::newRow("exactly twenty pages") << 2000 << 20 << 2000;
        QTest::newRow("more than twenty pages") << 2500 << 20 << 2000;
    }
    void venueStockLimits()
    {
        QFETCH(int, total);
        QFETCH(int, requests);
        QFETCH(int, items);
        // Set before the listener below starts the read, because the fake works out its pages from
        // this total.
        m_repository->total = total;
        // A venue other than the selected ven-palace, so the filters checked below show that the
        // venue comes from the provider's argument and not from the selection.
        const auto venue = venueStockProvider(QStringLiteral("ven-gardens"));
        m_subscriptions.push_back(m_container->listen(venue, [](const AsyncValue<QList<StockItem>> &) {}));
        QTRY_VERIFY(m_container->read(venue).hasValue());
        const QList<StockItem> stock = m_container->read(venue).value();
        QCOMPARE(stock.size(), items);
        // An empty list has no first or last item to ask for, so the row "empty" skips these
        // checks.
        if (items > 0) {
            QCOMPARE(stock.first().id, QStringLiteral("stk-0"));
            // Together with the size, the ends show that the pages were joined in order: 250 items
            // end at stk-249, and 2500 are cut off at stk-1999.
            QCOMPARE(stock.last().id, QStringLiteral("stk-%1").arg(items - 1));
        }
        QCOMPARE(m_repository->listCalls.size(), requests);
        QCOMPARE(m_repository->mostInFlight, 1);
        for (int i = 0; i < requests; ++i) {
            const FakeInventory::ListCall &call = m_repository->listCalls[i];
            QCOMPARE(call.page, (PageRequest{i + 1, 100}));
            QCOMPARE(call.filter, (StockFilter{QStringLiteral("ven-gardens"), std::nullopt, false, std::nullopt}));
        }
    }

    // Kept per venue: asked again, nothing is requested until the next operations revision.
    void venueStockIsKeptUntilAWrite()
    {
        const auto venue = venueStockProvider(QStringLiteral("ven-gardens"));
        {
            // This subscription ends with the block, so the provider has no listener left when
            // disposeUnused() runs.
            auto first = m_container->listen(venue, [](const AsyncValue<QList<StockItem>> &) {});
            QTRY_VERIFY(m_container->read(venue).hasValue());
        }
        m_container->disposeUnused();
        auto again = m_container->listen(venue, [](const AsyncValue<QList<StockItem>> &) {});
        // Checked without waiting: the value has to be there at once, which a fresh read could not
        // manage because the fake answers in a later step.
        QVERIFY(m_container->read(venue).hasValue());
        // Gives an unwanted request time to start. The fake records a request as it begins, so a
        // short wait is enough to see one.
        QTest::qWait(10);
        QCOMPARE(m_repository->listCalls.size(), 1);

        m_container->read(operationsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_repository->listCalls.size(), 2);
    }

    // A failed page fails the read; what was read before it is dropped.
    void venueStockFailsAsAWhole()
    {
        // 350 items would take four pages. The third one fails, so three requests show that the
        // fourth is not asked for and the failed one is not tried again.
        m_repository->total = 350;
        m_repository->failingPage = 3;
        const auto venue = venueStockProvider(QStringLiteral("ven-gardens"));
        m_subscriptions.push_back(m_container->listen(venue, [](const AsyncValue<QList<StockItem>> &) {}));
        QTRY_VERIFY(m_container->read(venue).hasError());
        // The 200 items of the first two pages must not show up beside the error as if they were
        // the whole stock.
        QVERIFY(!m_container->read(venue).hasValue());
        QCOMPARE(m_container->read(venue).error()->kind(), FailureKind::network);
        QCOMPARE(m_repository->listCalls.size(), 3);
    }

    // After a recorded movement every stock view reloads, once.
    void aWriteReloadsEveryStockView()
    {
        openPage();
        const QString id = QStringLiteral("stk-1");
        m_subscriptions.push_back(m_container->listen(stockItemProvider(id), [](const AsyncValue<StockItem> &) {}));
        m_subscriptions.push_back(m_container->listen(movementListProvider(id),
                                                      [](const AsyncValue<PagedState<StockMovement>> &) {}));
        m_subscriptions.push_back(m_container->listen(venueStockProvider(QStringLiteral("ven-palace")),
                                                      [](const AsyncValue<QList<StockItem>> &) {}));
        // Everything has to be loaded before the calls are counted, or first loads still under way
        // would be taken for reloads.
        QTRY_VERIFY(list().hasValue() && m_container->read(stockItemProvider(id)).hasValue()
                    && m_container->read(movementListProvider(id)).hasValue()
                    && m_container->read(venueStockProvider(QStringLiteral("ven-palace"))).hasValue());
        const int listsBefore = int(m_repository->listCalls.size());
        const int callsBefore = int(m_repository->calls.size());

        const std::optional<Outcome<StockItem>> updated =
            resultOf(actions().record(sampleItem(id), waste(1)));
        QVERIFY(updated && updated->isOk());
        // From 0 to 1: one write raises the revision once, and that is what the stock views reload
        // on.
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
        QTRY_VERIFY(!list().isLoading() && !m_container->read(stockItemProvider(id)).isLoading()
                    && !m_container->read(movementListProvider(id)).isLoading());
        // The wait above leaves out the venue's stock. This pause lets its request be recorded,
        // and a second reload of a view, if there were one, would show as well.
        QTest::qWait(10);
        // The stock list and the venue's stock: one request each.
        QCOMPARE(m_repository->listCalls.size(), listsBefore + 2);
        // The write, then the item and its movements.
        QStringList calls = m_repository->calls.mid(callsBefore);
        QCOMPARE(calls.value(0), QStringLiteral("record stk-1"));
        // The write comes first, but the order in which the item and its movements reload is not
        // part of the rule, so the texts are sorted before they are compared.
        calls.sort();
        QCOMPARE(calls, (QStringList{"get stk-1", "movements stk-1 page 1", "record stk-1"}));
    }

    void aFailedWriteKeepsItsFailureAndBumpsNothing()
    {
        // Keeps the write controller in use, so the failure that a write leaves behind is still
        // there to read afterwards.
        auto keep = m_container->listen(inventoryActionsProvider, [](const SubmitState &) {});
        m_repository->writeFailure = ConflictFailure::make(QStringLiteral("STOCK_ITEM_HAS_MOVEMENTS"),
                                                           QStringLiteral("This item has movements."));
        const auto deleted = resultOf(actions().deleteItem(sampleItem(QStringLiteral("stk-1"))));
        QVERIFY(deleted && deleted->isErr());
        QCOMPARE(m_container->read(inventoryActionsProvider).failure, m_repository->writeFailure);
        // Nothing was changed, so the revision stays at 0 and no stock view reloads.
        QCOMPARE(m_container->read(operationsRevisionProvider), 0);

        m_repository->writeFailure = nullptr;
        const auto saved = resultOf(actions().save(sampleDetails(), QStringLiteral("stk-1")));
        QVERIFY(saved && saved->isOk());
        // A write that succeeds also takes away the failure of the one before it.
        QCOMPARE(m_container->read(inventoryActionsProvider), (SubmitState{false, nullptr}));
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
    }

    // Validation is the use case's: nothing is sent, the failure names the fields.
    void anInvalidMovementIsNotSent()
    {
        auto keep = m_container->listen(inventoryActionsProvider, [](const SubmitState &) {});
        // Two faults at once, a quantity of 0 and no note: both have to be reported together, and
        // the last step needs one to remain when the other is taken away.
        MovementInput input = waste(0);
        input.note = QString();
        const auto recorded = resultOf(actions().record(sampleItem(QStringLiteral("stk-1")), input));
        QVERIFY(recorded && recorded->isErr());
        QVERIFY(m_repository->calls.isEmpty());
        const FailurePtr failure = m_container->read(inventoryActionsProvider).failure;
        QVERIFY(failure && failure->as<ValidationFailure>());
        QCOMPARE(failure->as<ValidationFailure>()->reasonFor("quantity"), ValidationReason::outOfRange);
        QCOMPARE(failure->as<ValidationFailure>()->reasonFor("note"), ValidationReason::required);

        // Editing one field takes its message away and keeps the other.
        actions().edited({QStringLiteral("quantity")});
        const FailurePtr left = m_container->read(inventoryActionsProvider).failure;
        QVERIFY(left);
        QCOMPARE(left->as<ValidationFailure>()->reasonFor("quantity"), std::nullopt);
        QCOMPARE(left->as<ValidationFailure>()->reasonFor("note"), ValidationReason::required);
    }

    // A sheet that opens does not show the failure an earlier form left behind.
    void openingAFormClearsAnEarlierFailure()
    {
        auto keep = m_container->listen(inventoryActionsProvider, [](const SubmitState &) {});
        m_repository->writeFailure = ConflictFailure::make(QStringLiteral("STOCK_ITEM_HAS_MOVEMENTS"));
        // The result is left aside; what counts here is the failure it leaves in the controller's
        // state.
        resultOf(actions().deleteItem(sampleItem(QStringLiteral("stk-1"))));
        QVERIFY(m_container->read(inventoryActionsProvider).failure);

        actions().formOpened();
        QCOMPARE(m_container->read(inventoryActionsProvider), (SubmitState{false, nullptr}));

        // While a write runs, opening a form keeps it busy.
        m_repository->writeFailure = nullptr;
        auto running = actions().save(sampleDetails(), std::nullopt);
        // Busy is set before save() returns to its caller, with no turn of the event loop between,
        // so a second tap finds it set.
        QVERIFY(m_container->read(inventoryActionsProvider).busy);
        actions().formOpened();
        QVERIFY(m_container->read(inventoryActionsProvider).busy);
        // Lets the write end before `running` and the containers go.
        QTRY_VERIFY(!m_container->read(inventoryActionsProvider).busy);
    }

    // One write at a time: a second one while the first runs is not started.
    void oneWriteAtATime()
    {
        auto keep = m_container->listen(inventoryActionsProvider, [](const SubmitState &) {});
        // Not awaited on purpose: the fake holds the write until a later step, so the next line
        // meets a controller that is still busy.
        auto first = actions().save(sampleDetails(), std::nullopt);
        const auto second = resultOf(actions().record(sampleItem(QStringLiteral("stk-1")), waste(1)));
        // A refused write is neither a success nor a failure: ran() is what tells the caller that
        // nothing was started.
        QVERIFY(second && !second->ran());
        QTRY_VERIFY(!m_container->read(inventoryActionsProvider).busy);
        QCOMPARE(m_repository->calls, QStringList{"create Mineral water"});
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
    }

private:
    // A page scope as the router opens it, with the query of the page's address.
    void openPage(const QString &low = QString())
    {
        // The address is set first, so the new scope reads it from the start. As the scope watches
        // it, an address set later reaches the open page too.
        m_container->read(addressForTest.notifier()).set(queryOf(low));
        m_page = std::make_unique<ProviderContainer>(
            *m_container,
            std::vector<Override>{pageQueryProvider.overrideWith([](Ref ref) { return ref.watch(addressForTest); })});
        // Stands in for the page's widget: listening makes the list load and reload while the test
        // runs.
        m_subscriptions.push_back(m_page->listen(stockListProvider, [](const AsyncValue<PagedState<StockItem>> &) {}));
    }
    // Needs openPage() first, because m_page is null until then.
    AsyncValue<PagedState<StockItem>> list() { return m_page->read(stockListProvider); }
    // Writes go through the root container and not the page scope, so the tests of the controller
    // need no open page.
    InventoryActions &actions() { return m_container->read(inventoryActionsProvider.notifier()); }

    // Members are destroyed from the last to the first, so even without cleanup() the
    // subscriptions go before the containers, and the containers before the repository.
    std::shared_ptr<FakeInventory> m_repository;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<ProviderContainer> m_page;
    std::vector<ProviderSubscription> m_subscriptions;
};

// A class with Q_OBJECT inside a source file needs its generated moc code included here, after the
// class; otherwise the test does not link.
VELMORA_TEST_CLASS(InventoryStateTest)
#include "inventory_state_test.moc"

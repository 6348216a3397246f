// The catalog's page state over a fake repository: the paged lists, the components of packages
// (four kinds at once), the editor and what it reloads, and the currency revision.

#include "shared/state/revision.h"
#include "catalog_samples.h"
#include "features/catalog/presentation/catalog_providers.h"
#include "features/catalog/presentation/catalog_state.h"
#include "platform/async/event_loop.h"
#include "platform/async/shared_future.h"
#include "support/network/settle.h"
#include "support/test_support.h"


using namespace velmora;
using namespace velmora::test;

namespace {

// Builds the n-th item of a kind with an id made of both, such as "drinks-0", so a test can check
// the order and number of loaded items by id alone. Even numbers are active and odd ones are not:
// food-0 is active, food-1 is inactive.
CatalogItem itemOf(CatalogKind kind, int n)
{
    // Equipment details are the starting value, so the equipment case has nothing to do. Drinks
    // replace only the specifics and keep the other equipment values, while the remaining kinds
    // replace the whole record.
    CatalogItemDetails details = equipmentDetails(1);
    switch (kind) {
    case CatalogKind::food: details = foodDetails(); break;
    case CatalogKind::drinks: details.specifics = DrinkSpecifics{}; break;
    case CatalogKind::services: details = serviceDetails(ServiceProvider::inHouse, {}); break;
    case CatalogKind::packages: details = packageDetails(); break;
    case CatalogKind::equipment: break;
    }
    details.isActive = n % 2 == 0; // inactive items are listed too
    // The names are looked up by the integer value of the kind, so their order has to follow the
    // enum. A kind added to the enum needs its name here at the same position, or the lookup runs
    // past the array.
    static const char *const names[] = {"food", "drinks", "services", "packages", "equipment"};
    return CatalogItem{QStringLiteral("%1-%2").arg(QLatin1String(names[int(kind)])).arg(n), details, {}};
}

// A catalog whose lists can be held open, counted and failed per kind.
class FakeCatalog final : public CatalogRepository {
public:
    // The arguments of one listItems call, kept as received so that a test can check what the
    // state asked for.
    struct ListCall {
        QString venueId;
        CatalogKind kind;
        PageRequest page;
        bool activeOnly;
        std::optional<QString> search;
        std::optional<QString> spaceId;
    };
    QList<ListCall> listCalls;
    // How many items each kind holds. Pages are cut from these numbers when a list answers, so a
    // test changes an entry before it shows the provider.
    QHash<CatalogKind, int> totals{{CatalogKind::food, 2}, {CatalogKind::drinks, 1}, {CatalogKind::services, 1},
                                   {CatalogKind::packages, 1}, {CatalogKind::equipment, 3}};
    // A kind with an entry here answers with that failure instead of a page. A kind without one
    // yields a null pointer on lookup and is served normally.
    QHash<CatalogKind, FailurePtr> failures;
    // When set, all four writes end with this failure. The call is still added to the writes,
    // because it is recorded before the failure is looked at.
    FailurePtr writeFailure;
    QStringList writes;
    // Lists that have started and not yet answered. The field below keeps the highest value
    // reached, so a test can still prove the overlap after everything has finished.
    int inFlight = 0;
    int mostInFlight = 0;
    // While set, every list waits for it.
    std::optional<SharedFuture<bool>> gate;

    QCoro::Task<Result<Paged<CatalogItem>>> listItems(QString venueId, CatalogKind kind, PageRequest page,
                                                      bool activeOnly, std::optional<QString> search,
                                                      std::optional<QString> spaceId) override
    {
        // Recorded and counted before the first suspension, so a list that is held by the gate is
        // already visible to the test.
        listCalls.append(ListCall{venueId, kind, page, activeOnly, search, spaceId});
        mostInFlight = std::max(mostInFlight, ++inFlight);
        if (gate) {
            // The coroutine awaits its own copy of the future, so a change of the member during
            // the wait does not affect a list already waiting.
            const SharedFuture<bool> wait = *gate;
            co_await wait;
        } else {
            co_await afterAStep();
        }
        // Counted down before the failure check, so a failed list leaves the count as well.
        --inFlight;
        if (failures.value(kind))
            co_return Err{failures.value(kind)};
        const int total = totals.value(kind);
        Paged<CatalogItem> paged;
        // Pages count from 1. With 45 items and 30 a page, page 2 starts at index 30 and the loop
        // stops at 45, which gives 15 items. A page beyond the end is empty.
        const int first = (page.page - 1) * page.perPage;
        for (int i = first; i < std::min(total, first + page.perPage); ++i)
            paged.items.append(itemOf(kind, i));
        // The page count is rounded up: 45 items at 30 a page give (45 + 29) / 30 = 2, and 0 items
        // give 0 pages.
        paged.meta = PageMeta{page.page, total, (total + page.perPage - 1) / page.perPage};
        co_return Ok{std::move(paged)};
    }
    // Not a coroutine itself: it logs the write at once and hands back the task of saved(), which
    // answers later. A created item gets the id "new" each time.
    QCoro::Task<Result<CatalogItem>> createItem(QString venueId, CatalogItemDetails details) override
    {
        writes.append("create " + venueId);
        return saved(QStringLiteral("new"), details);
    }
    QCoro::Task<Result<CatalogItem>> updateItem(QString id, CatalogItemDetails details) override
    {
        writes.append("update " + id);
        return saved(id, details);
    }
    QCoro::Task<Result<Unit>> deleteItem(QString id) override
    {
        writes.append("delete " + id);
        co_await afterAStep();
        if (writeFailure)
            co_return Err{writeFailure};
        co_return ok();
    }
    // The image list is ignored and the answer carries food details whatever the id, so a test can
    // rely only on the write having been sent.
    QCoro::Task<Result<CatalogItem>> setImages(QString id, QStringList) override
    {
        writes.append("images " + id);
        return saved(id, foodDetails());
    }

    int callsFor(CatalogKind kind) const
    {
        return int(std::count_if(listCalls.begin(), listCalls.end(), [kind](const ListCall &c) { return c.kind == kind; }));
    }

private:
    // Puts a suspension before each answer that no gate holds, so the caller gets to see the
    // loading or busy state first.
    static QCoro::Task<void> afterAStep()
    {
        co_await afterCurrentStep();
    }
    // The shared ending of create, update and photo writes: a failure if one is set, otherwise the
    // given details under the given id. The parameters are taken by value so that they live in the
    // coroutine across the suspension.
    QCoro::Task<Result<CatalogItem>> saved(QString id, CatalogItemDetails details)
    {
        co_await afterAStep();
        if (writeFailure)
            co_return Err{writeFailure};
        co_return Ok{CatalogItem{id, details, {}}};
    }
};

// What the organization settings save does once the currency changed.
class CurrencySwitch final : public Notifier<int> {
public:
    // The state is a constant and is not what the test looks at. The notifier exists to have a
    // ref() from which the currency change can be announced.
    int build(Ref) override { return 0; }
    void changed() { organizationCurrencyChanged(ref()); }
};
const NotifierProvider<CurrencySwitch> currencySwitchProvider;

} // namespace

// Each test works on its own fake and container. Providers are kept listened to through show(),
// answers are awaited with QTRY_ macros or settle(), and the calls logged by the fake then tell
// what was requested.
class CatalogStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so call logs and cached
    // provider state start empty every time.
    void init()
    {
        m_catalog = std::make_shared<FakeCatalog>();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            catalogRepositoryProvider.overrideWithValue(m_catalog),
        });
    }
    // The subscriptions came from the container, so they are released before it is destroyed.
    void cleanup()
    {
        m_shown.clear();
        m_container.reset();
    }

    void anUnboundRepositoryNamesItself()
    {
        // This container has no overrides, unlike the one from init(). Reading a use case is
        // enough to reach the missing repository, and the error text has to begin with its name.
        ProviderContainer bare;
        try {
            bare.read(listCatalogItemsProvider);
            QFAIL("read an unbound repository");
        } catch (const UnboundProviderError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("CatalogRepository is not bound.")));
        }
    }

    // The list of a kind, a search and a venue: every item, active or not; a search only when
    // there is one; more on demand.
    void theCatalogList()
    {
        // 45 items make one full page of 30 and a second page of 15, so there is exactly one more
        // page to load.
        m_catalog->totals[CatalogKind::drinks] = 45;
        const auto drinks = catalogListProvider(CatalogListArgs{CatalogKind::drinks, QString(), QStringLiteral("ven-gardens")});
        show(drinks);
        QTRY_VERIFY(m_container->read(drinks).hasValue());
        QCOMPARE(m_container->read(drinks).value().items.size(), 30);
        QVERIFY(m_container->read(drinks).value().hasMore());
        settle(m_container->read(drinks.notifier()).loadMore());
        QCOMPARE(m_container->read(drinks).value().items.size(), 45);
        QCOMPARE(m_catalog->listCalls.size(), 2);
        const FakeCatalog::ListCall first = m_catalog->listCalls.first();
        QCOMPARE(first.venueId, QStringLiteral("ven-gardens"));
        QVERIFY(first.kind == CatalogKind::drinks);
        QCOMPARE(first.page, (PageRequest{1, 30}));
        QVERIFY(!first.activeOnly);
        // The empty search text in the arguments reaches the repository as no value, not as an
        // empty string.
        QCOMPARE(first.search, std::nullopt);
        QCOMPARE(first.spaceId, std::nullopt);
        QCOMPARE(m_catalog->listCalls.at(1).page, (PageRequest{2, 30}));

        // Another search text makes another list with a request of its own, which is why the last
        // call is the one to check.
        const auto searched = catalogListProvider(CatalogListArgs{CatalogKind::drinks, QStringLiteral("rose"), QStringLiteral("ven-gardens")});
        show(searched);
        QTRY_VERIFY(m_container->read(searched).hasValue());
        QCOMPARE(m_catalog->listCalls.last().search, QStringLiteral("rose"));
    }

    void aFailedFirstPageIsTheListsError()
    {
        m_catalog->failures[CatalogKind::food] = NetworkFailure::instance();
        const auto food = catalogListProvider(CatalogListArgs{CatalogKind::food, {}, QStringLiteral("v1")});
        show(food);
        QTRY_VERIFY(m_container->read(food).hasError());
        QCOMPARE(m_container->read(food).error()->kind(), FailureKind::network);
    }

    // The four kinds a package can bundle load at the same time; their items follow in kind order.
    void componentsLoadFourKindsAtOnce()
    {
        // The gate holds every list open. If the kinds were loaded one after another, the count
        // would stay at 1 and the wait for 4 below would time out.
        Completer<bool> gate;
        m_catalog->gate = gate.future();
        const auto components = catalogComponentsProvider(QStringLiteral("ven-palace"));
        show(components);
        QTRY_COMPARE(m_catalog->inFlight, 4);
        QVERIFY(m_container->read(components).isLoading());
        QList<CatalogKind> started;
        for (const FakeCatalog::ListCall &call : m_catalog->listCalls)
            started.append(call.kind);
        QVERIFY(started == (QList<CatalogKind>{CatalogKind::food, CatalogKind::drinks, CatalogKind::services, CatalogKind::equipment}));
        gate.complete(true);
        QTRY_VERIFY(m_container->read(components).hasValue());
        QCOMPARE(m_catalog->mostInFlight, 4);
        // Two food items, one drink, one service and three pieces of equipment, joined by kind.
        // The inactive ones, such as food-1, are among them.
        QCOMPARE(idsOf(m_container->read(components).value()),
                 (QStringList{"food-0", "food-1", "drinks-0", "services-0", "equipment-0", "equipment-1", "equipment-2"}));
        for (const FakeCatalog::ListCall &call : m_catalog->listCalls) {
            QCOMPARE(call.venueId, QStringLiteral("ven-palace"));
            QCOMPARE(call.page, (PageRequest{1, 100}));
            QVERIFY(!call.activeOnly);
            QCOMPARE(call.search, std::nullopt);
        }
        QCOMPARE(m_catalog->callsFor(CatalogKind::packages), 0);
    }

    // Each kind whole, in pages of 100: a long kind is read to its end, not cut after some pages.
    void componentPages_data()
    {
        QTest::addColumn<int>("drinks");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("read");
        // Even an empty kind costs one request, since its first page has to be read to learn that
        // nothing is there.
        QTest::newRow("none") << 0 << 1 << 0;
        // Pages of 100, 100 and 50.
        QTest::newRow("250 in three pages") << 250 << 3 << 250;
        // 2500 is an exact multiple of 100, so this row also shows that no twenty-sixth request
        // follows the last full page.
        QTest::newRow("2500 in twenty-five pages") << 2500 << 25 << 2500;
    }
    void componentPages()
    {
        QFETCH(int, drinks);
        QFETCH(int, requests);
        QFETCH(int, read);
        m_catalog->totals[CatalogKind::drinks] = drinks;
        const auto components = catalogComponentsProvider(QStringLiteral("ven-gardens"));
        show(components);
        QTRY_VERIFY(m_container->read(components).hasValue());
        QCOMPARE(m_catalog->callsFor(CatalogKind::drinks), requests);
        const QList<CatalogItem> items = m_container->read(components).value();
        // The other three kinds keep their default totals and are in the same list, so only drinks
        // are counted.
        const auto isDrink = [](const CatalogItem &item) { return item.kind() == CatalogKind::drinks; };
        QCOMPARE(int(std::count_if(items.begin(), items.end(), isDrink)), read);
    }

    // The first failed kind in kind order fails the whole list.
    void componentsFailWithTheFirstKindInOrder()
    {
        // Two kinds fail. Services come before equipment in kind order, so the code expected below
        // is SERVICES although equipment is set first here.
        m_catalog->failures[CatalogKind::equipment] = ForbiddenFailure::make(QStringLiteral("EQUIPMENT"));
        m_catalog->failures[CatalogKind::services] = ServerFailure::make(QStringLiteral("SERVICES"));
        const auto components = catalogComponentsProvider(QStringLiteral("ven-palace"));
        show(components);
        QTRY_VERIFY(m_container->read(components).hasError());
        QCOMPARE(*m_container->read(components).error()->code(), QStringLiteral("SERVICES"));
        QCOMPARE(m_catalog->listCalls.size(), 4); // every kind was asked all the same
    }

    // Components stay until a write; asked again they cost nothing.
    void componentsAreKept()
    {
        const auto components = catalogComponentsProvider(QStringLiteral("ven-palace"));
        {
            // This subscription ends with the inner block, which leaves the components without a
            // listener when unused providers are disposed of below.
            auto first = m_container->listen(components, [](const AsyncValue<QList<CatalogItem>> &) {});
            QTRY_VERIFY(m_container->read(components).hasValue());
        }
        m_container->disposeUnused();
        show(components);
        // Checked without waiting: the value has to be there at once, and the four calls of the
        // first load must not grow.
        QVERIFY(m_container->read(components).hasValue());
        QCOMPARE(m_catalog->listCalls.size(), 4);
    }

    // After a save, a delete or a photo change every list and every components list reloads.
    void whatAWriteReloads_data()
    {
        // The number selects the case of the switch in the test body, so rows and cases have to
        // stay in step.
        QTest::addColumn<int>("write");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("create") << 0 << QStringList{"create ven-palace"};
        QTest::newRow("update") << 1 << QStringList{"update f1"};
        QTest::newRow("delete") << 2 << QStringList{"delete f1"};
        QTest::newRow("photos") << 3 << QStringList{"images f1"};
    }
    void whatAWriteReloads()
    {
        QFETCH(int, write);
        QFETCH(QStringList, sent);
        // The shown providers differ in venue, kind and search on purpose: the write touches one
        // item, yet all four of them have to reload.
        const auto food = catalogListProvider(CatalogListArgs{CatalogKind::food, {}, QStringLiteral("ven-palace")});
        const auto gardens = catalogListProvider(CatalogListArgs{CatalogKind::equipment, QStringLiteral("chair"), QStringLiteral("ven-gardens")});
        const auto palace = catalogComponentsProvider(QStringLiteral("ven-palace"));
        const auto seaside = catalogComponentsProvider(QStringLiteral("ven-seaside"));
        show(food);
        show(gardens);
        show(palace);
        show(seaside);
        show(catalogEditorProvider);
        QTRY_VERIFY(m_container->read(food).hasValue() && m_container->read(gardens).hasValue()
                    && m_container->read(palace).hasValue() && m_container->read(seaside).hasValue());
        // Two lists with one request each and two components lists with four each make 10.
        const int before = int(m_catalog->listCalls.size());
        QCOMPARE(before, 10);

        CatalogEditor &editor = m_container->read(catalogEditorProvider.notifier());
        const CatalogItem item{QStringLiteral("f1"), foodDetails(), {}};
        switch (write) {
        // Without an id, save() creates an item; with an id, as in the next case, it updates that
        // one.
        case 0: QVERIFY(settle(editor.save(foodDetails(), std::nullopt, QStringLiteral("ven-palace"))).value->isOk()); break;
        case 1: QVERIFY(settle(editor.save(foodDetails(), QStringLiteral("f1"), QStringLiteral("ven-palace"))).value->isOk()); break;
        case 2: QVERIFY(settle(editor.deleteItem(item)).value->isOk()); break;
        case 3: QVERIFY(settle(editor.setImages(item, {})).value->isOk()); break;
        }
        QCOMPARE(m_catalog->writes, sent);
        // The end of loading is awaited too, because a value alone does not show that a reload is
        // over if the old one stays in place meanwhile.
        QTRY_VERIFY(m_container->read(food).hasValue() && !m_container->read(food).isLoading()
                    && !m_container->read(gardens).isLoading() && !m_container->read(palace).isLoading()
                    && !m_container->read(seaside).isLoading());
        // Ten more requests: each provider reloaded exactly once.
        QCOMPARE(int(m_catalog->listCalls.size()) - before, 10);
        QCOMPARE(m_container->read(catalogEditorProvider), (SubmitState{false, nullptr}));
        // No revision moves.
        QCOMPARE(m_container->read(operationsRevisionProvider), 0);
        QCOMPARE(m_container->read(venuesRevisionProvider), 0);
    }

    void aFailedWriteReloadsNothing()
    {
        const auto food = catalogListProvider(CatalogListArgs{CatalogKind::food, {}, QStringLiteral("ven-palace")});
        show(food);
        show(catalogEditorProvider);
        QTRY_VERIFY(m_container->read(food).hasValue());
        m_catalog->writeFailure = ConflictFailure::make(QStringLiteral("CATALOG_ITEM_IN_PACKAGE"));
        CatalogEditor &editor = m_container->read(catalogEditorProvider.notifier());
        const Outcome<Unit> deleted = *settle(editor.deleteItem(CatalogItem{"f1", foodDetails(), {}})).value;
        QVERIFY(deleted.isErr());
        QCOMPARE(*m_container->read(catalogEditorProvider).failure->code(), QStringLiteral("CATALOG_ITEM_IN_PACKAGE"));
        // Gives a reload that was wrongly queued the chance to send its request before the count
        // is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_catalog->listCalls.size(), 1);

        // An invalid item fails in the use case and sends nothing.
        m_catalog->writeFailure = nullptr;
        CatalogItemDetails nameless = foodDetails();
        nameless.name.clear();
        QVERIFY(!settle(editor.save(nameless, std::nullopt, QStringLiteral("ven-palace"))).value->isOk());
        // The validation failure has taken the place of the conflict left by the delete, and the
        // log still holds only that delete.
        QCOMPARE(*m_container->read(catalogEditorProvider).failure->as<ValidationFailure>()->field(), QStringLiteral("name"));
        QCOMPARE(m_catalog->writes, QStringList{"delete f1"});
    }

    // A save while one runs gives nothing and sends nothing.
    void oneWriteAtATime()
    {
        show(catalogEditorProvider);
        CatalogEditor &editor = m_container->read(catalogEditorProvider.notifier());
        // The task is kept without being awaited. It runs up to its first suspension, so the
        // editor is already busy on the next line.
        QCoro::Task<Outcome<CatalogItem>> first = editor.save(foodDetails(), QStringLiteral("f1"), QStringLiteral("v"));
        QVERIFY(m_container->read(catalogEditorProvider).busy);
        const Outcome<CatalogItem> second = *settle(editor.save(foodDetails(), QStringLiteral("f2"), QStringLiteral("v"))).value;
        // An outcome that did not run is distinct from a failed one. The first save is not
        // disturbed by the second and still succeeds below.
        QVERIFY(!second.ran());
        QVERIFY(settle(std::move(first)).value->isOk());
        QCOMPARE(m_catalog->writes, QStringList{"update f1"});
    }

    // Both caches hold amounts: a new organization currency reads them again.
    void aNewCurrencyReloadsTheCaches()
    {
        const auto food = catalogListProvider(CatalogListArgs{CatalogKind::food, {}, QStringLiteral("ven-palace")});
        const auto components = catalogComponentsProvider(QStringLiteral("ven-palace"));
        show(food);
        show(components);
        show(currencySwitchProvider);
        QTRY_VERIFY(m_container->read(food).hasValue() && m_container->read(components).hasValue());
        // One request for the list and four for the components; after the currency change the same
        // five are sent again.
        QCOMPARE(m_catalog->listCalls.size(), 5);
        m_container->read(currencySwitchProvider.notifier()).changed();
        QTRY_VERIFY(!m_container->read(food).isLoading() && !m_container->read(components).isLoading());
        QCOMPARE(m_catalog->listCalls.size(), 10);
    }

private:
    // Listens to a provider until cleanup(), so that it stays in use between reads. The callback
    // is empty because the tests read the state from the container.
    template <typename P>
    void show(const P &provider)
    {
        m_shown.push_back(m_container->listen(provider, [](const auto &) {}));
    }

    // Shared with the container's override, so changes a test makes here take effect in the
    // repository the providers use.
    std::shared_ptr<FakeCatalog> m_catalog;
    std::unique_ptr<ProviderContainer> m_container;
    // Declared after the container, so that it is also destroyed before it.
    std::vector<ProviderSubscription> m_shown;
};

// The include that follows is needed because a class with Q_OBJECT is defined in a source file, so
// its generated code has to be compiled here.
VELMORA_TEST_CLASS(CatalogStateTest)
#include "catalog_state_test.moc"

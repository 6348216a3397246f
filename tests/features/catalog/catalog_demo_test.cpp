// The catalog against the demo backend, through the program's request pipeline and repository: the
// demo catalog of each venue, the list filters, who may see costs and who may write, and a whole
// item's life.

#include "catalog_samples.h"
#include "demo_backend/demo_fixture.h"
#include "features/catalog/data/catalog_repository_impl.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QLoggingCategory>

using namespace velmora;
using namespace velmora::test;

namespace {

// These tests call the catalog repository and compare what comes back with the demo backend's
// seeded data or with what was just written. A test signs in first, because the signed-in account
// decides which fields the server returns and which writes it accepts. Calls then go from the
// repository through the request pipeline to the backend, and the helpers unwrap either the value
// or the failure. Where the parsed item would hide something, a test reads the raw response, the
// backend's request count or the log instead. Amounts are in hundredths, so Money(24000, sar) is
// 240.00.
const QString sales = QStringLiteral("sales@velmoraevents.com");
const QString operations = QStringLiteral("operations@velmoraevents.com");

// Returns a pointer into the list passed in, or null when no item has the id. The pointer lives no
// longer than that list: over a temporary list it may be tested or dereferenced within the same
// statement, but not kept.
const CatalogItem *find(const QList<CatalogItem> &items, const QString &id)
{
    const auto it = std::find_if(items.begin(), items.end(), [&id](const CatalogItem &item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

} // namespace

// Each test gets its own backend, context and repository from init(), so tests may change or
// delete seeded items without disturbing one another.
class CatalogDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and before each row of filters(), so edits to
    // the royal dinner in one test are gone in the next.
    void init()
    {
        m_demo = std::make_unique<Demo>();
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2});
        // The data source talks to the API of this demo's own pipeline, so the repository belongs
        // to this m_demo and has to be rebuilt together with it.
        m_repository = std::make_shared<CatalogRepositoryImpl>(
            std::make_shared<RestCatalogRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // The repository goes before the demo, because its data source was built on the API of the
        // demo's pipeline.
        m_repository.reset();
        m_demo.reset();
    }

    // Every venue sells each kind: menus with extras priced in its halls, a package of its own
    // items, partners' services, equipment with the pieces it owns.
    void theDemoCatalog()
    {
        QVERIFY(m_demo->signIn().isOk());
        // The halls that belong to each venue. A hall price that names a hall outside its venue's
        // list fails below.
        const struct {
            const char *venue;
            QStringList halls;
        } venues[] = {{"ven-palace", {"hall-crystal", "hall-pearl", "hall-terrace"}},
                      {"ven-gardens", {"hall-rose", "hall-jasmine"}},
                      {"ven-seaside", {"hall-coral", "hall-marina"}}};
        for (const auto &venue : venues) {
            const QString venueId = QLatin1String(venue.venue);
            // Collects the venue's items of every kind. The package check needs the full list,
            // since a component may be of another kind, and so it runs after this loop.
            QList<CatalogItem> all;
            for (CatalogKind kind : allCatalogKinds()) {
                const QList<CatalogItem> items = list(venueId, kind);
                QVERIFY2(!items.isEmpty(), qPrintable(venueId));
                for (const CatalogItem &item : items) {
                    QVERIFY(item.kind() == kind);
                    // Every seeded item passes the rules the item form checks, in every hall of its venue.
                    const ValidationFailurePtr broken = item.details.validate();
                    // The message may be built even when the check passes, so the null case is
                    // handled before toString() is called.
                    QVERIFY2(!broken, qPrintable(item.id + ": " + (broken ? broken->toString() : QString())));
                    for (const HallPrice &price : item.details.hallPrices)
                        QVERIFY2(venue.halls.contains(price.hallId), qPrintable(item.id));
                    // A supplier implies a cost: an item with a supplier and no cost fails, while
                    // a cost without a supplier is accepted.
                    QVERIFY(item.details.cost || item.details.supplier.isEmpty());
                }
                all.append(items);
            }
            const QList<CatalogItem> menus = list(venueId, CatalogKind::food);
            // At least two menus per venue must have extras. std::get throws if an item listed as
            // food held the specifics of another kind.
            QVERIFY(std::count_if(menus.begin(), menus.end(), [](const CatalogItem &item) {
                        return !std::get<FoodSpecifics>(item.details.specifics).extras.isEmpty();
                    }) >= 2);
            for (const CatalogItem &package : list(venueId, CatalogKind::packages)) {
                for (const QString &component : std::get<PackageSpecifics>(package.details.specifics).componentIds) {
                    // A component has to be an item of the same venue and may not itself be a
                    // package, so packages do not nest.
                    const CatalogItem *item = find(all, component);
                    QVERIFY2(item && item->kind() != CatalogKind::packages, qPrintable(component));
                }
            }
            const QList<CatalogItem> services = list(venueId, CatalogKind::services);
            // One service is enough, but it must be both provided by a partner and carry the
            // partner's name.
            QVERIFY(std::any_of(services.begin(), services.end(), [](const CatalogItem &item) {
                const auto &service = std::get<ServiceSpecifics>(item.details.specifics);
                return service.serviceProvider == ServiceProvider::partner && service.partnerName;
            }));
            for (const CatalogItem &equipment : list(venueId, CatalogKind::equipment))
                QVERIFY(std::get<EquipmentSpecifics>(equipment.details.specifics).quantity >= 1);
        }

        // Names in the request's language; amounts in riyals.
        const QList<CatalogItem> englishMenus = list("ven-palace", CatalogKind::food);
        const CatalogItem *dinner = find(englishMenus, "cat-palace-royal-dinner");
        QVERIFY(dinner);
        QCOMPARE(dinner->name(), QStringLiteral("Royal Dinner Buffet"));
        QCOMPARE(dinner->details.price, (Price{Money(24000, sar), PricingUnit::perGuest}));
        // The extras of a hall price are looked up by the extra's name, here the English one, and
        // 4500 is 45.00.
        QCOMPARE(dinner->details.hallPrices.first().extras.value(QStringLiteral("Lamb ouzi carving station")), Money(4500, sar));
        QCOMPARE(dinner->details.cost, Money(15000, sar));
        // The language applies to requests made from here on. Items already read keep their
        // English names, so the list is fetched again and dinner is pointed at the new one.
        m_demo->net->language = QStringLiteral("ar");
        const QList<CatalogItem> arabicMenus = list("ven-palace", CatalogKind::food);
        dinner = find(arabicMenus, "cat-palace-royal-dinner");
        QVERIFY(dinner);
        QCOMPARE(dinner->name(), QStringLiteral("بوفيه العشاء الملكي"));
        // The extras of the hall prices carry the same names as the item's extras.
        const QString ouzi = std::get<FoodSpecifics>(dinner->details.specifics).extras.first().name;
        QCOMPARE(ouzi, QStringLiteral("ركن أوزي اللحم"));
        // Because hall extras are keyed by name, a name translated in one place and not in the
        // other would make this lookup miss.
        QVERIFY(dinner->details.hallPrices.first().extras.contains(ouzi));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("venue");
        // The number is cast to CatalogKind in filters(): in these rows 0 lists food, 2 services
        // and 4 equipment.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("activeOnly");
        // Takes the id of a hall or of a combined space. Empty text stands for no space filter, as
        // it does for the search.
        QTest::addColumn<QString>("space");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("a venue's food, inactive too")
            << "ven-palace" << 0 << "" << false << ""
            << QStringList{"cat-palace-royal-dinner", "cat-palace-arabic-lunch", "cat-palace-iftar"};
        // The same query as the row above without the inactive items: cat-palace-iftar drops out,
        // the other two stay in their order.
        QTest::newRow("active only") << "ven-palace" << 0 << "" << true << ""
                                     << QStringList{"cat-palace-royal-dinner", "cat-palace-arabic-lunch"};
        QTest::newRow("offered in a hall")
            << "ven-palace" << 4 << "" << false << "hall-terrace"
            << QStringList{"cat-palace-chiavari", "cat-palace-round-tables", "cat-palace-sound"};
        QTest::newRow("offered in a combined space")
            << "ven-palace" << 2 << "" << true << "cs-crystal-pearl"
            << QStringList{"cat-palace-photography", "cat-palace-zaffa", "cat-palace-coordinator",
                           "cat-palace-extra-hour", "cat-palace-valet"};
        QTest::newRow("search, any case") << "ven-gardens" << 2 << "HENNA" << false << ""
                                          << QStringList{"cat-gardens-henna"};
        // The request language is not switched to Arabic here, so the search has to match the
        // Arabic name whatever language the results come in.
        QTest::newRow("search in Arabic") << "ven-palace" << 2 << "الزفة" << false << ""
                                          << QStringList{"cat-palace-zaffa"};
        // A search without a match is a successful empty page with a total of 0, not a failure.
        QTest::newRow("nothing found") << "ven-seaside" << 1 << "lobster" << false << "" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, venue);
        QFETCH(int, kind);
        QFETCH(QString, search);
        QFETCH(bool, activeOnly);
        QFETCH(QString, space);
        QFETCH(QStringList, ids);
        QVERIFY(m_demo->signIn().isOk());
        // Empty text becomes nullopt, so the filter is left out of the call. One page of 30 holds
        // all matches of each row, which lets the total be compared with the number of ids.
        const Paged<CatalogItem> page = valueOf(m_repository->listItems(
            venue, CatalogKind(kind), PageRequest{1, 30}, activeOnly,
            search.isEmpty() ? std::nullopt : std::optional(search), space.isEmpty() ? std::nullopt : std::optional(space)));
        // Compares lists, so the order of the items counts as well as their ids.
        QCOMPARE(idsOf(page.items), ids);
        QCOMPARE(page.meta.total, ids.size());
    }

    // The cost and the supplier are the expenses permission's: the server leaves them out for
    // anyone else, and ignores them in their writes.
    void costsOnlyForTheExpensesPermission()
    {
        QVERIFY(m_demo->signInAs(sales).isOk());
        // Reads the raw response past the repository. A parsed item without a cost looks the same
        // whether the server left the key out or sent null, and here the key itself must be
        // absent.
        const ApiResponse raw = *settle(m_demo->net->api().get(QStringLiteral("/catalog-items"),
                                                               ApiQuery{{"venue_id", "ven-palace"}, {"kind", 0}}))
                                     .value;
        for (const QJsonObject &item : raw.items(QStringLiteral("catalog_items"))) {
            QVERIFY(!item.contains(QStringLiteral("cost")));
            QVERIFY(!item.contains(QStringLiteral("supplier")));
        }
        // Copied by value, because the list it was found in is gone at the end of the statement.
        CatalogItem dinner = *find(list("ven-palace", CatalogKind::food), "cat-palace-royal-dinner");
        QCOMPARE(dinner.details.cost, std::nullopt);
        QCOMPARE(dinner.details.supplier, QString());

        // A salesperson's save (even one claiming cost access) changes neither.
        CatalogItemDetails changed = dinner.details;
        changed.description = QStringLiteral("Served from 9 PM.");
        // The client claims access and sends a cost and a supplier. The server has to go by the
        // account's permission, not by what the request says.
        changed.costAccess = true;
        changed.cost = Money(100, sar);
        changed.supplier = QStringLiteral("Someone else");
        const CatalogItem saved = valueOf(m_repository->updateItem(dinner.id, changed));
        QCOMPARE(saved.details.description, QStringLiteral("Served from 9 PM."));
        QCOMPARE(saved.details.cost, std::nullopt);

        // The salesperson's view cannot show whether the stored cost changed, so an account that
        // sees costs reads the item again: the description was saved, the cost and supplier were
        // not.
        QVERIFY(m_demo->signIn().isOk());
        dinner = *find(list("ven-palace", CatalogKind::food), "cat-palace-royal-dinner");
        QCOMPARE(dinner.details.cost, Money(15000, sar));
        QCOMPARE(dinner.details.supplier, QStringLiteral("Al Noor central kitchen"));
        QCOMPARE(dinner.details.description, QStringLiteral("Served from 9 PM."));
    }

    // Every member reads the catalog; only the catalog permission writes it.
    void writesNeedTheCatalogPermission()
    {
        QVERIFY(m_demo->signInAs(operations).isOk());
        // Reading works for this account, so the refusals below come from the missing write
        // permission and not from the sign-in.
        QVERIFY(!list("ven-gardens", CatalogKind::equipment).isEmpty());
        QCOMPARE(failureOf(m_repository->createItem("ven-gardens", equipmentDetails(3)))->kind(), FailureKind::forbidden);
        QCOMPARE(failureOf(m_repository->deleteItem("cat-gardens-chairs"))->kind(), FailureKind::forbidden);
        QVERIFY(m_demo->signInAs(sales).isOk());
        CatalogItemDetails chairs = equipmentDetails(30);
        // Priced in hall-rose because that is a hall of ven-gardens. A hall of another venue would
        // be refused, as theServersRefusals shows.
        chairs.hallPrices = {HallPrice{"hall-rose", Money(900, sar), {}}};
        QVERIFY(settle(m_repository->createItem("ven-gardens", chairs)).value->isOk());
    }

    // Created with its extras priced per hall, changed, photographed, deleted.
    void anItemsLife()
    {
        QVERIFY(m_demo->signIn().isOk());
        CatalogItemDetails tea = foodDetails();
        // The spaces around the name are deliberate: the saved name comes back without them.
        tea.name = QStringLiteral("  Evening Tea ");
        tea.costAccess = true;
        tea.cost = Money(4000, sar);
        tea.supplier = QStringLiteral("Gardens kitchen");
        // The cheaper hall differs by amount: hall-jasmine has the lower item price, hall-rose the
        // lower price for Ouzi.
        tea.hallPrices = {HallPrice{"hall-jasmine", Money(9500, sar), {{"Ouzi", Money(1500, sar)}, {"Kunafa", Money(60000, sar)}}},
                          HallPrice{"hall-rose", Money(11000, sar), {{"Ouzi", Money(1200, sar)}, {"Kunafa", Money(70000, sar)}}}};
        const CatalogItem created = valueOf(m_repository->createItem("ven-gardens", tea));
        QCOMPARE(created.name(), QStringLiteral("Evening Tea"));
        QCOMPARE(created.details.price.money, Money(9500, sar)); // the lowest hall price
        // The lowest price is taken for each extra by itself, not from the cheapest hall. The
        // item's 95.00 is from hall-jasmine, while Ouzi is the lower of 15.00 and 12.00, from
        // hall-rose.
        QCOMPARE(std::get<FoodSpecifics>(created.details.specifics).extras.first().price.money, Money(1200, sar));
        QCOMPARE(created.details.hallPrices, tea.hallPrices);
        QCOMPARE(created.details.cost, Money(4000, sar));
        QVERIFY(find(list("ven-gardens", CatalogKind::food), created.id));

        CatalogItemDetails changed = created.details;
        changed.costAccess = true;
        changed.isActive = false;
        std::get<FoodSpecifics>(changed.specifics).guests = std::nullopt;
        // With costAccess set, an empty cost is a real write that clears the stored one. Without
        // the permission the same field is ignored.
        changed.cost = std::nullopt;
        const CatalogItem updated = valueOf(m_repository->updateItem(created.id, changed));
        QVERIFY(!updated.details.isActive);
        QCOMPARE(std::get<FoodSpecifics>(updated.details.specifics).guests, std::nullopt);
        QCOMPARE(updated.details.cost, std::nullopt);
        // Lists active items alone, so the item that was just made inactive must be missing
        // although it still exists.
        const Paged<CatalogItem> active =
            valueOf(m_repository->listItems("ven-gardens", CatalogKind::food, PageRequest{1, 30}, true, {}, {}));
        QVERIFY(!find(active.items, created.id));

        // Puts a media record straight into the backend's store, so that setImages has an id to
        // refer to without an upload.
        m_demo->backend->store().insert(QStringLiteral("media"),
                                        QJsonObject{{"id", "med-tea"}, {"url", "https://media.example/tea.jpg"},
                                                    {"thumbnail_url", "https://media.example/tea-320.jpg"}},
                                        QStringLiteral("med"));
        const CatalogItem photographed = valueOf(m_repository->setImages(created.id, {"med-tea"}));
        QCOMPARE(photographed.images.size(), 1);
        QCOMPARE(photographed.images.first().thumbnailUrl, QStringLiteral("https://media.example/tea-320.jpg"));
        // Setting the images leaves the details as the last update saved them.
        QCOMPARE(photographed.details, updated.details);

        QVERIFY(settle(m_repository->deleteItem(created.id)).value->isOk());
        QVERIFY(!find(list("ven-gardens", CatalogKind::food), created.id));
        // A second delete of the same id reports notFound, it does not count as a success.
        QCOMPARE(failureOf(m_repository->deleteItem(created.id))->kind(), FailureKind::notFound);
    }

    void theServersRefusals()
    {
        QVERIFY(m_demo->signIn().isOk());
        // A hall of another venue is refused on its row.
        CatalogItemDetails chairs = equipmentDetails(10);
        // The first row is a hall of this venue and the second is not. Rows count from zero, so
        // the error has to name hallPrices.1.hallId.
        chairs.hallPrices = {HallPrice{"hall-rose", Money(900, sar), {}}, HallPrice{"hall-coral", Money(900, sar), {}}};
        const FailurePtr otherVenue = failureOf(m_repository->createItem("ven-gardens", chairs));
        QCOMPARE(*otherVenue->as<ValidationFailure>()->field(), QStringLiteral("hallPrices.1.hallId"));
        // An item in a package cannot go.
        const FailurePtr inPackage = failureOf(m_repository->deleteItem("cat-gardens-henna"));
        QCOMPARE(inPackage->kind(), FailureKind::conflict);
        QCOMPARE(*inPackage->code(), QStringLiteral("CATALOG_ITEM_IN_PACKAGE"));
        // More than ten photos.
        QStringList eleven;
        // Builds med-0 to med-10, one more than the limit. The refusal names the whole mediaIds
        // field, not one id in it.
        for (int i = 0; i < 11; ++i)
            eleven.append(QStringLiteral("med-%1").arg(i));
        QCOMPARE(*failureOf(m_repository->setImages("cat-gardens-henna", eleven))->as<ValidationFailure>()->field(),
                 QStringLiteral("mediaIds"));
        // An id is one path segment: a "/" in it names no other route and no other item.
        QCOMPARE(failureOf(m_repository->deleteItem("cat-gardens-chairs/../cat-gardens-heaters"))->kind(),
                 FailureKind::notFound);
        QVERIFY(find(list("ven-gardens", CatalogKind::equipment), "cat-gardens-heaters"));
        // The backend received one DELETE with both slashes encoded as %2F. That shows the request
        // was really sent, and that the id stayed one segment instead of leading to the heaters.
        QCOMPARE(m_demo->backend->count("DELETE", QStringLiteral("/catalog-items/cat-gardens-chairs%2F..%2Fcat-gardens-heaters")), 1);
    }

    // The log never carries what the business pays.
    void costsStayOutOfTheLog()
    {
        // Static because a message handler is a plain function pointer, so its lambda cannot
        // capture a local list.
        static QStringList logged;
        // A static list outlives the test function, so lines of an earlier run are removed first.
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { logged.append(text); });
        // Every log of the program on, the request lines included.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=true"));
        // A known line that must turn up in the list later. It proves the handler was collecting,
        // so that finding no cost means something.
        qWarning("catalog log check");
        QVERIFY(m_demo->signIn().isOk());
        CatalogItem dinner = *find(list("ven-palace", CatalogKind::food), "cat-palace-royal-dinner");
        dinner.details.costAccess = true;
        // An amount that is easy to search for: 1234567 would appear in a log line as 12345.67.
        dinner.details.cost = Money(1234567, sar);
        dinner.details.supplier = QStringLiteral("Secret Supplier");
        QVERIFY(settle(m_repository->updateItem(dinner.id, dinner.details)).value->isOk());
        // Makes the next PATCH fail with status 500, so what is logged for a failed save is
        // checked too.
        m_demo->backend->failNext("PATCH", "*", demo::DemoFault::status(500, "BROKEN", "Broken"));
        QVERIFY(settle(m_repository->updateItem(dinner.id, dinner.details)).value->isErr());
        // Lets events that are still queued run while the handler is installed, so lines they log
        // are collected.
        QCoreApplication::processEvents();
        // Put back before the lines are checked, because a failing QVERIFY returns from the test
        // at once and would skip anything after it.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(logged.contains(QStringLiteral("catalog log check")));
        // The requests were logged (so the check below looks at them), by method and path only.
        QVERIFY(std::any_of(logged.cbegin(), logged.cend(), [](const QString &line) {
            return line.contains(QStringLiteral("/catalog-items/cat-palace-royal-dinner"));
        }));
        for (const QString &line : std::as_const(logged)) {
            QVERIFY2(!line.contains(QStringLiteral("12345.67")) && !line.contains(QStringLiteral("Secret Supplier")),
                     qPrintable(line));
        }
    }

private:
    // Reads the first page of up to 100 items, inactive ones included, with no search and no space
    // filter. It returns a new list, so callers that keep a pointer into it must store it first.
    QList<CatalogItem> list(const QString &venueId, CatalogKind kind)
    {
        return valueOf(m_repository->listItems(venueId, kind, PageRequest{1, 100}, false, {}, {})).items;
    }

    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    // Declared after m_demo, so it is also destroyed before it, the same order cleanup() uses.
    std::shared_ptr<CatalogRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(CatalogDemoTest)
#include "catalog_demo_test.moc"

// The catalog wire format: reading items (and skipping those this client cannot show), writing
// the details bodies, and the endpoints through the program's request pipeline over a scripted
// server.

#include "catalog_samples.h"
#include "features/catalog/data/catalog_repository_impl.h"
#include "network/data_exception.h"
#include "network/network_test_support.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// Returns the key names alone, in a fixed order, so two bodies can be compared for missing or
// extra keys without regard to their values or to the order they were written in.
QStringList keysOf(const QJsonObject &body)
{
    QStringList keys = body.keys();
    keys.sort();
    return keys;
}

// Takes the list by value, so the caller's list keeps its order. Expected keys can then be written
// in whatever order reads best and still match keysOf.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

} // namespace

// Tests of reading and of requests go through the repository, the pipeline and a scripted
// transport; tests of written bodies mostly call CatalogMapper directly. Qt Test pairs each test
// with the _data function of the same name and runs that function before init, so rows are built
// from the samples alone and must not touch the members.
class CatalogDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and before each data row, so scripted replies, recorded requests and a
    // changed currency do not carry over from one row to the next.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The token exchange is scripted here for all tests, since cleanup fails a test that sent
        // a request without a scripted reply.
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        // The test keeps its own pointer to the context it hands to the repository. That lets a
        // test change or clear the currency after the repository exists and see what the next call
        // does.
        m_context = std::make_shared<OrganizationContext>();
        // The riyal has two decimals, so in the tests below an amount of 240 on the wire is
        // Money(24000, sar).
        m_context->setCurrency(sar);
        m_repository = std::make_shared<CatalogRepositoryImpl>(
            std::make_shared<RestCatalogRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // Checked after each row, so a request to a path or method the test did not script fails
        // it even when its own checks passed. The message lists those requests.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository's data source was built on the pipeline's api, so it goes before the
        // pipeline does.
        m_repository.reset();
        m_net.reset();
    }

    // ----------------------------------------------------------------------------------------
    // Reading

    // An item holding a value this client does not know is skipped; the rest of the page and the
    // server's page meta stay.
    void unknownValuesSkipTheItemNotTheList_data()
    {
        QTest::addColumn<QJsonObject>("item");
        // Starts from a complete food item and replaces one key, so a row differs from a readable
        // item in that key alone.
        const auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject item = foodJson("bad");
            item.insert(QLatin1String(key), value);
            return item;
        };
        // Removes the key altogether. A missing key and a null one reach the reader differently,
        // which is why the kind has a row for each.
        const auto without = [](const char *key) {
            QJsonObject item = foodJson("bad");
            item.remove(QLatin1String(key));
            return item;
        };
        // Qt's JSON values are copies, so a nested change has to be put back level by level: the
        // extra into the array, then the array into the item. Without both steps the row would
        // hold an unchanged, readable item.
        QJsonObject secondExtraUnknown = foodJson("bad");
        QJsonArray extras = secondExtraUnknown.value("extras").toArray();
        QJsonObject second = extras.at(1).toObject();
        second.insert("price_unit", lookup(9));
        extras.replace(1, second);
        secondExtraUnknown.insert("extras", extras);
        // Here the first extra loses its unit and the second stays whole; the row above spoils the
        // second and leaves the first. Together they show that the position of the bad extra does
        // not matter.
        QJsonObject extraWithoutUnit = foodJson("bad");
        extras = extraWithoutUnit.value("extras").toArray();
        QJsonObject first = extras.at(0).toObject();
        first.remove("price_unit");
        extras.replace(0, first);
        extraWithoutUnit.insert("extras", extras);
        // Only a service has a provider, so this row starts from a service item. A null provider
        // is a known value (in house, see readsEveryKind); an unknown number is not.
        QJsonObject unknownProvider = serviceJson("bad");
        unknownProvider.insert("service_provider", lookup(7));

        QTest::newRow("unknown kind") << with("kind", lookup(9));
        QTest::newRow("kind missing") << without("kind");
        // A default QJsonValue is JSON null.
        QTest::newRow("kind null") << with("kind", QJsonValue());
        QTest::newRow("unknown unit") << with("price_unit", lookup(4));
        QTest::newRow("unit missing") << without("price_unit");
        // One unreadable extra drops the whole item. It is not shown with the remaining extras.
        QTest::newRow("second extra's unit unknown") << secondExtraUnknown;
        QTest::newRow("an extra without a unit") << extraWithoutUnit;
        QTest::newRow("unknown service provider") << unknownProvider;
        // Once dropped, its other keys are not read: a broken name does not fail the page.
        QJsonObject brokenToo = with("kind", lookup(5));
        // In an item of a known kind this same name fails the whole page (see
        // wrongTypesFailTheWholeAnswer), so the row passes only while the kind is checked before
        // the name is read.
        brokenToo.insert("name", 42);
        QTest::newRow("unknown kind, other keys broken") << brokenToo;
    }
    void unknownValuesSkipTheItemNotTheList()
    {
        QFETCH(QJsonObject, item);
        // The item under test stands between two good ones, so the test also shows that reading
        // goes on after a skipped item. Drinks are listed although food is asked for: each item is
        // read by its own kind.
        m_net->transport->reply("GET", "/catalog-items", 200,
                                envelope(QJsonObject{{"catalog_items", QJsonArray{foodJson("f1"), item, drinksJson("d1")}}},
                                         pageMetaJson(1, 3, 2)));
        // The optional search and space are both left empty here; theListQuery covers what they
        // add to the request.
        const Result<Paged<CatalogItem>> page =
            *settle(m_repository->listItems("ven-palace", CatalogKind::food, PageRequest{1, 30}, false, {}, {})).value;
        QVERIFY2(page.isOk(), qPrintable(page.toString()));
        QCOMPARE(page.value().items.size(), 2);
        QCOMPARE(page.value().items.at(0).id, QStringLiteral("f1"));
        QCOMPARE(page.value().items.at(1).id, QStringLiteral("d1"));
        // The meta still says 3 although two items are left. It is passed on as the server sent it
        // and not recounted, so the length of a page's items must not be used as its total.
        QCOMPARE(page.value().meta, (PageMeta{1, 3, 2}));
    }

    // What every kind reads as, amounts in the organization's currency.
    void readsEveryKind()
    {
        // The samples are altered so that one answer covers the null, missing and optional values
        // along with the four kinds it holds.
        QJsonObject service = serviceJson("s1");
        service.insert("service_provider", QJsonValue()); // null: delivered in house
        QJsonObject food = foodJson("f1");
        food.insert("max_guests", QJsonValue()); // a minimum alone is no range
        // 95.5 becomes 9550 minor units, checked below as the item's cost.
        food.insert("cost", 95.5);
        food.insert("supplier", "Central kitchen");
        QJsonObject equipment = equipmentJson("e1");
        equipment.remove("quantity");
        m_net->transport->reply("GET", "/catalog-items", 200,
                                envelope(QJsonObject{{"catalog_items", QJsonArray{food, service, packageJson("p1"), equipment}}},
                                         pageMetaJson(1, 4, 1)));
        // The request names food, yet items of four kinds come back in the server's order; the
        // repository does not filter them by the kind asked for.
        const QList<CatalogItem> items =
            settle(m_repository->listItems("ven-palace", CatalogKind::food, PageRequest{1, 30}, false, {}, {}))
                .value->value()
                .items;
        QCOMPARE(items.size(), 4);

        const CatalogItemDetails &menu = items.at(0).details;
        QCOMPARE(menu.name, QStringLiteral("Royal Dinner"));
        QCOMPARE(menu.description, QString()); // null
        QCOMPARE(menu.price, (Price{Money(24000, sar), PricingUnit::perGuest}));
        // std::get throws when the variant holds another alternative, so this line also checks
        // that the kind chose the right specifics.
        const auto &specifics = std::get<FoodSpecifics>(menu.specifics);
        QCOMPARE(specifics.included, (QStringList{"Kabsa", "Grills"}));
        QCOMPARE(specifics.extras,
                 (QList<CatalogExtra>{{"Ouzi", Price{Money(4000, sar), PricingUnit::perGuest}},
                                      {"Kunafa", Price{Money(280000, sar), PricingUnit::flat}}}));
        // A range needs both ends: with max_guests null the minimum is dropped too, and the result
        // is no range at all.
        QCOMPARE(specifics.guests, std::nullopt);
        QCOMPARE(menu.hallPrices.size(), 2);
        QCOMPARE(menu.hallPrices.at(0).hallId, QStringLiteral("hall-crystal"));
        QCOMPARE(menu.hallPrices.at(0).money, Money(28550, sar));
        // A later hall extra of the same name replaces the earlier one, in its first place.
        QCOMPARE(menu.hallPrices.at(0).extras,
                 (ExtraPrices{{"Ouzi", Money(5000, sar)}, {"Kunafa", Money(350000, sar)}}));
        QCOMPARE(menu.cost, Money(9550, sar));
        QCOMPARE(menu.supplier, QStringLiteral("Central kitchen"));
        // The answer carried a cost and a supplier and both were read, yet cost access stays
        // false. Reading does not grant it, so details read from the server must be given access
        // before they can write these two values.
        QVERIFY(!menu.costAccess);
        // The flag has three states: unset here, an explicit false on the service below. Unset
        // leaves the decision to the kind, as showsOnBookingLink shows.
        QCOMPARE(menu.onBookingLink, std::nullopt);
        QCOMPARE(items.at(0).images.size(), 1);
        QCOMPARE(items.at(0).images.first().thumbnailUrl, std::nullopt);

        // A null provider reads as in house, and the partner name beside it is still kept. The
        // writing side is what leaves it out (see the in-house row of perKindKeys).
        QCOMPARE(std::get<ServiceSpecifics>(items.at(1).details.specifics),
                 (ServiceSpecifics{ServiceProvider::inHouse, QStringLiteral("Lens & Light")}));
        QCOMPARE(items.at(1).details.onBookingLink, false);
        // An absent cost is nullopt and not zero, while an absent supplier is an empty string.
        QCOMPARE(items.at(1).details.cost, std::nullopt);
        QCOMPARE(items.at(1).details.supplier, QString());

        const auto &package = std::get<PackageSpecifics>(items.at(2).details.specifics);
        // The ids keep the order of the answer, across components of different kinds.
        QCOMPARE(package.componentIds, (QStringList{"f1", "d1", "s1"}));
        QCOMPARE(package.guests, (GuestRange{250, 600}));

        // The quantity key was removed above, so a missing count reads as 0.
        QCOMPARE(std::get<EquipmentSpecifics>(items.at(3).details.specifics).quantity, 0);
    }

    // An amount becomes minor units of the currency of the moment, rounded to the nearest.
    void amountsFollowTheCurrency()
    {
        // The currency changes after init built the repository, so the test fails if the
        // repository remembers the currency it started with. The dinar has three decimals: 12.345
        // is 12345 minor units, a value two decimals could not hold.
        m_context->setCurrency(kwd);
        m_net->transport->reply("GET", "/catalog-items", 200,
                                envelope(QJsonObject{{"catalog_items", QJsonArray{equipmentJson("e1")}}}, pageMetaJson(1, 1, 1)));
        const CatalogItem item = settle(m_repository->listItems("v", CatalogKind::equipment, PageRequest{}, false, {}, {}))
                                     .value->value()
                                     .items.first();
        QCOMPARE(item.details.hallPrices.first().money, Money(12345, kwd)); // 12.345
    }

    // The counterpart of the skipping rows: a value of the wrong type or out of range fails the
    // page, whereas a well-formed but unknown value only drops its item. The messages are compared
    // whole, so rewording one in the reader means changing it here.
    void wrongTypesFailTheWholeAnswer_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("message");
        QJsonObject numberName = foodJson("bad");
        numberName.insert("name", 42);
        QTest::newRow("name") << numberName << "Expected \"name\" to be a string, got number.";
        QJsonObject textPrice = foodJson("bad");
        // A number sent as text is not converted, even when it would parse.
        textPrice.insert("price", "240");
        QTest::newRow("price") << textPrice << "Expected \"price\" to be a number, got string.";
        QJsonObject hallExtraName = foodJson("bad");
        QJsonArray halls = hallExtraName.value("hall_prices").toArray();
        QJsonObject hall = halls.at(0).toObject();
        // The message names only the innermost key, so a bad name in a hall's extra reads exactly
        // like a bad name of the item itself.
        hall.insert("extras", QJsonArray{QJsonObject{{"name", 3}, {"price", 1}}});
        halls.replace(0, hall);
        hallExtraName.insert("hall_prices", halls);
        QTest::newRow("hall extra name") << hallExtraName << "Expected \"name\" to be a string, got number.";
        QJsonObject linkText = foodJson("bad");
        linkText.insert("on_booking_link", "yes");
        QTest::newRow("booking link flag") << linkText << "Expected \"on_booking_link\" to be a boolean, got string.";
        QJsonObject kindText = foodJson("bad");
        // The kind must be a lookup object. A plain string is a broken answer, while an object
        // with an unknown number is skipped.
        kindText.insert("kind", "food");
        QTest::newRow("kind not a lookup") << kindText << "Expected \"kind\" to be an object, got string.";
        // An amount Money cannot hold is a broken answer, never a wrapped number.
        QJsonObject hugeCost = foodJson("bad");
        hugeCost.insert("cost", 1e300);
        QTest::newRow("cost out of range") << hugeCost << "Expected \"cost\" to be an amount within range.";
        QJsonObject hugeHallPrice = equipmentJson("bad");
        // In minor units 1e20 becomes 1e22, far above the roughly 9.2e18 a signed 64-bit integer
        // holds. The hall's price goes through the same range check as the item's own amounts.
        hugeHallPrice.insert("hall_prices", QJsonArray{QJsonObject{{"hall_id", "h1"}, {"price", 1e20}}});
        QTest::newRow("hall price out of range") << hugeHallPrice << "Expected \"price\" to be an amount within range.";
        // Prices and counts below zero are broken answers too.
        QJsonObject negativePrice = foodJson("bad");
        negativePrice.insert("price", -1);
        QTest::newRow("price -1") << negativePrice << "Expected \"price\" to be an amount of zero or more.";
        QJsonObject negativeCost = foodJson("bad");
        // A fraction below zero must fail as well, so the check cannot rest on whole units: -0.5
        // is -50 minor units.
        negativeCost.insert("cost", -0.5);
        QTest::newRow("cost below zero") << negativeCost << "Expected \"cost\" to be an amount of zero or more.";
        QJsonObject negativeQuantity = equipmentJson("bad");
        // Counts have a message of their own, which allows null: a null count is accepted, as
        // max_guests is in readsEveryKind.
        negativeQuantity.insert("quantity", -1);
        QTest::newRow("quantity -1") << negativeQuantity << "Expected \"quantity\" to be a count or null, got number.";
        QJsonObject manyGuests = foodJson("bad");
        // One above 2147483647, the largest 32-bit signed integer.
        manyGuests.insert("min_guests", 2147483648.0);
        QTest::newRow("guests 2^31") << manyGuests << "Expected \"min_guests\" to be a count or null, got number.";
    }
    void wrongTypesFailTheWholeAnswer()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, message);
        // A good item comes first, so the test shows that items already read are given up as well:
        // the result is an error and not a shorter page.
        m_net->transport->reply("GET", "/catalog-items", 200,
                                envelope(QJsonObject{{"catalog_items", QJsonArray{foodJson("f1"), item}}}, pageMetaJson(1, 2, 1)));
        const Result<Paged<CatalogItem>> page =
            *settle(m_repository->listItems("v", CatalogKind::food, PageRequest{}, false, {}, {})).value;
        QVERIFY(page.isErr());
        QCOMPARE(page.failure()->kind(), FailureKind::unknown);
        // The reader's exception is kept as the cause of an unknown failure, and its message says
        // which key was wrong.
        QCOMPARE(page.failure()->as<UnknownFailure>()->cause()->message(), message);
    }

    // A write whose answer holds a value this client does not know is a broken answer.
    void aSavedItemThatReadsAsNothingFails()
    {
        // The same kind of value would only be skipped in a list. A write has one item to return,
        // so there is nothing to fall back on and the call has to fail.
        QJsonObject unknown = foodJson("f1");
        unknown.insert("kind", lookup(8));
        m_net->transport->reply("POST", "/catalog-items", 201, envelope(QJsonObject{{"catalog_item", unknown}}));
        const Result<CatalogItem> created = *settle(m_repository->createItem("ven-palace", foodDetails())).value;
        QVERIFY(created.isErr());
        QCOMPARE(created.failure()->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("The saved catalog item has a value this app does not know."));
    }

    // The item is well formed; what is missing is the currency its amounts need. The result is an
    // error with its own message, not an empty page and not amounts in some default currency.
    void noCurrencyNoItems()
    {
        m_context->clear();
        m_net->transport->reply("GET", "/catalog-items", 200,
                                envelope(QJsonObject{{"catalog_items", QJsonArray{foodJson("f1")}}}, pageMetaJson(1, 1, 1)));
        const Result<Paged<CatalogItem>> page =
            *settle(m_repository->listItems("v", CatalogKind::food, PageRequest{}, false, {}, {})).value;
        QCOMPARE(page.failure()->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("No organization currency: not signed in."));
    }

    // ----------------------------------------------------------------------------------------
    // Requests

    void theListQuery_data()
    {
        // Each row gives the filters and the whole query they produce, so a parameter sent without
        // need fails as surely as a missing one.
        QTest::addColumn<bool>("activeOnly");
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<std::optional<QString>>("space");
        QTest::addColumn<QueryItems>("query");
        // Filters that are not set leave no key behind. In particular activeOnly = false sends no
        // is_active at all, because is_active=false would ask for something else.
        QTest::newRow("the catalog page") << false << std::optional<QString>("rose") << std::optional<QString>()
                                          << QueryItems{{"venue_id", "ven-gardens"}, {"kind", "1"}, {"search", "rose"},
                                                        {"page", "2"}, {"per_page", "30"}};
        QTest::newRow("a booking's space") << true << std::optional<QString>() << std::optional<QString>("hall-rose")
                                           << QueryItems{{"venue_id", "ven-gardens"}, {"space_id", "hall-rose"},
                                                         {"kind", "1"}, {"is_active", "true"}, {"page", "2"},
                                                         {"per_page", "30"}};
        QTest::newRow("an empty search is no search") << false << std::optional<QString>("") << std::optional<QString>()
                                                      << QueryItems{{"venue_id", "ven-gardens"}, {"kind", "1"},
                                                                    {"page", "2"}, {"per_page", "30"}};
    }
    void theListQuery()
    {
        QFETCH(bool, activeOnly);
        QFETCH(std::optional<QString>, search);
        QFETCH(std::optional<QString>, space);
        QFETCH(QueryItems, query);
        // An empty list is a valid answer, so this also checks that a page without items reads as
        // success.
        m_net->transport->reply("GET", "/catalog-items", 200, envelope(QJsonObject{{"catalog_items", QJsonArray{}}}, pageMetaJson(2, 30, 2)));
        QVERIFY(settle(m_repository->listItems("ven-gardens", CatalogKind::drinks, PageRequest{2, 30}, activeOnly, search, space))
                    .value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/catalog-items").first()), query);
    }

    // Ids go into paths as one segment; a photo change sends the ids in their order.
    void pathsAndImages()
    {
        // The id holds a space, a slash and a question mark, sent as %20, %2F and %3F. Left as
        // they are, the slash would split the id into two segments and the question mark would
        // start the query. Updating the item and changing its photos both PATCH this path, so the
        // reply serves two requests.
        m_net->transport->reply("PATCH", "/catalog-items/a%20b%2Fc%3F", 200, envelope(QJsonObject{{"catalog_item", foodJson("a b/c?")}}), {}, 2);
        m_net->transport->reply("DELETE", "/catalog-items/a%20b%2Fc%3F", 200, envelope());
        QCOMPARE(settle(m_repository->updateItem("a b/c?", foodDetails())).value->value().id, QStringLiteral("a b/c?"));
        const Result<CatalogItem> photos = *settle(m_repository->setImages("a b/c?", {"m3", "m1"})).value;
        QVERIFY(photos.isOk());
        QVERIFY(settle(m_repository->deleteItem("a b/c?")).value->isOk());
        const QList<HttpRequest> patches = m_net->transport->requests("PATCH", "/catalog-items/a%20b%2Fc%3F");
        // The second PATCH is the photo change. Its body is compared whole: media_ids is the only
        // key, so changing photos sends none of the item's other fields, and m3 stays ahead of m1.
        QCOMPARE(patches.at(1).body.json()->toObject(), (QJsonObject{{"media_ids", QJsonArray{"m3", "m1"}}}));
    }

    // Covers how an error answer is translated: 422 to a validation failure that names a field,
    // 404 to a failure of kind notFound.
    void serverRefusalsBecomeFailures()
    {
        m_net->transport->reply("POST", "/catalog-items", 422,
                                errorBody("VALIDATION_ERROR", "Choose each hall once.", "hall_prices.1.hall_id"));
        m_net->transport->reply("DELETE", "/catalog-items/gone", 404, errorBody("NOT_FOUND", "No such item."));
        const Result<CatalogItem> refused = *settle(m_repository->createItem("ven-palace", foodDetails())).value;
        // The server's hall_prices.1.hall_id becomes hallPrices.1.hallId: each name turns to camel
        // case and the index stays, so the failure can be matched to one hall's entry.
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->field(), QStringLiteral("hallPrices.1.hallId"));
        QCOMPARE(settle(m_repository->deleteItem("gone")).value->failure()->kind(), FailureKind::notFound);
    }

    // ----------------------------------------------------------------------------------------
    // Writing

    // The keys of each kind's body, on create and on update.
    void perKindKeys_data()
    {
        QTest::addColumn<CatalogItemDetails>("details");
        QTest::addColumn<QStringList>("create");
        QTest::addColumn<QStringList>("update");
        // These keys are in every body, whatever the kind and whether it creates or updates.
        // venue_id is not among them because only a create sends it.
        const QStringList common{"kind", "name", "price", "price_unit", "is_active", "hall_prices"};
        CatalogItemDetails food = foodDetails();
        // A description of spaces counts as none. A create leaves the key out, while an update
        // still sends it; optional keys follow this pattern in several rows below.
        food.description = QStringLiteral("  ");
        QTest::newRow("food") << food << common + QStringList{"venue_id", "included_items", "extras", "min_guests", "max_guests"}
                              << common + QStringList{"description", "included_items", "extras", "min_guests", "max_guests"};
        CatalogItemDetails drinks = foodDetails();
        // Drinks have included items and extras like food, but no guest range, so neither guest
        // key appears even on update.
        drinks.specifics = DrinkSpecifics{{"Mojito"}, {}};
        drinks.description = QStringLiteral("Chilled");
        QTest::newRow("drinks") << drinks << common + QStringList{"venue_id", "description", "included_items", "extras"}
                                << common + QStringList{"description", "included_items", "extras"};
        // The partner name is given on purpose: for an in-house service it must not reach either
        // body.
        CatalogItemDetails inHouse = serviceDetails(ServiceProvider::inHouse, QStringLiteral("Ignored"));
        QTest::newRow("in-house service") << inHouse << common + QStringList{"venue_id", "service_provider"}
                                          << common + QStringList{"description", "service_provider"};
        CatalogItemDetails partnered = serviceDetails(ServiceProvider::partner, QStringLiteral("Lens"));
        // An explicit false is written on create and on update. The rows that leave the flag unset
        // have no on_booking_link key, so false and unset must not be merged.
        partnered.onBookingLink = false;
        QTest::newRow("partner service") << partnered
                                         << common + QStringList{"venue_id", "service_provider", "partner_name", "on_booking_link"}
                                         << common + QStringList{"description", "service_provider", "partner_name", "on_booking_link"};
        CatalogItemDetails package = packageDetails();
        QTest::newRow("package with guests") << package
                                             << common + QStringList{"venue_id", "component_ids", "included_items", "min_guests", "max_guests"}
                                             << common + QStringList{"description", "component_ids", "included_items", "min_guests", "max_guests"};
        package.specifics = PackageSpecifics{{"a", "b"}, {}, std::nullopt};
        // Without a range a create has no guest keys, but an update keeps both, with the empty
        // strings that textsAreTrimmed checks.
        QTest::newRow("package without guests") << package << common + QStringList{"venue_id", "component_ids", "included_items"}
                                                << common + QStringList{"description", "component_ids", "included_items", "min_guests", "max_guests"};
        CatalogItemDetails equipment = equipmentDetails(40);
        // Access is given but no cost: the create omits the key and the update keeps it. The
        // supplier has text, so both bodies carry it.
        equipment.costAccess = true;
        equipment.supplier = QStringLiteral(" Vision Rentals ");
        QTest::newRow("equipment with cost access, no cost")
            << equipment << common + QStringList{"venue_id", "quantity", "supplier"}
            << common + QStringList{"description", "quantity", "cost", "supplier"};
    }
    void perKindKeys()
    {
        QFETCH(CatalogItemDetails, details);
        QFETCH(QStringList, create);
        QFETCH(QStringList, update);
        const CatalogMapper mapper;
        // The venue id is what tells the two apart: with it the mapper writes a create body,
        // without it an update body. The same details go through both.
        QCOMPARE(keysOf(mapper.detailsToJson(details, QStringLiteral("ven-palace"))), sorted(create));
        QCOMPARE(keysOf(mapper.detailsToJson(details)), sorted(update));
    }

    // The body's "price" is the lowest hall price (the first of equal ones), and without hall prices
    // the item's own price.
    void theLowestHallPrice_data()
    {
        QTest::addColumn<QList<qint64>>("hallAmounts");
        QTest::addColumn<double>("price");
        // Amounts go in as minor units and come out as units: the lowest, 90000, is written as
        // 900.
        QTest::newRow("1200, 900, 900") << QList<qint64>{120000, 90000, 90000} << 900.0;
        QTest::newRow("one hall") << QList<qint64>{50050} << 500.5;
        QTest::newRow("no hall: its own price") << QList<qint64>{} << 75.0;
    }
    void theLowestHallPrice()
    {
        QFETCH(QList<qint64>, hallAmounts);
        QFETCH(double, price);
        // The 3 here is the quantity; the price_unit of 3 checked below comes from
        // PricingUnit::perUnit.
        CatalogItemDetails details = equipmentDetails(3);
        // With halls present this price must not show up: the first row expects 900, not 75. Only
        // the row without halls falls back to it.
        details.price = Price{Money(7500, sar), PricingUnit::perUnit};
        details.hallPrices.clear();
        for (qsizetype i = 0; i < hallAmounts.size(); ++i)
            details.hallPrices.append(HallPrice{QStringLiteral("h%1").arg(i), Money(hallAmounts.at(i), sar), {}});
        const QJsonObject body = CatalogMapper().detailsToJson(details);
        QCOMPARE(body.value("price").toDouble(), price);
        QCOMPARE(body.value("price_unit").toInt(), 3);
        // Taking the lowest price does not thin out the halls: three amounts give three entries,
        // equal ones included.
        QCOMPARE(body.value("hall_prices").toArray().size(), hallAmounts.size());
    }

    // An extra's "price" is its lowest over the halls that price it; a hall writes only the extras
    // it prices, in the item's order; an extra no hall prices writes its own price.
    void extrasAndTheirHallPrices()
    {
        CatalogItemDetails details = foodDetails();
        // A reference into details, so changes through it show in the next body. It stays valid
        // only while details.specifics keeps its food alternative.
        auto &food = std::get<FoodSpecifics>(details.specifics);
        // Two own prices are zero, so a zero in the body would show that the own price was used in
        // place of a hall's. "Ouzi " keeps its trailing space here and in the halls below: the
        // names match as they are and are trimmed only when written.
        food.extras = {CatalogExtra{"Ouzi ", Price{Money(0, sar), PricingUnit::perGuest}},
                       CatalogExtra{"Kunafa", Price{Money(0, sar), PricingUnit::flat}},
                       CatalogExtra{"Fountain", Price{Money(120000, sar), PricingUnit::flat}}};
        // The first hall lists Kunafa before Ouzi, the reverse of the item's order, to show which
        // order the body follows.
        details.hallPrices = {HallPrice{"h1", Money(28000, sar), {{"Kunafa", Money(300000, sar)}, {"Ouzi ", Money(5000, sar)}}},
                              HallPrice{"h2", Money(26000, sar), {{"Ouzi ", Money(4000, sar)}}},
                              HallPrice{"h3", Money(24000, sar), {{"Kunafa", Money(280000, sar)}}}};
        const QJsonObject body = CatalogMapper().detailsToJson(details, QStringLiteral("ven-palace"));
        // Ouzi costs 50 in h1 and 40 in h2, so 40 is written. Kunafa costs 3000 in h1 and 2800 in
        // h3, so 2800. No hall prices Fountain, so its own 1200 stands. The units are written as
        // plain numbers, 1 for per guest and 0 for flat.
        QCOMPARE(body.value("extras").toArray(),
                 (QJsonArray{QJsonObject{{"name", "Ouzi"}, {"price", 40}, {"price_unit", 1}},
                             QJsonObject{{"name", "Kunafa"}, {"price", 2800}, {"price_unit", 0}},
                             QJsonObject{{"name", "Fountain"}, {"price", 1200}, {"price_unit", 0}}}));
        const QJsonArray halls = body.value("hall_prices").toArray();
        // A hall's extras carry a name and a price but no unit; the unit is written only with the
        // item's extra.
        QCOMPARE(halls.at(0).toObject(),
                 (QJsonObject{{"hall_id", "h1"}, {"price", 280},
                              {"extras", QJsonArray{QJsonObject{{"name", "Ouzi"}, {"price", 50}},
                                                    QJsonObject{{"name", "Kunafa"}, {"price", 3000}}}}}));
        // The third hall does not price Ouzi, so the entry is left out. A zero there would read as
        // a free extra.
        QCOMPARE(halls.at(2).toObject().value("extras").toArray(),
                 (QJsonArray{QJsonObject{{"name", "Kunafa"}, {"price", 2800}}}));

        // Hall extras of other kinds are never written.
        CatalogItemDetails service = serviceDetails(ServiceProvider::inHouse, {});
        service.hallPrices = {HallPrice{"h1", Money(100, sar), {{"Stray", Money(5, sar)}}}};
        // The object is compared whole, so even an empty extras key would fail.
        QCOMPARE(CatalogMapper().detailsToJson(service).value("hall_prices").toArray(),
                 (QJsonArray{QJsonObject{{"hall_id", "h1"}, {"price", 1}}}));
        // Food without extras writes no hall extras either.
        food.extras.clear();
        details.hallPrices = {HallPrice{"h1", Money(100, sar), {}}};
        QVERIFY(!CatalogMapper().detailsToJson(details).value("hall_prices").toArray().first().toObject().contains("extras"));
    }

    // What the business pays travels only with the cost access of the member who built the details.
    void costAndSupplier_data()
    {
        QTest::addColumn<bool>("access");
        QTest::addColumn<std::optional<qint64>>("cost");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QJsonValue>("costSent");
        QTest::addColumn<QJsonValue>("supplierSent");
        // QJsonObject::value gives Undefined for a key that is not there, so this stands for "not
        // sent". It differs from null and from the empty string, which are sent.
        const QJsonValue none(QJsonValue::Undefined);
        // Without access both values are held back, even though the details contain them.
        QTest::newRow("no access, update") << false << std::optional<qint64>(9550) << "Kitchen" << true << none << none;
        QTest::newRow("no access, create") << false << std::optional<qint64>(9550) << "Kitchen" << false << none << none;
        QTest::newRow("access, cost, update") << true << std::optional<qint64>(9550) << " Kitchen " << true
                                              << QJsonValue(95.5) << QJsonValue("Kitchen");
        // On update an empty string is sent for each, so the request states that there is no value
        // instead of leaving the key out. A create, in the row below, sends neither key.
        QTest::newRow("access, no cost, update") << true << std::optional<qint64>() << "" << true << QJsonValue("")
                                                 << QJsonValue("");
        QTest::newRow("access, no cost, create") << true << std::optional<qint64>() << "  " << false << none << none;
    }
    void costAndSupplier()
    {
        QFETCH(bool, access);
        QFETCH(std::optional<qint64>, cost);
        QFETCH(QString, supplier);
        QFETCH(bool, update);
        QFETCH(QJsonValue, costSent);
        QFETCH(QJsonValue, supplierSent);
        CatalogItemDetails details = foodDetails();
        details.costAccess = access;
        details.cost = cost ? std::optional<Money>(Money(*cost, sar)) : std::nullopt;
        details.supplier = supplier;
        // The expected values cover the absent keys too, so one pair of comparisons serves every
        // row.
        const QJsonObject body =
            CatalogMapper().detailsToJson(details, update ? std::nullopt : std::optional<QString>("ven-palace"));
        QCOMPARE(body.value("cost"), costSent);
        QCOMPARE(body.value("supplier"), supplierSent);
    }

    void textsAreTrimmed()
    {
        CatalogItemDetails details = foodDetails();
        details.name = QStringLiteral("  Royal Dinner ");
        // Blank entries are dropped and not sent as empty strings: four go in and two come out, in
        // their order.
        std::get<FoodSpecifics>(details.specifics).included = {" Kabsa ", "", "   ", "Grills"};
        // On update a missing range is written as two empty strings, not as null and not by
        // leaving the keys out.
        std::get<FoodSpecifics>(details.specifics).guests = std::nullopt;
        const QJsonObject update = CatalogMapper().detailsToJson(details);
        QCOMPARE(update.value("name").toString(), QStringLiteral("Royal Dinner"));
        QCOMPARE(update.value("included_items").toArray(), (QJsonArray{"Kabsa", "Grills"}));
        QCOMPARE(update.value("min_guests"), QJsonValue(""));
        QCOMPARE(update.value("max_guests"), QJsonValue(""));

        // A partner service without a usable name stays a partner service: the provider is still
        // written as 1 and the name as an empty string. Spaces only and no name at all give the
        // same result.
        const QJsonObject partner =
            CatalogMapper().detailsToJson(serviceDetails(ServiceProvider::partner, QStringLiteral("   ")));
        QCOMPARE(partner.value("partner_name"), QJsonValue(""));
        QCOMPARE(partner.value("service_provider"), QJsonValue(1));
        const QJsonObject noName = CatalogMapper().detailsToJson(serviceDetails(ServiceProvider::partner, std::nullopt));
        QCOMPARE(noName.value("partner_name"), QJsonValue(""));
    }

    // Written and read back, the details come back as they were (amounts, order, specifics).
    void aBodyReadsBackTheSame()
    {
        CatalogItemDetails details = foodDetails();
        // A request body and an answer differ in shape: the body has no id and writes kind and
        // units as plain numbers, while the reader expects lookup objects. The steps below turn
        // one into the other and leave the rest as the mapper wrote it.
        QJsonObject answer = CatalogMapper().detailsToJson(details, QStringLiteral("ven-palace"));
        answer.insert("id", "f9");
        answer.insert("kind", lookup(answer.value("kind").toInt()));
        answer.insert("price_unit", lookup(answer.value("price_unit").toInt()));
        QJsonArray extras;
        // The loop runs over a copy, so the extras are rebuilt in a new array and put into the
        // answer afterwards.
        for (const QJsonValue &value : answer.value("extras").toArray()) {
            QJsonObject extra = value.toObject();
            extra.insert("price_unit", lookup(extra.value("price_unit").toInt()));
            extras.append(extra);
        }
        answer.insert("extras", extras);
        // Empty when the item holds an unknown value, the case a list skips; it has to be checked
        // before the model is used below.
        const std::optional<CatalogItemModel> model = CatalogItemModel::fromJson(answer);
        QVERIFY(model);
        // The currency is passed in here because the model is read without one; amounts become
        // Money only in this step.
        CatalogItemDetails read = CatalogMapper().toDomain(*model, sar).details;
        // The item's own price becomes the lowest hall price, and each extra's its lowest.
        QCOMPARE(read.price.money, Money(24000, sar));
        // These two are put back because writing replaces them with the halls' lowest prices, so
        // they cannot survive the trip. Everything else, including each hall's own prices, must
        // match as read.
        read.price = details.price;
        std::get<FoodSpecifics>(read.specifics).extras = std::get<FoodSpecifics>(details.specifics).extras;
        QCOMPARE(read, details);
    }

    // Left unset, the flag follows the kind: food, drinks and packages show, services and
    // equipment do not. An explicit value wins over the kind in both directions, as the last two
    // rows check.
    void showsOnBookingLink_data()
    {
        QTest::addColumn<CatalogItemDetails>("details");
        QTest::addColumn<bool>("shows");
        QTest::newRow("food") << foodDetails() << true;
        CatalogItemDetails drinks = foodDetails();
        drinks.specifics = DrinkSpecifics{};
        QTest::newRow("drinks") << drinks << true;
        QTest::newRow("package") << packageDetails() << true;
        QTest::newRow("service") << serviceDetails(ServiceProvider::inHouse, {}) << false;
        QTest::newRow("equipment") << equipmentDetails(1) << false;
        CatalogItemDetails hidden = foodDetails();
        hidden.onBookingLink = false;
        QTest::newRow("explicitly hidden food") << hidden << false;
        CatalogItemDetails shown = equipmentDetails(1);
        shown.onBookingLink = true;
        QTest::newRow("explicitly shown equipment") << shown << true;
    }
    void showsOnBookingLink()
    {
        QFETCH(CatalogItemDetails, details);
        QFETCH(bool, shows);
        QCOMPARE(details.showsOnBookingLink(), shows);
    }

    void textForms()
    {
        QCOMPARE(toString(CatalogKind::food), QStringLiteral("CatalogKind.food"));
        QCOMPARE(toString(PricingUnit::perGuest), QStringLiteral("PricingUnit.perGuest"));
        QCOMPARE(toString(ServiceProvider::inHouse), QStringLiteral("ServiceProvider.inHouse"));
        // The lists are compared with their order, so moving a unit fails the test even when the
        // set stays the same. For equipment only the first unit is fixed.
        QVERIFY(allowedUnits(CatalogKind::services)
                == (QList<PricingUnit>{PricingUnit::flat, PricingUnit::perHour, PricingUnit::perGuest, PricingUnit::perUnit}));
        QVERIFY(allowedUnits(CatalogKind::food) == (QList<PricingUnit>{PricingUnit::perGuest, PricingUnit::flat}));
        QVERIFY(allowedUnits(CatalogKind::equipment).first() == PricingUnit::perUnit);
        QVERIFY(extraUnits() == (QList<PricingUnit>{PricingUnit::flat, PricingUnit::perGuest}));
    }

private:
    // Members are destroyed in reverse order, so with the pipeline declared first the repository
    // goes before it, the same order cleanup follows.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<CatalogRepositoryImpl> m_repository;
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that include its meta-object code would be missing at link time.
VELMORA_TEST_CLASS(CatalogDataTest)
#include "catalog_data_test.moc"

// The rules a catalog item meets before it is sent, and the use cases that check them first.

#include "catalog_samples.h"
#include "features/catalog/domain/catalog_use_cases.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Counts what reaches the server.
class CountingCatalog final : public CatalogRepository {
public:
    // One entry per call, the verb and then an id. Tests compare the whole list, so it shows both
    // which method a use case chose and that refused input reached none of them.
    QStringList calls;
    // The ids of the latest setImages call in the order received, so a test can check the order as
    // well as the content.
    QStringList imageIds;

    QCoro::Task<Result<Paged<CatalogItem>>> listItems(QString venueId, CatalogKind, PageRequest, bool,
                                                      std::optional<QString>, std::optional<QString>) override
    {
        calls.append("list " + venueId);
        co_return Ok{Paged<CatalogItem>{}};
    }
    // Records the venue, since a new item has no id yet; updateItem records the item's id instead,
    // which keeps the two apart in calls.
    QCoro::Task<Result<CatalogItem>> createItem(QString venueId, CatalogItemDetails details) override
    {
        calls.append("create " + venueId);
        co_return Ok{CatalogItem{QStringLiteral("new"), details, {}}};
    }
    QCoro::Task<Result<CatalogItem>> updateItem(QString id, CatalogItemDetails details) override
    {
        calls.append("update " + id);
        co_return Ok{CatalogItem{id, details, {}}};
    }
    QCoro::Task<Result<Unit>> deleteItem(QString id) override
    {
        calls.append("delete " + id);
        co_return ok();
    }
    // The answer carries foodDetails whatever the id, because the photo test looks only at the
    // recorded ids and at whether the call succeeded.
    QCoro::Task<Result<CatalogItem>> setImages(QString id, QStringList mediaIds) override
    {
        calls.append("images " + id);
        imageIds = mediaIds;
        co_return Ok{CatalogItem{id, foodDetails(), {}}};
    }
};

using Change = std::function<void(CatalogItemDetails &)>;

// Only for details whose specifics hold FoodSpecifics; std::get throws std::bad_variant_access on
// any other kind.
FoodSpecifics &food(CatalogItemDetails &details)
{
    return std::get<FoodSpecifics>(details.specifics);
}

// Swaps the specifics and the hall prices of foodDetails together, because a hall has to price
// each extra by name: h1 gives A 500 and B 700. The per-guest unit and the name stay those of the
// food item.
CatalogItemDetails drinksWithExtras()
{
    CatalogItemDetails details = foodDetails();
    details.specifics = DrinkSpecifics{{"Mojito"},
                                       {CatalogExtra{"A", Price{Money(0, sar), PricingUnit::flat}},
                                        CatalogExtra{"B", Price{Money(0, sar), PricingUnit::perGuest}}}};
    details.hallPrices = {HallPrice{"h1", Money(3500, sar), {{"A", Money(500, sar)}, {"B", Money(700, sar)}}}};
    return details;
}

} // namespace

// Qt Test runs each private slot as a test, and calls validate once for each row that
// validate_data adds.
class CatalogRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case: the details, the field key expected first, and its reason; no key: the details pass.
    void validate_data()
    {
        // The reason travels as an int, so validate has to fetch it as int and cast the actual
        // reason before comparing.
        QTest::addColumn<CatalogItemDetails>("details");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("reason");
        // The base comes by value, so each change edits its own copy and no row affects another.
        const auto row = [](const char *name, CatalogItemDetails base, const Change &change, const QString &field,
                            ValidationReason reason) {
            change(base);
            QTest::newRow(name) << base << field << int(reason);
        };
        // An empty field key marks a passing row. validate returns on it before it looks at the
        // reason, so the -1 is never compared.
        const auto passes = [](const char *name, CatalogItemDetails base, const Change &change) {
            change(base);
            QTest::newRow(name) << base << QString() << -1;
        };
        using R = ValidationReason;

        passes("a food item as the form builds it", foodDetails(), [](auto &) {});
        // Blank and over 80 characters at once; the expected reason shows that a name of spaces
        // counts as missing before its length matters.
        row("a name of 81 spaces is required, not too long", foodDetails(),
            [](auto &d) { d.name = QString(81, QLatin1Char(' ')); }, "name", R::required);
        row("a name of 81 letters", foodDetails(), [](auto &d) { d.name = QString(81, QLatin1Char('a')); }, "name", R::tooLong);
        passes("a name of 80 letters", foodDetails(), [](auto &d) { d.name = QString(80, QLatin1Char('a')); });
        row("a description of 2001 characters", foodDetails(),
            [](auto &d) { d.description = QString(2001, QLatin1Char('x')); }, "description", R::tooLong);
        row("a negative own price", equipmentDetails(2), [](auto &d) { d.price.money = Money(-1, sar); }, "price",
            R::outOfRange);
        row("a negative cost", foodDetails(), [](auto &d) { d.cost = Money(-100, sar); }, "cost", R::outOfRange);
        passes("a cost of zero", foodDetails(), [](auto &d) { d.cost = Money(0, sar); });
        row("a supplier of 101 characters", foodDetails(), [](auto &d) { d.supplier = QString(101, QLatin1Char('s')); },
            "supplier", R::tooLong);
        // The units allowed depend on the kind: per guest is refused for equipment here but
        // accepted for a service below, and per hour is refused for food.
        row("equipment per guest", equipmentDetails(3), [](auto &d) { d.price.unit = PricingUnit::perGuest; },
            "priceUnit", R::invalidFormat);
        passes("a service per guest", serviceDetails(ServiceProvider::inHouse, {}),
               [](auto &d) { d.price.unit = PricingUnit::perGuest; });
        row("food per hour", foodDetails(), [](auto &d) { d.price.unit = PricingUnit::perHour; }, "priceUnit",
            R::invalidFormat);

        // The sample already prices h1 at index 0, so the appended entry is the duplicate and its
        // index 1 goes into the key.
        row("the same hall twice marks the second", equipmentDetails(3),
            [](auto &d) { d.hallPrices.append(HallPrice{"h1", Money(100, sar), {}}); }, "hallPrices.1.hallId",
            R::duplicate);
        row("a negative hall price", equipmentDetails(3), [](auto &d) { d.hallPrices[0].money = Money(-5, sar); },
            "hallPrices.0.price", R::outOfRange);
        // Two faults under one key: B has no price and A is negative. The missing price is the
        // reason reported, so required is expected and not outOfRange.
        row("a hall that does not price extra B", drinksWithExtras(), [](auto &d) {
            d.hallPrices[0].extras = ExtraPrices{{"A", Money(-500, sar)}};
        }, "hallPrices.0.extras", R::required);
        row("a negative extra in a hall", drinksWithExtras(), [](auto &d) { d.hallPrices[0].extras.set("B", Money(-1, sar)); },
            "hallPrices.0.extras", R::outOfRange);
        // A service has no extras of its own, so a hall's price for one matches nothing and raises
        // no failure.
        passes("a services item ignores stray hall extras", serviceDetails(ServiceProvider::inHouse, {}),
               [](auto &d) { d.hallPrices[0].extras.set("Stray", Money(5, sar)); });

        // These four rows fix both ends of the range: 1 and 100000 pass, 0 and 100001 fail.
        row("equipment quantity 0", equipmentDetails(0), [](auto &) {}, "quantity", R::outOfRange);
        row("equipment quantity 100001", equipmentDetails(100001), [](auto &) {}, "quantity", R::outOfRange);
        passes("equipment quantity 100000", equipmentDetails(100000), [](auto &) {});
        passes("equipment quantity 1", equipmentDetails(1), [](auto &) {});

        // Distinct ids are what counts: two entries of f1 make one component, which is too few.
        row("a package of one id twice", packageDetails(),
            [](auto &d) { std::get<PackageSpecifics>(d.specifics).componentIds = {"f1", "f1"}; }, "componentIds",
            R::notEnough);
        // A minimum of 0 is accepted, so the fault lands on the maximum: 0 to 0 fails while 0 to 1
        // passes. Only a negative minimum is reported under minGuests.
        row("guests 0 to 0", packageDetails(), [](auto &d) { std::get<PackageSpecifics>(d.specifics).guests = GuestRange{0, 0}; },
            "maxGuests", R::invalidRange);
        passes("guests 0 to 1", packageDetails(),
               [](auto &d) { std::get<PackageSpecifics>(d.specifics).guests = GuestRange{0, 1}; });
        row("guests from -1", foodDetails(), [](auto &d) { food(d).guests = GuestRange{-1, 10}; }, "minGuests",
            R::outOfRange);
        row("guests 50 to 40", foodDetails(), [](auto &d) { food(d).guests = GuestRange{50, 40}; }, "maxGuests",
            R::invalidRange);

        passes("an in-house service without a partner", serviceDetails(ServiceProvider::inHouse, QString()), [](auto &) {});
        // Two spaces are treated like no name at all, and the name matters only for a partner; the
        // in-house row above passes with an empty one.
        row("a partner service with an empty name", serviceDetails(ServiceProvider::partner, QStringLiteral("  ")),
            [](auto &) {}, "partnerName", R::required);
        row("a partner service without a name", serviceDetails(ServiceProvider::partner, std::nullopt), [](auto &) {},
            "partnerName", R::required);
        row("a partner name of 81 characters", serviceDetails(ServiceProvider::partner, QString(81, QLatin1Char('p'))),
            [](auto &) {}, "partnerName", R::tooLong);

        // Names are compared without their surrounding spaces. Both halls also get a price for the
        // renamed extra, because hall keys are recorded before extras keys and a missing price
        // would lead instead.
        row("extras differing by surrounding spaces", foodDetails(), [](auto &d) {
            food(d).extras[1].name = QStringLiteral(" Ouzi ");
            for (HallPrice &hall : d.hallPrices)
                hall.extras.set(" Ouzi ", Money(100, sar));
        }, "extras.1.name", R::duplicate);
        // Letter case does tell names apart. The halls keep their price for Kunafa, which the item
        // no longer offers, and that leftover is accepted.
        passes("extras differing in letter case", foodDetails(), [](auto &d) {
            food(d).extras[1].name = QStringLiteral("ouzi");
            for (HallPrice &hall : d.hallPrices)
                hall.extras.set("ouzi", Money(100, sar));
        });
        // The halls price the blank name too, so that the extra's own key is the first one
        // recorded.
        row("an extra without a name", foodDetails(), [](auto &d) {
            food(d).extras[0].name = QStringLiteral(" ");
            for (HallPrice &hall : d.hallPrices)
                hall.extras.set(" ", Money(100, sar));
        }, "extras.0.name", R::required);
        row("an extra priced per hour", drinksWithExtras(),
            [](auto &d) { std::get<DrinkSpecifics>(d.specifics).extras[1].price.unit = PricingUnit::perHour; },
            "extras.1.priceUnit", R::invalidFormat);
        // The first key recorded leads, whatever follows.
        row("the name leads the price unit", equipmentDetails(0), [](auto &d) {
            // Three rules are broken, as the quantity is 0 as well; the row checks only the first
            // key.
            d.name.clear();
            d.price.unit = PricingUnit::perHour;
        }, "name", R::required);
    }
    void validate()
    {
        QFETCH(CatalogItemDetails, details);
        QFETCH(QString, field);
        QFETCH(int, reason);
        const ValidationFailurePtr failure = details.validate();
        if (field.isEmpty()) {
            // The failure is null when the details pass, so the message is built only when there
            // is one to describe.
            QVERIFY2(!failure, failure ? qPrintable(failure->toString()) : "");
            return;
        }
        // QVERIFY leaves the test on a null failure, so the lines below always have one to
        // dereference. Here field() gives the first key recorded.
        QVERIFY(failure);
        QCOMPARE(*failure->field(), field);
        QCOMPARE(int(*failure->reason()), reason);
    }

    // Every broken rule is kept, one reason per key, in the order of the checks.
    void everyKeyOnce()
    {
        CatalogItemDetails details = drinksWithExtras();
        details.name = QString(90, QLatin1Char(' '));
        details.price.unit = PricingUnit::perHour;
        // The second h1 breaks three rules under three keys: the hall repeats, the price is -1,
        // and neither extra is priced.
        details.hallPrices.append(HallPrice{"h1", Money(-1, sar), {}});
        auto &drinks = std::get<DrinkSpecifics>(details.specifics);
        // Both extras are now called A. The first hall still prices A, and its leftover price for
        // B adds no key, so no hallPrices.0 entry is expected.
        drinks.extras[1].name = QStringLiteral("A");
        const ValidationFailurePtr failure = details.validate();
        QVERIFY(failure);
        QStringList keys;
        for (const auto &entry : failure->reasons())
            keys.append(entry.first);
        QCOMPARE(keys, (QStringList{"name", "priceUnit", "hallPrices.1.hallId", "hallPrices.1.price",
                                    "hallPrices.1.extras", "extras.1.name"}));
        QVERIFY(failure->reasonFor("hallPrices.1.hallId") == ValidationReason::duplicate);
    }

    // The second argument chooses the path: without an id the item is created in the venue, with
    // one that item is updated. Validation comes before either.
    void anInvalidItemIsNotSent()
    {
        auto repository = std::make_shared<CountingCatalog>();
        CatalogItemDetails details = packageDetails();
        std::get<PackageSpecifics>(details.specifics).componentIds = {"only"};
        const Result<CatalogItem> refused = *settle(SaveCatalogItem(repository).call(details, std::nullopt, "ven-palace")).value;
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->field(), QStringLiteral("componentIds"));
        QVERIFY(repository->calls.isEmpty());

        // Each call builds a new use case on the same repository, so calls gathers both in order.
        QVERIFY(settle(SaveCatalogItem(repository).call(packageDetails(), std::nullopt, "ven-palace")).value->isOk());
        QVERIFY(settle(SaveCatalogItem(repository).call(packageDetails(), QStringLiteral("p1"), "ven-palace")).value->isOk());
        QCOMPARE(repository->calls, (QStringList{"create ven-palace", "update p1"}));
    }

    void atMostTenPhotos()
    {
        auto repository = std::make_shared<CountingCatalog>();
        QList<MediaItem> photos;
        // Counts down from 10 to 0, which makes eleven photos, m10 to m0. The descending order
        // would expose any sorting on the way to the repository.
        for (int i = 10; i >= 0; --i)
            photos.append(MediaItem{QStringLiteral("m%1").arg(i), QStringLiteral("https://m/%1").arg(i), std::nullopt});
        const Result<CatalogItem> eleven = *settle(UpdateCatalogImages(repository).call("f1", photos)).value;
        const ValidationFailure *failure = eleven.failure()->as<ValidationFailure>();
        QCOMPARE(*failure->field(), QStringLiteral("mediaIds"));
        QVERIFY(*failure->reason() == ValidationReason::tooMany);
        // The photo limit is a failure of one field with one reason, so the list of reasons that
        // validate fills stays empty here.
        QVERIFY(failure->reasons().isEmpty());
        QVERIFY(repository->calls.isEmpty());

        // Dropping m10 leaves exactly ten, the largest number accepted.
        photos.removeFirst();
        QVERIFY(settle(UpdateCatalogImages(repository).call("f1", photos)).value->isOk());
        QCOMPARE(repository->imageIds, (QStringList{"m9", "m8", "m7", "m6", "m5", "m4", "m3", "m2", "m1", "m0"}));
    }
};

// The .moc file has to be included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
VELMORA_TEST_CLASS(CatalogRulesTest)
#include "catalog_rules_test.moc"

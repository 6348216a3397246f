// The drafts the item form prices an item in: which halls start switched on and with what, how the
// hall prices are read back (marks, halls switched off, prices of halls the form does not list),
// copying one hall's prices to every hall, and removing an extra.

#include "catalog_samples.h"
#include "features/catalog/presentation/catalog_price_drafts.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

Hall hall(const QString &id, bool active = true)
{
    Hall h;
    h.id = id;
    h.venueId = QStringLiteral("ven-palace");
    h.details.name = id;
    h.details.isActive = active;
    return h;
}

Money sr(qint64 riyals) { return Money(riyals * 100, sar); }

// A saved menu with extras A and B, priced in the crystal hall (A 40, B 10) and in the terrace
// (A 30 only).
CatalogItemDetails menu()
{
    CatalogItemDetails details;
    details.name = QStringLiteral("Menu");
    details.price = Price{Money::zero(sar), PricingUnit::perGuest};
    details.specifics = FoodSpecifics{{}, {CatalogExtra{"A", Price{Money::zero(sar), PricingUnit::perGuest}},
                                           CatalogExtra{"B", Price{Money::zero(sar), PricingUnit::flat}}},
                                      std::nullopt};
    details.hallPrices = {HallPrice{"hall-crystal", sr(1500), ExtraPrices{{"A", sr(40)}, {"B", Money(1050, sar)}}},
                          HallPrice{"hall-terrace", Money(12050, sar), ExtraPrices{{"A", sr(30)}}}};
    return details;
}

const QList<Hall> palace{hall("hall-crystal"), hall("hall-pearl"), hall("hall-terrace", false)};

} // namespace

class CatalogDraftsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new item starts in every active hall with empty amounts; a saved one in exactly the halls
    // it is priced in, with their amounts (whole ones without decimals) and its extras' amounts.
    void building()
    {
        const QList<ExtraDraft> none;
        const QList<HallPriceDraft> fresh = CatalogPriceDrafts::build(palace, std::nullopt, none);
        QCOMPARE(fresh.size(), 3);
        QVERIFY(fresh.at(0).offered && fresh.at(1).offered);
        QVERIFY(!fresh.at(2).offered);
        QVERIFY(fresh.at(2).hallInactive);
        QCOMPARE(fresh.at(0).price, QString());

        const QList<ExtraDraft> extras = CatalogPriceDrafts::extrasOf(menu());
        QCOMPARE(extras.size(), 2);
        QVERIFY(extras.at(1).unit == PricingUnit::flat);
        const QList<HallPriceDraft> saved = CatalogPriceDrafts::build(palace, menu(), extras);
        QCOMPARE(saved.at(0).offered, true);
        QCOMPARE(saved.at(0).price, QStringLiteral("1500"));
        QCOMPARE(saved.at(0).extraPrices, (QStringList{"40", "10.50"}));
        QCOMPARE(saved.at(1).offered, false);
        QCOMPARE(saved.at(1).extraPrices, (QStringList{"", ""}));
        QCOMPARE(saved.at(2).offered, true); // an inactive hall the item is priced in
        QCOMPARE(saved.at(2).price, QStringLiteral("120.50"));
        QCOMPARE(saved.at(2).extraPrices, (QStringList{"30", ""}));
    }

    // Reading back: halls switched on in order, numbered among themselves; a switched-off hall is
    // not read even when empty; an unreadable amount is marked and counts as zero; of two extras
    // with one name the later wins.
    void reading()
    {
        QList<ExtraDraft> extras{{"A", PricingUnit::flat}, {"B", PricingUnit::flat}, {"A", PricingUnit::flat}};
        QList<HallPriceDraft> drafts{
            {"hall-crystal", "Crystal", false, false, "", {"", "", ""}},
            {"hall-pearl", "Pearl", false, true, "200", {"5", "x", "7"}},
            {"hall-terrace", "Terrace", false, true, "", {"1", "2", "3"}},
        };
        NumberReader numbers;
        const QList<HallPrice> prices = CatalogPriceDrafts::read(drafts, std::nullopt, extras, sar, numbers);
        QCOMPARE(prices.size(), 2);
        QCOMPARE(prices.at(0).hallId, QStringLiteral("hall-pearl"));
        QCOMPARE(prices.at(0).money, sr(200));
        QCOMPARE(prices.at(0).extras.value("A"), std::optional<Money>(sr(7)));
        QCOMPARE(prices.at(0).extras.value("B"), std::optional<Money>(Money::zero(sar)));
        QCOMPARE(prices.at(1).money, Money::zero(sar));
        QCOMPARE(numbers.unreadable(), (QSet<QString>{"hallPrices.0.extras.1.price", "hallPrices.1.price"}));
    }

    // Without drafts (the halls never loaded) the saved prices go back unchanged; with drafts, a
    // price for a hall that has none (a stale list, a combined space) is carried after the rest.
    void pricesWithoutADraftAreKept()
    {
        NumberReader numbers;
        QCOMPARE(CatalogPriceDrafts::read(std::nullopt, menu(), {}, sar, numbers), menu().hallPrices);
        QCOMPARE(CatalogPriceDrafts::read(std::nullopt, std::nullopt, {}, sar, numbers), QList<HallPrice>());

        const QList<ExtraDraft> extras = CatalogPriceDrafts::extrasOf(menu());
        QList<HallPriceDraft> drafts = CatalogPriceDrafts::build({hall("hall-crystal"), hall("hall-pearl")}, menu(), extras);
        drafts[0].price = QStringLiteral("1600");
        const QList<HallPrice> prices = CatalogPriceDrafts::read(drafts, menu(), extras, sar, numbers);
        QVERIFY(numbers.allRead());
        QCOMPARE(prices.size(), 2);
        QCOMPARE(prices.at(0).hallId, QStringLiteral("hall-crystal"));
        QCOMPARE(prices.at(0).money, sr(1600));
        QCOMPARE(prices.at(1), menu().hallPrices.at(1));

        // A hall that has a draft and is switched off is dropped, as the member asked.
        drafts = CatalogPriceDrafts::build(palace, menu(), extras);
        drafts[2].offered = false;
        const QList<HallPrice> without = CatalogPriceDrafts::read(drafts, menu(), extras, sar, numbers);
        QCOMPARE(without.size(), 1);
        QCOMPARE(without.at(0).hallId, QStringLiteral("hall-crystal"));
    }

    // The first hall switched on gives its texts to every hall, inactive ones included; with none
    // on nothing changes.
    void copying()
    {
        QList<HallPriceDraft> drafts{
            {"h1", "One", false, false, "10", {"1"}},
            {"h2", "Two", false, true, "20", {"2"}},
            {"h3", "Three", true, false, "", {""}},
        };
        QVERIFY(CatalogPriceDrafts::copyFirstOffered(drafts));
        for (const HallPriceDraft &draft : drafts) {
            QVERIFY(draft.offered);
            QCOMPARE(draft.price, QStringLiteral("20"));
            QCOMPARE(draft.extraPrices, QStringList{"2"});
        }
        QList<HallPriceDraft> off{{"h1", "One", false, false, "10", {}}};
        QVERIFY(!CatalogPriceDrafts::copyFirstOffered(off));
        QCOMPARE(off.at(0).offered, false);
    }

    // Adding an extra gives every hall an empty price; removing the middle one of three keeps the
    // other amounts in their places.
    void addingAndRemovingExtras()
    {
        QList<ExtraDraft> extras{{"A", PricingUnit::flat}, {"B", PricingUnit::perGuest}};
        QList<HallPriceDraft> drafts{{"h1", "One", false, true, "10", {"1", "2"}},
                                     {"h2", "Two", false, false, "", {"4", "5"}}};
        CatalogPriceDrafts::addExtra(extras, drafts);
        QCOMPARE(extras.last().name, QString());
        QVERIFY(extras.last().unit == PricingUnit::flat);
        QCOMPARE(drafts.at(0).extraPrices, (QStringList{"1", "2", ""}));
        drafts[1].extraPrices[2] = QStringLiteral("6");
        CatalogPriceDrafts::removeExtra(extras, drafts, 1);
        QCOMPARE(extras.size(), 2);
        QCOMPARE(extras.at(0).name, QStringLiteral("A"));
        QCOMPARE(drafts.at(0).extraPrices, (QStringList{"1", ""}));
        QCOMPARE(drafts.at(1).extraPrices, (QStringList{"4", "6"}));
    }
};

VELMORA_TEST_CLASS(CatalogDraftsTest)

#include "catalog_drafts_test.moc"

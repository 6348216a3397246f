// The words of the catalog and its price texts, in English and Arabic.

#include "catalog_samples.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

// The test tables below carry both enums through QVariant, which is what these declarations
// provide. The macro specialises a Qt template, so it has to stay at global scope with the full
// type names, above the first use in a column or a fetch.
Q_DECLARE_METATYPE(velmora::CatalogKind)
Q_DECLARE_METATYPE(velmora::PricingUnit)

namespace {

// The locale is named explicitly here and in its Arabic twin, so the expected words don't depend
// on the language of the machine running the tests.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QLocale("en"));
}
const AppLocalizations &arabic()
{
    return lookupAppLocalizations(QLocale("ar"));
}

// Builds an item whose hall prices are exactly the given amounts, in minor units (90000 is 900
// riyals), for halls h0, h1 and so on. Only the unit of the item's own price is replaced; its
// amount stays that of the sample.
CatalogItemDetails pricedIn(const QList<qint64> &amounts, PricingUnit unit)
{
    CatalogItemDetails details = equipmentDetails(1);
    details.price.unit = unit;
    // Prices brought along by the sample would otherwise widen the lowest-to-highest range under
    // test, and the empty list could not stand for an item offered in no hall.
    details.hallPrices.clear();
    for (qsizetype i = 0; i < amounts.size(); ++i)
        details.hallPrices.append(HallPrice{QStringLiteral("h%1").arg(i), Money(amounts.at(i), sar), {}});
    return details;
}

} // namespace

// Qt Test runs each private slot, once per row where a slot of the same name ending in _data fills
// a table. Because the Q_OBJECT class sits in a .cpp, its .moc include must stay below it.
class CatalogLabelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<CatalogKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("arabicName");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("arabicCreate");
        QTest::newRow("food") << CatalogKind::food << "Food" << "الطعام" << "New food package" << "باقة طعام جديدة";
        QTest::newRow("drinks") << CatalogKind::drinks << "Drinks" << "المشروبات" << "New drinks package" << "باقة مشروبات جديدة";
        QTest::newRow("services") << CatalogKind::services << "Services" << "الخدمات" << "New service" << "خدمة جديدة";
        QTest::newRow("packages") << CatalogKind::packages << "Packages" << "الباقات" << "New package" << "باقة جديدة";
        QTest::newRow("equipment") << CatalogKind::equipment << "Equipment" << "المعدات" << "New equipment" << "معدات جديدة";
    }
    void kinds()
    {
        // Fetched names and types must match the columns exactly; a mismatch stops the test at run
        // time, not at compile time.
        QFETCH(CatalogKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, arabicName);
        QFETCH(QString, create);
        QFETCH(QString, arabicCreate);
        QCOMPARE(CatalogLabels::catalogKind(english(), kind), name);
        QCOMPARE(CatalogLabels::catalogKind(arabic(), kind), arabicName);
        QCOMPARE(CatalogLabels::catalogNewItemLabel(english(), kind), create);
        QCOMPARE(CatalogLabels::catalogNewItemLabel(arabic(), kind), arabicCreate);
    }

    // The suffix columns hold the bare words without a leading space, while the ending column
    // holds the whole text after joining to 500.
    void units_data()
    {
        QTest::addColumn<PricingUnit>("unit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("arabicName");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("arabicSuffix");
        QTest::addColumn<QString>("ending");
        QTest::newRow("flat") << PricingUnit::flat << "Fixed price" << "سعر ثابت" << "" << "" << "500";
        QTest::newRow("per guest") << PricingUnit::perGuest << "Per guest" << "لكل ضيف" << "/ guest" << "/ ضيف" << "500 / guest";
        QTest::newRow("per hour") << PricingUnit::perHour << "Per hour" << "بالساعة" << "/ hour" << "/ ساعة" << "500 / hour";
        QTest::newRow("per item") << PricingUnit::perUnit << "Per item" << "لكل قطعة" << "/ item" << "/ قطعة" << "500 / item";
    }
    void units()
    {
        QFETCH(PricingUnit, unit);
        QFETCH(QString, name);
        QFETCH(QString, arabicName);
        QFETCH(QString, suffix);
        QFETCH(QString, arabicSuffix);
        QFETCH(QString, ending);
        QCOMPARE(CatalogLabels::pricingUnit(english(), unit), name);
        // Called without a unit, pricingUnit gives back a callable that takes the unit, so this
        // line covers that form and the one above the direct form.
        QCOMPARE(CatalogLabels::pricingUnit(arabic())(unit), arabicName);
        QCOMPARE(CatalogLabels::pricingUnitSuffix(english(), unit), suffix);
        QCOMPARE(CatalogLabels::pricingUnitSuffix(arabic(), unit), arabicSuffix);
        // The ending has one leading space and is joined directly; a flat price gets nothing.
        QCOMPARE(perUnit(english(), QStringLiteral("500"), unit), ending);
        QCOMPARE(perUnit(arabic(), QStringLiteral("500"), unit),
                 arabicSuffix.isEmpty() ? QStringLiteral("500") : QStringLiteral("500 ") + arabicSuffix);
    }

    void priceTexts()
    {
        const AppFormatters &en = AppFormatters::forLanguage(QStringLiteral("en"));
        const AppFormatters &ar = AppFormatters::forLanguage(QStringLiteral("ar"));
        // 12550 minor units are 125.50, an amount with a fraction. The expected amount comes from
        // the same formatter, so what is checked here is the joining of amount and ending, not the
        // number format.
        const Price perGuest{Money(12550, sar), PricingUnit::perGuest};
        QCOMPARE(priceText(english(), en, perGuest), en.money(perGuest.money) + QStringLiteral(" / guest"));
        QCOMPARE(priceText(arabic(), ar, perGuest), ar.money(perGuest.money) + QStringLiteral(" / ضيف"));
        const Price flat{Money(50000, sar), PricingUnit::flat};
        QCOMPARE(priceText(english(), en, flat), en.money(flat.money));
        // The comparison above would still pass if the formatter's own text ended in a space; this
        // line rules that out.
        QVERIFY(!priceText(english(), en, flat).endsWith(QLatin1Char(' ')));
    }

    // Hall prices of 900, 1200 and 900 per guest read as the lowest to the highest; one hall at 500
    // of a flat item as the amount alone; no hall as "Not offered in any hall", without an ending.
    void hallPriceTexts()
    {
        const AppFormatters &en = AppFormatters::forLanguage(QStringLiteral("en"));
        const AppFormatters &ar = AppFormatters::forLanguage(QStringLiteral("ar"));
        const Money low(90000, sar);
        const Money high(120000, sar);
        // The highest price stands in the middle and the lowest at both ends, so a text built from
        // the first and last hall would show 900 alone and fail.
        const CatalogItemDetails range = pricedIn({90000, 120000, 90000}, PricingUnit::perGuest);
        QCOMPARE(hallsPriceText(english(), en, range), en.money(low) + " to " + en.money(high) + " / guest");
        QCOMPARE(hallsPriceText(arabic(), ar, range), "من " + ar.money(low) + " إلى " + ar.money(high) + " / ضيف");

        // Also used at the end for the digit check: its amount of 500 contains the five, U+0665,
        // looked for there.
        const CatalogItemDetails one = pricedIn({50000}, PricingUnit::flat);
        QCOMPARE(hallsPriceText(english(), en, one), en.money(Money(50000, sar)));
        // Two halls with equal prices give one amount, so the choice between range and single
        // amount depends on the prices, not on how many halls there are.
        const CatalogItemDetails same = pricedIn({1200, 1200}, PricingUnit::perUnit);
        QCOMPARE(hallsPriceText(english(), en, same), en.money(Money(1200, sar)) + " / item");

        // The unit is per guest on purpose: with a flat price, an ending wrongly added to the
        // sentence would not show.
        const CatalogItemDetails none = pricedIn({}, PricingUnit::perGuest);
        QCOMPARE(hallsPriceText(english(), en, none), QStringLiteral("Not offered in any hall"));
        QCOMPARE(hallsPriceText(arabic(), ar, none), QStringLiteral("غير متاح في أي قاعة"));
        // Arabic amounts are written with Arabic-Indic digits.
        QVERIFY(hallsPriceText(arabic(), ar, one).contains(QChar(0x0665)));
    }

    void pageTexts()
    {
        QCOMPARE(english().catalogEmptyTitle(CatalogLabels::catalogKind(english(), CatalogKind::drinks)),
                 QStringLiteral("No items in Drinks yet"));
        QCOMPARE(arabic().catalogEmptyTitle(CatalogLabels::catalogKind(arabic(), CatalogKind::drinks)),
                 QStringLiteral("لا توجد عناصر في «المشروبات» بعد"));
        QCOMPARE(english().catalogBadgePartner(QStringLiteral("Bloom")), QStringLiteral("Partner: Bloom"));
        QCOMPARE(arabic().catalogBadgeAvailable(QStringLiteral("٤٠")), QStringLiteral("٤٠ متاح"));
        QCOMPARE(english().catalogItemsIncluded(3, QStringLiteral("3")), QStringLiteral("3 items"));
        // The number picks the plural form and the string is the text to insert. The Arabic dual
        // says "two" in the word itself, so the passed digit doesn't appear, whereas eleven below
        // takes the many form and shows it.
        QCOMPARE(arabic().catalogItemsIncluded(2, QStringLiteral("٢")), QStringLiteral("عنصران"));
        QCOMPARE(arabic().catalogItemsIncluded(11, QStringLiteral("١١")), QStringLiteral("١١ عنصرًا"));
    }
};

VELMORA_TEST_CLASS(CatalogLabelsTest)
#include "catalog_labels_test.moc"

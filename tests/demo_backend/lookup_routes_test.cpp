// The reference lists of the demo backend, read by the program's lookup repository.

#include "demo_fixture.h"
#include "features/lookups/data/load_reference_data.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Runs a lookup read to its end and flattens the outcome: a task that did not settle and a result
// that holds a failure both come back as an empty list. Callers therefore check for entries before
// they use first(), and a test that needs the failure itself settles the task directly. The order
// of the two tests matters, since the value is looked into only once the task has settled.
template <typename T>
QList<T> listOf(QCoro::Task<Result<QList<T>>> task)
{
    const auto settled = settle(std::move(task));
    if (!settled.ok() || settled.value->isErr())
        return {};
    return settled.value->value();
}

// Puts the program's own repository and remote source over the demo's pipeline, so a read takes
// the same path as in the program. The language is not fixed here: a load built once follows later
// changes of demo.net->language.
LoadReferenceData loadOver(const Demo &demo)
{
    return LoadReferenceData(
        std::make_shared<LookupRepositoryImpl>(std::make_shared<RestLookupRemoteDataSource>(demo.net->pipeline->api())));
}

} // namespace

class LookupRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsFollowTheRequestLanguage()
    {
        Demo demo;
        const LoadReferenceData load = loadOver(demo);

        const QList<Lookup> english = listOf(load.eventTypes());
        QVERIFY(!english.isEmpty());
        // The expected entry has no name, yet the entry read is named "Wedding". Both checks can
        // hold only if comparing two Lookup values leaves the name out, so names are compared on
        // their own.
        QCOMPARE(english.first(), (Lookup{"0", {}}));
        QCOMPARE(english.first().name, QStringLiteral("Wedding"));

        // Same load object, new language: the list must keep its size and first id while the name
        // changes.
        demo.net->language = QStringLiteral("ar");
        const QList<Lookup> arabic = listOf(load.eventTypes());
        QCOMPARE(arabic.size(), english.size());
        QCOMPARE(arabic.first().id, english.first().id);
        QCOMPARE(arabic.first().name, QStringLiteral("زفاف"));

        const QList<FacilityType> facilities = listOf(load.facilities());
        QCOMPARE(facilities.size(), 20);
        QCOMPARE(facilities[3], (FacilityType{"3", "واي فاي"}));

        const QList<CurrencyOption> currencies = listOf(load.currencies());
        const auto kwd = std::find_if(currencies.begin(), currencies.end(),
                                      [](const CurrencyOption &c) { return c.currency.currencyCode == "KWD"; });
        QVERIFY(kwd != currencies.end());
        // A Kuwaiti dinar has 1000 fils, so its amounts need three decimals instead of the more
        // common two.
        QCOMPARE(kwd->currency.decimals, 3);
        QCOMPARE(kwd->name, QStringLiteral("دينار كويتي"));

        const QList<CountryOption> countries = listOf(load.countries());
        QCOMPARE(countries.first(), (CountryOption{"EG", "مصر"}));

        const auto zones = settle(load.timeZones());
        QVERIFY(zones.value->value().contains(QStringLiteral("Africa/Cairo")));
    }

    void everyListIsServed()
    {
        Demo demo;
        // Without this sign-in the stock lists are refused, and listOf would turn the refusal into
        // an empty list.
        QVERIFY(demo.signIn().isOk());
        const LoadReferenceData load = loadOver(demo);
        for (const char *language : {"en", "ar"}) {
            demo.net->language = QLatin1String(language);
            const QList<QList<Lookup>> lists{listOf(load.organizationTypes()), listOf(load.eventTypes()),
                                             listOf(load.bookingSources()),    listOf(load.paymentMethods()),
                                             listOf(load.staffPositions()),    listOf(load.expenseCategories()),
                                             listOf(load.stockUnits()),        listOf(load.stockCategories())};
            for (const QList<Lookup> &list : lists) {
                QVERIFY(!list.isEmpty());
                for (const Lookup &entry : list)
                    QVERIFY2(!entry.name.isEmpty(), qPrintable(QLatin1String(language) + QLatin1Char(' ') + entry.id));
            }
        }
    }

    void stockListsNeedASignedInMember()
    {
        Demo demo;
        const LoadReferenceData load = loadOver(demo);
        // Settled directly because listOf would hide the kind of failure. The event types, read
        // next by the same signed-out demo, show that the refusal belongs to the stock list.
        const auto units = settle(load.stockUnits());
        QCOMPARE(units.value->failure()->kind(), FailureKind::unauthorized);
        QVERIFY(settle(load.eventTypes()).value->isOk());
    }
};

VELMORA_TEST_CLASS(LookupRoutesTest)
#include "lookup_routes_test.moc"

/*
 * Checks that PageQuery compares by content, and that a page's container sees the query of its own
 * location. A child ProviderContainer built with pageQueryScope supplies that query, and
 * tabProvider plays the part of page state that takes its first value from it.
 */
#include "shared/state/page_query.h"
#include "support/test_support.h"

using namespace velmora;

namespace {

// Without a tab entry the state starts as "upcoming". Naming pageQueryProvider as a dependency
// ties this state to the scope that supplies the query, so each page container below has its own
// tab.
const StateProvider<QString> tabProvider{
    [](Ref ref) { return ref.watch(pageQueryProvider)[QStringLiteral("tab")].value_or(QStringLiteral("upcoming")); },
    {.autoDispose = true, .dependencies = {&pageQueryProvider}}};

RouteMatch matchOf(const QString &location)
{
    RouteMatch match;
    match.uri = RouteUri::parse(location);
    return match;
}

} // namespace

class PageQueryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void equalWhateverTheOrderOfItsKeys()
    {
        const PageQuery a = PageQuery(matchOf(QStringLiteral("/bookings?tab=holds&venue=ven-palace")).queryParameters());
        const PageQuery b = PageQuery(matchOf(QStringLiteral("/bookings?venue=ven-palace&tab=holds")).queryParameters());
        const PageQuery other = PageQuery(matchOf(QStringLiteral("/bookings?venue=ven-palace&tab=done")).queryParameters());
        QCOMPARE(a, b);
        // Equal queries must hash alike, or a hashed container would treat one location as two.
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(a != other);
        QCOMPARE(a[QStringLiteral("tab")], std::optional<QString>(QStringLiteral("holds")));
        QCOMPARE(a[QStringLiteral("missing")], std::nullopt);
        QVERIFY(PageQuery().isEmpty());
    }

    // A module page's scope holds its location's query; page state that reads it starts from it,
    // and outside a page the query is empty.
    void aPageScopeHoldsTheLocationsQuery()
    {
        ProviderContainer root;
        QCOMPARE(root.read(pageQueryProvider), PageQuery());
        ProviderContainer holds(root, pageQueryScope(matchOf(QStringLiteral("/bookings?tab=holds&x=a%2Bb"))));
        QCOMPARE(holds.read(tabProvider), QStringLiteral("holds"));
        // The value arrives decoded: a%2Bb in the location reads as a+b.
        QCOMPARE(holds.read(pageQueryProvider)[QStringLiteral("x")], std::optional<QString>(QStringLiteral("a+b")));
        // Changes the tab in this scope only. The container made next for the same tab starts from
        // "holds" again, and root still gives "upcoming".
        holds.read(tabProvider.notifier()).set(QStringLiteral("cancelled"));

        ProviderContainer again(root, pageQueryScope(matchOf(QStringLiteral("/bookings?tab=holds"))));
        QCOMPARE(again.read(tabProvider), QStringLiteral("holds"));
        QCOMPARE(root.read(tabProvider), QStringLiteral("upcoming"));
    }
};

VELMORA_TEST_CLASS(PageQueryTest)
#include "page_query_test.moc"

/*
 * Checks how a provider container creates, caches, rebuilds and overrides values, using small
 * providers and counts of how often their functions ran. The providers are constants at file
 * scope, but their values live in a container, so a test gets fresh state by making its own. A
 * change enters through a notifier's set() or update(), passes along watch() links, and shows up
 * in listen() callbacks or the next read(). The counts in builds and the flakyFails switch are
 * shared by the tests and outlive the containers, so init() has to reset them first.
 */
#include "platform/state/providers.h"
#include "support/test_support.h"

#include <QDate>

#include <stdexcept>
#include <tuple>

using namespace velmora;

namespace {

// One count per build function under test. A value alone cannot tell a cached result from a
// rebuilt one; the count can.
struct Builds {
    int doubled = 0;
    int snapshot = 0;
    int guestName = 0;
    int labels = 0;
    int days = 0;
    int flaky = 0;
    int bottom = 0;
};
Builds builds;
// Read by flakyProvider at build time, so a test can change the outcome of the next build without
// touching the provider.
bool flakyFails = true;

const StateProvider<int> counterProvider{0, {.name = "counter"}};
// The watch makes this a dependent of the counter: when the counter goes from 0 to 3, the next
// read gives 6 and the count rises by one.
const Provider<int> doubledProvider{[](Ref ref) {
    ++builds.doubled;
    return ref.watch(counterProvider) * 2;
}};
// read() takes the counter's value at build time and records no dependency, so the result stays at
// 0 after the counter moves to 3.
const Provider<int> snapshotProvider{[](Ref ref) {
    ++builds.snapshot;
    return ref.read(counterProvider);
}};

// Equality covers both members, so a new count makes a different Guest even when the name is the
// same. The select test relies on that difference.
struct Guest {
    QString name;
    int count = 0;
    friend bool operator==(const Guest &, const Guest &) = default;
};
const StateProvider<Guest> guestProvider{Guest{QStringLiteral("Lina"), 1}};
// Depends on the selected name, not on the whole Guest. Going from {Lina, 1} to {Lina, 5}
// therefore does not run this function again.
const Provider<QString> guestNameProvider{[](Ref ref) {
    ++builds.guestName;
    return ref.watch(guestProvider.select([](const Guest &guest) { return guest.name; }));
}};

const StateProvider<QString> venueProvider{QStringLiteral("v1")};
// A choice that starts over whenever the venue changes.
const StateProvider<int> hallChoiceProvider{[](Ref ref) {
    // The result is dropped on purpose; the call is there for the dependency. Without it a new
    // venue would leave the old hall choice in place.
    ref.watch(venueProvider);
    return 0;
}};

// Serves as a family key, so it needs equality and a hash that agree. Both use the same two dates,
// which gives equal periods equal hashes.
struct Period {
    QDate from;
    QDate to;
    friend bool operator==(const Period &, const Period &) = default;
    friend size_t qHash(const Period &period, size_t seed = 0) { return qHashMulti(seed, period.from, period.to); }
};
// The whole tuple is the key: {hall, 2} and {hall, 3} are two members, each with its own cached
// label and its own build.
const ProviderFamily<QString, std::tuple<QString, int>> labelProvider{
    [](Ref, std::tuple<QString, int> key) {
        ++builds.labels;
        return std::get<0>(key) + QString::number(std::get<1>(key));
    }};
// daysTo() counts the steps between the dates and not the days covered: 1 June to 30 June gives
// 29.
const ProviderFamily<qint64, Period> daysProvider{[](Ref, Period period) {
    ++builds.days;
    return period.from.daysTo(period.to);
}};

// Has no build function, only a name that ends up in the error message. Reading it fails until a
// container overrides it.
const Provider<QString> currentLanguageProvider{Unbound{"CurrentLanguage"}};
const Provider<QString> greetingProvider{[](Ref ref) {
    return QStringLiteral("hello ") + ref.watch(currentLanguageProvider);
}};

// Counts before it can throw, so failed attempts are included in builds.flaky.
const Provider<int> flakyProvider{[](Ref) {
    ++builds.flaky;
    if (flakyFails)
        throw std::runtime_error("disk full");
    return 5;
}};

struct Store {
    QString name;
};
const Provider<std::shared_ptr<Store>> storeProvider{Unbound{"Store"}};
const Provider<QString> regionProvider{[](Ref) { return QStringLiteral("default"); }};

// A const object at namespace scope is a definition unless marked extern, so this declaration is
// what lets pingProvider name pongProvider ahead of its definition. The lambdas run on a read, not
// here, so the loop does no harm during start-up.
extern const Provider<int> pongProvider;
const Provider<int> pingProvider{[](Ref ref) { return ref.watch(pongProvider) + 1; }, {.name = "ping"}};
const Provider<int> pongProvider{[](Ref ref) { return ref.watch(pingProvider) + 1; }, {.name = "pong"}};

// Four providers in a diamond: the source feeds left and right, and bottom joins them. With source
// 1 they hold 2 and 10, so bottom is "2/10".
const StateProvider<int> sourceProvider{1};
const Provider<int> leftProvider{[](Ref ref) { return ref.watch(sourceProvider) + 1; }};
const Provider<int> rightProvider{[](Ref ref) { return ref.watch(sourceProvider) * 10; }};
const Provider<QString> bottomProvider{[](Ref ref) {
    ++builds.bottom;
    return QStringLiteral("%1/%2").arg(ref.watch(leftProvider)).arg(ref.watch(rightProvider));
}};

// One tally per name: the notifier is made with its member's argument.
class Tally final : public Notifier<QString> {
public:
    explicit Tally(QString name) : m_name(std::move(name)) {}
    // Resets the count together with the text. Otherwise a rebuild of the same object would show
    // ":0" and the next add() would carry on from the old number.
    QString build(Ref) override
    {
        m_count = 0;
        return m_name + QStringLiteral(":0");
    }
    // Increments first, so the first call after a build gives ":1". setState() is what publishes
    // the new text; m_count by itself is invisible to readers.
    void add() { setState(m_name + QStringLiteral(":") + QString::number(++m_count)); }

private:
    QString m_name;
    int m_count = 0;
};
const NotifierProviderFamily<Tally, QString> tallyProvider{};
// n is taken by value, so the coroutine frame holds its own copy for as long as the task runs.
const FutureProviderFamily<QString, int> echoProvider{[](Ref, int n) -> QCoro::Task<QString> {
    co_return QString::number(n);
}};

// init() does not clear this list, so a test that uses it must do so itself.
QStringList heardByAudit;
// Follows the counter for as long as one build lasts, like a router's refresh trigger.
const Provider<QString> auditProvider{[](Ref ref) {
    // Captured by value in the listener below, which ties each listener to the venue of the build
    // that registered it. The text it appends shows which build's listener was called.
    const QString venue = ref.watch(venueProvider);
    ref.listen(counterProvider, [venue](const int &n) { heardByAudit.append(venue + QString::number(n)); });
    return venue;
}};

// Marked as scoped, which obliges providers that use it to list it in their dependencies.
// sloppyProvider leaves that out and serves as the refused case.
const Provider<QString> queryProvider{[](Ref) { return QString(); }, {.name = "query", .scoped = true}};
const Provider<QString> sloppyProvider{[](Ref ref) { return ref.watch(queryProvider); }, {.name = "sloppy"}};

} // namespace

class ProviderContainerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so the exact build
    // counts below hold in whatever order the tests run.
    void init()
    {
        builds = {};
        flakyFails = true;
    }

    // Compares two containers built on the same global providers. The final count of 3 is one
    // build in each container plus one rebuild in the first after its counter became 4.
    void createdLazilyOncePerContainer()
    {
        ProviderContainer first;
        QCOMPARE(builds.doubled, 0);
        // exists() must not create the value it asks about, or the laziness check would defeat
        // itself.
        QVERIFY(!first.exists(doubledProvider));
        QCOMPARE(first.read(doubledProvider), 0);
        QCOMPARE(first.read(doubledProvider), 0);
        QCOMPARE(builds.doubled, 1);
        QVERIFY(first.exists(counterProvider)); // made because doubled watches it

        ProviderContainer second;
        first.read(counterProvider.notifier()).set(4);
        QCOMPARE(second.read(doubledProvider), 0);
        QCOMPARE(first.read(doubledProvider), 8);
        QCOMPARE(builds.doubled, 3);
    }

    // Puts both kinds of access side by side on one counter. The counter takes the values 0, 3 and
    // 4, so the watching provider is built three times and the reading one once.
    void watchRebuildsButReadDoesNot()
    {
        ProviderContainer container;
        QCOMPARE(container.read(doubledProvider), 0);
        QCOMPARE(container.read(snapshotProvider), 0);
        container.read(counterProvider.notifier()).set(3);
        QCOMPARE(container.read(doubledProvider), 6);
        QCOMPARE(container.read(snapshotProvider), 0); // read once, no dependency
        QCOMPARE(builds.snapshot, 1);
        container.read(counterProvider.notifier()).update([](int n) { return n + 1; });
        QCOMPARE(container.read(doubledProvider), 8);
        QCOMPARE(builds.doubled, 3);
    }

    // Supplies the rows for listen(): Qt Test pairs them by the _data suffix. The rows differ only
    // in the call made on subscribing, which has no previous value.
    void listen_data()
    {
        QTest::addColumn<bool>("fireImmediately");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("changes only") << false << QStringList{"0->2", "2->4"};
        QTest::newRow("with a first call") << true << QStringList{"none->0", "0->2", "2->4"};
    }
    void listen()
    {
        QFETCH(bool, fireImmediately);
        QFETCH(QStringList, expected);
        ProviderContainer container;
        QStringList heard;
        // Listening builds the provider even without fireImmediately; that first build is how
        // "0->2" can name a previous value of 0.
        const auto subscription = container.listen(
            doubledProvider,
            [&](const int *previous, const int &next) {
                // previous is null on the immediate first call, so it must be checked before it is
                // dereferenced.
                heard.append((previous ? QString::number(*previous) : QStringLiteral("none"))
                             + QStringLiteral("->") + QString::number(next));
            },
            {.fireImmediately = fireImmediately});
        auto &counter = container.read(counterProvider.notifier());
        counter.set(1);
        counter.set(1); // equal: nobody hears of it
        counter.set(2);
        QCOMPARE(heard, expected);
        // One build on subscribing, one for counter 1 and one for counter 2. fireImmediately adds
        // a call but no build, so both rows expect 3.
        QCOMPARE(builds.doubled, 3); // the repeated value did not rebuild it either
    }

    // Follows the same selected part in two ways, through a listener and through a provider that
    // watches it. Both must ignore a change to count and react to a change of name.
    void selectNotifiesOnlyWhenThePartChanges()
    {
        ProviderContainer container;
        QStringList heard;
        const auto subscription = container.listen(
            guestProvider.select([](const Guest &guest) { return guest.name; }),
            [&](const QString &name) { heard.append(name); });
        QCOMPARE(container.read(guestNameProvider), QStringLiteral("Lina"));

        auto &guest = container.read(guestProvider.notifier());
        // Changes the Guest but not its name. The state really is new here, so the silence that
        // follows comes from comparing the selected part.
        guest.update([](Guest g) {
            g.count = 5;
            return g;
        });
        QCOMPARE(container.read(guestNameProvider), QStringLiteral("Lina"));
        QCOMPARE(builds.guestName, 1);
        QVERIFY(heard.isEmpty());

        guest.set(Guest{QStringLiteral("Omar"), 5});
        QCOMPARE(container.read(guestNameProvider), QStringLiteral("Omar"));
        QCOMPARE(builds.guestName, 2);
        QCOMPARE(heard, QStringList{"Omar"});
    }

    // A write of an equal venue must not restart the choice, while a different venue must. The
    // hall reference taken at the start stays valid across the rebuild, so callers may hold on to
    // a notifier while the container lives.
    void stateReturnsToItsFirstValueWhenAWatchedProviderChanges()
    {
        ProviderContainer container;
        auto &hall = container.read(hallChoiceProvider.notifier());
        hall.set(3);
        QCOMPARE(container.read(hallChoiceProvider), 3);
        container.read(venueProvider.notifier()).set(QStringLiteral("v1")); // same venue
        QCOMPARE(container.read(hallChoiceProvider), 3);
        container.read(venueProvider.notifier()).set(QStringLiteral("v2"));
        QCOMPARE(container.read(hallChoiceProvider), 0);
        QCOMPARE(&container.read(hallChoiceProvider.notifier()), &hall); // the same holder, rebuilt
    }

    // Each read passes a newly made key, so a cache hit can only come from comparing values, not
    // addresses. Three reads per family with two distinct keys give two builds.
    void familyMembersAreKeyedByValue()
    {
        ProviderContainer container;
        QCOMPARE(container.read(labelProvider({QStringLiteral("hall"), 2})), QStringLiteral("hall2"));
        QCOMPARE(container.read(labelProvider(std::tuple{QStringLiteral("hall"), 2})), QStringLiteral("hall2"));
        QCOMPARE(container.read(labelProvider({QStringLiteral("hall"), 3})), QStringLiteral("hall3"));
        QCOMPARE(builds.labels, 2);

        const Period june{QDate(2025, 6, 1), QDate(2025, 6, 30)};
        QCOMPARE(container.read(daysProvider(june)), 29);
        QCOMPARE(container.read(daysProvider(Period{QDate(2025, 6, 1), QDate(2025, 6, 30)})), 29);
        QCOMPARE(container.read(daysProvider(Period{QDate(2025, 6, 1), QDate(2025, 7, 1)})), 30);
        QCOMPARE(builds.days, 2);
    }

    // Overrides one member of a family and checks that its siblings still compute their own
    // values. The period to 30 June would give 29 days but is replaced by 99, while the period to
    // 3 June still gives 2.
    void notifierAndAsynchronousFamiliesWithMemberOverrides()
    {
        const Period june{QDate(2025, 6, 1), QDate(2025, 6, 30)};
        ProviderContainer container({daysProvider(june).overrideWithValue(99),
                                     echoProvider(4).overrideWithValue(QStringLiteral("four"))});
        container.read(tallyProvider(QStringLiteral("a")).notifier()).add();
        container.read(tallyProvider(QStringLiteral("a")).notifier()).add();
        container.read(tallyProvider(QStringLiteral("b")).notifier()).add();
        QCOMPARE(container.read(tallyProvider(QStringLiteral("a"))), QStringLiteral("a:2"));
        QCOMPARE(container.read(tallyProvider(QStringLiteral("b"))), QStringLiteral("b:1"));
        // Passing the family itself instead of a member resets its members: "a" had reached 2 and
        // starts again at 0.
        container.invalidate(tallyProvider);
        QCOMPARE(container.read(tallyProvider(QStringLiteral("a"))), QStringLiteral("a:0"));

        QCOMPARE(container.read(daysProvider(june)), 99);
        QCOMPARE(container.read(daysProvider(Period{QDate(2025, 6, 1), QDate(2025, 6, 3)})), 2);
        QCOMPARE(QCoro::waitFor(container.read(echoProvider(3).future())), QStringLiteral("3"));
        QCOMPARE(QCoro::waitFor(container.read(echoProvider(4).future())), QStringLiteral("four"));
        // The future has finished by now, so a plain read gives the data state, not a loading one.
        QCOMPARE(container.read(echoProvider(3)), AsyncValue<QString>::data(QStringLiteral("3")));
    }

    // Counter 1 is heard under venue v1 and counter 2 under venue v2. Had the first build's
    // listener survived the rebuild, the list would also hold "v12".
    void aProvidersListenerLastsForOneBuild()
    {
        heardByAudit.clear();
        ProviderContainer container;
        // Builds auditProvider and keeps it in use. Nothing reads it between the venue change and
        // the second counter change, so its rebuild depends on this subscription.
        const auto subscription = container.listen(auditProvider, [](const QString &) {});
        auto &counter = container.read(counterProvider.notifier());
        counter.set(1);
        container.read(venueProvider.notifier()).set(QStringLiteral("v2")); // a rebuild
        counter.set(2);
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        QCOMPARE(heardByAudit, (QStringList{"v11", "v22"}));
    }

    // The failing listener is registered ahead of the counting one. Its exception must not leave
    // set() or stop the second call; it goes to the background error handler with the provider's
    // name.
    void aThrowingListenerIsReportedAndTheOthersStillHear()
    {
        QStringList reports;
        const auto previous = setBackgroundErrorHandler(
            [&](const QString &what, std::exception_ptr) { reports.append(what); });
        ProviderContainer container;
        int heard = 0;
        const auto failing = container.listen(counterProvider, [](const int &) { throw std::runtime_error("bad view"); });
        const auto fine = container.listen(counterProvider, [&](const int &) { ++heard; });
        container.read(counterProvider.notifier()).set(1);
        // Restored before the comparisons, because a failed QCOMPARE returns at once and would
        // leave a global handler holding a reference to the local reports list.
        setBackgroundErrorHandler(previous);
        QCOMPARE(heard, 1);
        QCOMPARE(reports, QStringList{"a listener of counter"});
    }

    // The running count tells the two reaches apart: 3 first builds, then 1 more for the single
    // member, then 3 more for the whole family, 7 in total.
    void invalidateOneMemberOrTheWholeFamily()
    {
        ProviderContainer container;
        for (int i = 0; i < 3; ++i)
            container.read(labelProvider({QStringLiteral("x"), i}));
        QCOMPARE(builds.labels, 3);

        container.invalidate(labelProvider({QStringLiteral("x"), 1}));
        for (int i = 0; i < 3; ++i)
            container.read(labelProvider({QStringLiteral("x"), i}));
        QCOMPARE(builds.labels, 4);

        container.invalidate(labelProvider);
        for (int i = 0; i < 3; ++i)
            container.read(labelProvider({QStringLiteral("x"), i}));
        QCOMPARE(builds.labels, 7);
    }

    // The error has to come through greetingProvider unchanged in type and text, and on a second
    // read as well as the first. Binding the language by an override then lets the same provider
    // succeed.
    void unboundProviderRaisesTheExactMessageUntilBound()
    {
        const QString expected = QStringLiteral(
            "CurrentLanguage is not bound. Bind it in the app's composition root "
            "(app/di/composition_root), or override it in the test.");
        QCOMPARE(unboundMessage(QStringLiteral("CurrentLanguage")), expected);
        {
            ProviderContainer container;
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    container.read(greetingProvider); // through a provider that watches it
                    // Reached only if the read returned a value; without it a missing exception
                    // would pass unnoticed.
                    QFAIL("an unbound provider was read");
                } catch (const UnboundProviderError &error) {
                    QCOMPARE(QString::fromUtf8(error.what()), expected);
                }
            }
            QCOMPARE(currentLanguageProvider.name(), QStringLiteral("CurrentLanguage"));
        }
        ProviderContainer bound({currentLanguageProvider.overrideWithValue(QStringLiteral("ar"))});
        QCOMPARE(bound.read(greetingProvider), QStringLiteral("hello ar"));
    }

    // A failure is cached like a value. Turning flakyFails off changes nothing at first, since the
    // second read rethrows without running the function; only invalidate() leads to a new build,
    // which returns 5.
    void failedCreationStaysFailedUntilInvalidated()
    {
        ProviderContainer container;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(flakyProvider));
        flakyFails = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(flakyProvider));
        QCOMPARE(builds.flaky, 1); // no retry
        container.invalidate(flakyProvider);
        QCOMPARE(container.read(flakyProvider), 5);
        QCOMPARE(builds.flaky, 2);
    }

    void overridesKeepTheirOrderBindValuesAndRunDisposalHooks()
    {
        // Declared outside the block because the disposal hook holds a reference to it and runs
        // when the container is destroyed.
        QStringList log;
        {
            ProviderContainer container({
                regionProvider.overrideWithValue(QStringLiteral("eu-central-1")),
                storeProvider.overrideWith([&log](Ref ref) {
                    ref.onDispose([&log] { log.append(QStringLiteral("store closed")); });
                    return std::make_shared<Store>(Store{QStringLiteral("main")});
                }),
            });
            QCOMPARE(container.overrides().size(), size_t(2));
            // Compares addresses, since a provider's identity is the global object itself. The
            // order must be the one in which the overrides were passed.
            QCOMPARE(&container.overrides()[0].provider(), static_cast<const ProviderBase *>(&regionProvider));
            QCOMPARE(&container.overrides()[1].provider(), static_cast<const ProviderBase *>(&storeProvider));
            QCOMPARE(container.read(regionProvider), QStringLiteral("eu-central-1"));
            const auto store = container.read(storeProvider);
            QCOMPARE(store->name, QStringLiteral("main"));
            // Comparing shared pointers compares the addresses they hold, so this fails if the
            // second read made another Store called "main".
            QCOMPARE(container.read(storeProvider), store); // one object, owned by the container
            QVERIFY(log.isEmpty());
        }
        QCOMPARE(log, QStringList{"store closed"});
    }

    // Two values for one provider in the same list are an error at construction; neither the first
    // nor the last one wins.
    void overridingOneProviderTwiceIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 ProviderContainer({regionProvider.overrideWithValue(QStringLiteral("a")),
                                                    regionProvider.overrideWithValue(QStringLiteral("b"))}));
    }

    // Building ping asks for pong, which asks for ping again while it is still being built. The
    // container must throw instead of recursing without end.
    void aCycleIsReported()
    {
        ProviderContainer container;
        QVERIFY_THROWS_EXCEPTION(CircularDependencyError, container.read(pingProvider));
    }

    // Raising the source to 2 changes both middle providers. Bottom must wait for both and run
    // once; running after only one of them would give a value such as "3/10" and a third build.
    void aDiamondIsRebuiltOnceWithConsistentValues()
    {
        ProviderContainer container;
        QStringList heard;
        const auto subscription = container.listen(bottomProvider, [&](const QString &v) { heard.append(v); });
        QCOMPARE(container.read(bottomProvider), QStringLiteral("2/10"));
        container.read(sourceProvider.notifier()).set(2);
        QCOMPARE(heard, QStringList{"3/20"}); // never a mix of old and new inputs
        QCOMPARE(builds.bottom, 2);
    }

    // Fixes the order for a write made inside a listener. The new venue can be read at once, but
    // the venue's own listeners are called after the running listener has returned, so "sees v7"
    // precedes "venue v7".
    void aListenerMayChangeAnotherProvider()
    {
        ProviderContainer container;
        QStringList log;
        const auto onCounter = container.listen(counterProvider, [&](const int &n) {
            log.append(QStringLiteral("counter %1").arg(n));
            container.read(venueProvider.notifier()).set(QStringLiteral("v%1").arg(n));
            log.append(QStringLiteral("sees %1").arg(container.read(venueProvider)));
        });
        const auto onVenue = container.listen(venueProvider, [&](const QString &venue) {
            log.append(QStringLiteral("venue ") + venue);
        });
        container.read(counterProvider.notifier()).set(7);
        QCOMPARE(log, (QStringList{"counter 7", "sees v7", "venue v7"}));
    }

    // No override is present, yet the read is still refused: the rule concerns the missing
    // declaration, not whether a scope actually replaces the value.
    void usingAScopedProviderWithoutDeclaringItIsRefused()
    {
        ProviderContainer container;
        try {
            container.read(sloppyProvider);
            QFAIL("an undeclared scoped dependency was accepted");
        } catch (const std::logic_error &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(
                QStringLiteral("sloppy uses query, which a nested scope may override")));
        }
    }
};

VELMORA_TEST_CLASS(ProviderContainerTest)
#include "provider_container_test.moc"

// The finance filter's spaces: which venue's spaces are offered, the active halls then the active
// combined spaces, and the chosen space's resets.

#include "shared/state/finance_space.h"
#include "shared/state/revision.h"
#include "state_fakes.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

// Drives the finance space providers over fake halls and venues and checks what they offer, when
// they ask for it and when a choice is dropped. The fakes are filled before each test; open() then
// sets the venues, builds the container over them and starts the listeners, so a test that wants a
// failure sets it before calling open(). From there a test changes the venue, session or revision
// through the notifiers and waits for the spaces to settle. The calls recorded by the fake show
// which requests were made, and in what order.
class FinanceSpaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test runs all the functions on one object, so the world is made anew here; otherwise
        // the recorded calls, the venues and a failure set by one test would carry into the next.
        m_world = StateWorld();
        // The inactive hall stands between two active ones, so the expected list shows that it is
        // dropped and that the others keep their order.
        m_world.halls->halls = {
            {QStringLiteral("ven-palace"),
             {hall(QStringLiteral("hall-crystal"), QStringLiteral("ven-palace")),
              hall(QStringLiteral("hall-closed"), QStringLiteral("ven-palace"), false),
              hall(QStringLiteral("hall-pearl"), QStringLiteral("ven-palace"))}},
            {QStringLiteral("ven-gardens"),
             {hall(QStringLiteral("hall-rose"), QStringLiteral("ven-gardens")),
              hall(QStringLiteral("hall-jasmine"), QStringLiteral("ven-gardens"))}},
        };
        // ven-gardens has no entry here, so all it can offer is its two active halls.
        m_world.halls->spaces = {
            {QStringLiteral("ven-palace"),
             {combined(QStringLiteral("cs-crystal-pearl"), QStringLiteral("ven-palace")),
              combined(QStringLiteral("cs-old"), QStringLiteral("ven-palace"), false)}},
        };
    }
    void cleanup()
    {
        m_subscriptions.clear();
        m_container.reset();
    }

    // One venue and no finance venue: its active halls, then its active combined spaces.
    void oneVenueOffersItsActiveSpaces()
    {
        open({QStringLiteral("ven-palace")});
        QCOMPARE(spaces(),
                 (QList<FinanceSpace>{{"hall-crystal", "hall-crystal", SpaceKind::hall},
                                      {"hall-pearl", "hall-pearl", SpaceKind::hall},
                                      {"cs-crystal-pearl", "cs-crystal-pearl", SpaceKind::combined}}));
        // The combined spaces are asked for once the halls have arrived.
        QCOMPARE(m_world.halls->calls, (QStringList{"halls ven-palace", "combined ven-palace"}));
    }

    // Two venues: nothing until a venue is chosen, and then without asking again for the first.
    void twoVenuesOfferNoneUntilOneIsChosen()
    {
        open({QStringLiteral("ven-palace"), QStringLiteral("ven-gardens")});
        QCOMPARE(spaces(), QList<FinanceSpace>());
        // The empty call list shows that the spaces are empty because nothing was asked, not
        // because a request came back with nothing.
        QCOMPARE(m_world.halls->calls, QStringList());
        QCOMPARE(m_container->read(financeSpacesVenueProvider), std::nullopt);

        m_container->read(financeVenueProvider.notifier()).select(QStringLiteral("ven-gardens"));
        QCOMPARE(m_container->read(financeSpacesVenueProvider), std::optional<QString>(QStringLiteral("ven-gardens")));
        QCOMPARE(spaces().size(), 2);
        QCOMPARE(spaces().first().name, QStringLiteral("hall-rose"));
    }

    void theVenueOfferedFollowsTheFinanceVenueAndTheOptions_data()
    {
        QTest::addColumn<QString>("financeVenue");
        QTest::addColumn<QStringList>("options"); // "loading": none yet
        QTest::addColumn<QString>("offered");
        // The choice is taken although ven-b is not among the options: it is not checked against
        // them.
        QTest::newRow("chosen venue wins") << "ven-b" << QStringList{"ven-a"} << "ven-b";
        QTest::newRow("the only venue") << "" << QStringList{"ven-a"} << "ven-a";
        QTest::newRow("two venues") << "" << QStringList{"ven-a", "ven-b"} << "";
        QTest::newRow("no venue") << "" << QStringList() << "";
        QTest::newRow("no options yet") << "" << QStringList{"loading"} << "";
    }
    void theVenueOfferedFollowsTheFinanceVenueAndTheOptions()
    {
        QFETCH(QString, financeVenue);
        QFETCH(QStringList, options);
        QFETCH(QString, offered);
        const QList<VenueSummary> list = venues(options);
        // A list still loading is passed as a null pointer, an empty list as a real list with
        // nothing in it; the rows expect no venue from either.
        const bool loading = options == QStringList{"loading"};
        const auto chosen = financeVenue.isEmpty() ? std::nullopt : std::optional(financeVenue);
        QCOMPARE(financeSpacesVenueOf(chosen, loading ? nullptr : &list),
                 offered.isEmpty() ? std::nullopt : std::optional(offered));
    }

    // Choosing another venue, or another user signing in, sets the space back to all spaces.
    void theChosenSpaceResets()
    {
        open({QStringLiteral("ven-palace"), QStringLiteral("ven-gardens")});
        auto &space = m_container->read(financeSpaceProvider.notifier());
        QCOMPARE(space.select(QStringLiteral("hall-crystal")), std::optional<QString>(QStringLiteral("hall-crystal")));
        // hall-crystal belongs to ven-palace and is still dropped: the change of venue resets the
        // space even when the space fits the new venue.
        m_container->read(financeVenueProvider.notifier()).select(QStringLiteral("ven-palace"));
        QCOMPARE(m_container->read(financeSpaceProvider), std::nullopt);

        space.select(QStringLiteral("hall-crystal"));
        m_container->read(financeVenueProvider.notifier()).select(QStringLiteral("ven-gardens"));
        QCOMPARE(m_container->read(financeSpaceProvider), std::nullopt);

        space.select(QStringLiteral("hall-rose"));
        m_container->read(sessionForTest.notifier()).set(std::nullopt);
        QCOMPARE(m_container->read(financeSpaceProvider), std::nullopt);
        QCOMPARE(m_container->read(financeVenueProvider), std::nullopt);
    }

    // A failed hall list is the spaces' error; a venues revision asks again.
    void aFailureIsHeldUntilTheNextRevision()
    {
        m_world.halls->hallFailure = NetworkFailure::instance();
        open({QStringLiteral("ven-palace")});
        QTRY_VERIFY(m_container->read(financeSpacesProvider).hasError());
        QCOMPARE(m_container->read(financeSpacesProvider).error()->kind(), FailureKind::network);
        // A failed hall list ends the read: the combined spaces are not asked for, and the halls
        // are not asked for a second time.
        QCOMPARE(m_world.halls->calls, QStringList{"halls ven-palace"});

        m_world.halls->hallFailure = nullptr;
        m_container->read(venuesRevisionProvider.notifier()).bump();
        QCOMPARE(spaces().size(), 3);
    }

private:
    void open(const QStringList &venueIds)
    {
        m_world.venues->all = venues(venueIds);
        m_container = std::make_unique<ProviderContainer>(m_world.overrides());
        m_subscriptions.push_back(m_container->listen(financeSpaceProvider, [](const auto &) {}));
        m_subscriptions.push_back(m_container->listen(financeSpacesProvider, [](const auto &) {}));
        // Waits until the venue options are in. Before that no venue is offered unless one was
        // chosen, so a test could mistake loading for its answer.
        settledValue(*m_container, venueOptionsProvider, m_subscriptions);
    }
    QList<FinanceSpace> spaces() { return settledValue(*m_container, financeSpacesProvider, m_subscriptions); }

    StateWorld m_world;
    std::unique_ptr<ProviderContainer> m_container;
    // Declared after the container so that it is destroyed first, the same order cleanup() keeps:
    // listeners go before what they listen to.
    std::vector<ProviderSubscription> m_subscriptions;
};

VELMORA_TEST_CLASS(FinanceSpaceTest)
#include "finance_space_test.moc"

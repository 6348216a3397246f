// The venue scope: the venue options with and without an organization, the carried list, the
// stored selection and its fallback, the venue lists filter by, and the finance venue's reset.

#include "shared/state/revision.h"
#include "state_fakes.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

// QtTest calls init and cleanup around each test and each of its data rows, so a row starts with
// three venues, empty preferences and an unused container. A slot ending in _data supplies the
// rows of the slot it is named after.
class VenueScopeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The one label the venue-bound pages put under their title.
    void selectedVenueLabel_data()
    {
        QTest::addColumn<int>("state"); // 0 chosen, 1 no venue, 2 loading, 3 failed
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("label");
        // `shown` is the label already on the page. A chosen venue replaces it, loading leaves it,
        // and both "no venue" and a failure clear it.
        QTest::newRow("the chosen venue") << 0 << QStringLiteral("Old") << QStringLiteral("Al Noor Palace");
        QTest::newRow("no venue") << 1 << QStringLiteral("Old") << QString();
        QTest::newRow("loading keeps what shows") << 2 << QStringLiteral("Old") << QStringLiteral("Old");
        QTest::newRow("failed") << 3 << QStringLiteral("Old") << QString();
    }
    void selectedVenueLabel()
    {
        using Selected = AsyncValue<std::optional<VenueSummary>>;
        QFETCH(int, state);
        QFETCH(QString, shown);
        QFETCH(QString, label);
        VenueSummary palace;
        palace.id = QStringLiteral("ven-1");
        palace.name = QStringLiteral("Al Noor Palace");
        const Selected selected = state == 0   ? Selected::data(palace)
                                  : state == 1 ? Selected::data(std::nullopt)
                                  : state == 2 ? Selected::loading()
                                               : Selected::error(NetworkFailure::instance());
        // The qualification is needed: inside this class the plain name finds the test slot, which
        // hides the function under test.
        QCOMPARE(velmora::selectedVenueLabel(selected, shown), label);
    }

    void init()
    {
        // Replaces all the fakes, so requests, failures and stored values from the row before are
        // gone.
        m_world = StateWorld();
        // The order matters to the tests below: ven-palace is first and therefore the one the
        // selection falls back to.
        m_world.venues->all = venues({QStringLiteral("ven-palace"), QStringLiteral("ven-gardens"),
                                      QStringLiteral("ven-seaside")});
        // The overrides point at the fakes of m_world, so a test can still change venues or
        // failures after this.
        m_container = std::make_unique<ProviderContainer>(m_world.overrides());
    }
    void cleanup()
    {
        // The subscriptions were handed out by the container, so they are released before it is
        // destroyed.
        m_subscriptions.clear();
        m_container.reset();
    }

    // No session, or a member of no organization: no venues, nothing selected, no request.
    void withoutAnOrganizationThereAreNoVenues_data()
    {
        QTest::addColumn<std::optional<AuthSession>>("session");
        QTest::newRow("signed out") << std::optional<AuthSession>();
        QTest::newRow("platform staff") << std::optional<AuthSession>(sessionOf(QStringLiteral("usr-staff"), std::nullopt));
    }
    void withoutAnOrganizationThereAreNoVenues()
    {
        QFETCH(std::optional<AuthSession>, session);
        // Set before anything is watched. The default session belongs to an organization, and
        // loading with it first could add a request to the count checked at the end.
        m_container->read(sessionForTest.notifier()).set(session);
        watch(selectedVenueProvider);
        QTRY_VERIFY(!m_container->read(venueOptionsProvider).isLoading());
        QCOMPARE(m_container->read(venueOptionsProvider).value(), QList<VenueSummary>());
        QCOMPARE(m_container->read(selectedVenueProvider).value(), std::nullopt);
        QCOMPARE(m_container->read(shownVenueIdProvider), std::nullopt);
        // The fake still holds three venues, so the empty list above comes from the missing
        // organization and not from an empty answer.
        QCOMPARE(m_world.venues->requests.size(), 0);
    }

    // Every page, 100 venues a page, in the server's order, up to 20 requests: a longer list
    // gives its first 2,000 venues (what was read is kept, nothing fails).
    void theOptionsAreEveryVenue_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("kept");
        // 150 venues are one full page of 100 and one of 50, so the second request is the last.
        QTest::newRow("two pages") << 150 << 2 << 150;
        // The limit is met exactly: the fake reports 20 pages and nothing is cut off.
        QTest::newRow("exactly twenty pages") << 2000 << 20 << 2000;
        // The fake reports 22 pages here; pages 21 and 22, with the last 150 venues, are not asked
        // for.
        QTest::newRow("past twenty pages") << 2150 << 20 << 2000;
    }
    void theOptionsAreEveryVenue()
    {
        QFETCH(int, count);
        QFETCH(int, requests);
        QFETCH(int, kept);
        QList<VenueSummary> many;
        for (int i = 0; i < count; ++i)
            many.append(venue(QStringLiteral("ven-%1").arg(i)));
        m_world.venues->all = many;
        // Comparing with the first `kept` venues checks the order as well as the number.
        QCOMPARE(loadedOptions(), many.first(kept));
        QList<PageRequest> asked;
        // Rebuilds the expected log in full, so a wrong page size, a repeated page or one request
        // too many fails the comparison.
        for (int page = 1; page <= requests; ++page)
            asked.append({page, 100});
        QCOMPARE(m_world.venues->requests, asked);
    }

    // The dashboard's venue list stands in for the request; a venues revision forgets it and the
    // venues are asked for again.
    void theCarriedListSparesARequest()
    {
        QCOMPARE(loadedOptions().size(), 3);
        // Three venues fit on one page, so the first load costs a single request.
        QCOMPARE(m_world.venues->requests.size(), 1);

        const QList<VenueSummary> carried = venues({QStringLiteral("ven-gardens")});
        // The carried list is shorter than the server's on purpose: one venue or three tells which
        // source the options came from.
        m_container->read(carriedVenuesProvider.notifier()).set(carried);
        QCOMPARE(loadedOptions(), carried);
        QCOMPARE(m_world.venues->requests.size(), 1);

        m_container->read(venuesRevisionProvider.notifier()).bump();
        QCOMPARE(m_container->read(carriedVenuesProvider), std::nullopt);
        // The second request in all: one for the first load, none for the carried list, one after
        // the bump.
        QTRY_COMPARE(m_world.venues->requests.size(), 2);
        QCOMPARE(loadedOptions().size(), 3);
    }

    void anotherOrganizationForgetsTheCarriedList()
    {
        watch(venueOptionsProvider);
        m_container->read(carriedVenuesProvider.notifier()).set(venues({QStringLiteral("ven-gardens")}));
        // The user stays the same and only the organization differs, so it is the change of
        // organization that drops the list.
        m_container->read(sessionForTest.notifier())
            .set(sessionOf(QStringLiteral("usr-sara"), QStringLiteral("org-other")));
        QCOMPARE(m_container->read(carriedVenuesProvider), std::nullopt);
        // The fake ignores the organization and answers with its three venues; a carried list
        // still in use would give one.
        QCOMPARE(loadedOptions().size(), 3);
    }

    // The stored venue when it is among the options, else the first option (the stored id is kept
    // until the member picks a venue), none without options.
    void theStoredSelectionAndItsFallback_data()
    {
        // A QVariant column lets a row hold a text, a number or nothing at all.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("selected"); // empty: none
        const QStringList three{QStringLiteral("ven-palace"), QStringLiteral("ven-gardens"), QStringLiteral("ven-seaside")};
        QTest::newRow("stored venue") << QVariant(QStringLiteral("ven-gardens")) << three << "ven-gardens";
        QTest::newRow("stored venue gone") << QVariant(QStringLiteral("ven-closed")) << three << "ven-palace";
        QTest::newRow("nothing stored") << QVariant() << three << "ven-palace";
        QTest::newRow("not a text") << QVariant(42) << three << "ven-palace";
        QTest::newRow("no venues") << QVariant(QStringLiteral("ven-gardens")) << QStringList() << "";
    }
    void theStoredSelectionAndItsFallback()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, options);
        QFETCH(QString, selected);
        // An invalid QVariant stands for "nothing stored", so the key is left out instead of being
        // written with an empty value.
        if (stored.isValid())
            m_world.preferences->setValue(selectedVenueStorageKey(), stored);
        m_world.venues->all = venues(options);
        // Built anew once the preferences and venues are in place, so the stored id is already
        // there when the selection is first read. Nothing is subscribed to the container from init
        // at this point.
        m_container = std::make_unique<ProviderContainer>(m_world.overrides());
        watch(selectedVenueProvider);
        QTRY_VERIFY(!m_container->read(selectedVenueProvider).isLoading());
        const std::optional<VenueSummary> chosen = m_container->read(selectedVenueProvider).value();
        // "No venue" is turned into an empty text to match the column, where empty means none.
        QCOMPARE(chosen ? chosen->id : QString(), selected);
        QCOMPARE(m_container->read(shownVenueIdProvider), selected.isEmpty() ? std::nullopt : std::optional(selected));
        // The fallback is not written back.
        QCOMPARE(m_world.preferences->value(selectedVenueStorageKey()), stored);
    }

    // A choice takes effect at once and is stored under its full key; it outlives a sign-out.
    void aChoiceIsStoredAndOutlivesSignOut()
    {
        watch(selectedVenueProvider);
        // The venues must have arrived first, or the choice below would be looked up among options
        // still loading.
        QTRY_VERIFY(m_container->read(selectedVenueProvider).hasValue());
        m_container->read(selectedVenueIdProvider.notifier()).select(QStringLiteral("ven-seaside"));
        // Compared without waiting: the options are loaded already, so a choice needs no request
        // and no step of the event loop.
        QCOMPARE(m_container->read(selectedVenueProvider).value()->id, QStringLiteral("ven-seaside"));
        // The key is spelled out here instead of taken from selectedVenueStorageKey(), so a
        // changed key, which would lose stored choices, fails the test.
        QCOMPARE(m_world.preferences->value(QStringLiteral("velmora_events.selected_venue")),
                 QVariant(QStringLiteral("ven-seaside")));

        m_container->read(sessionForTest.notifier()).set(std::nullopt);
        QCOMPARE(m_container->read(selectedVenueIdProvider), std::optional<QString>(QStringLiteral("ven-seaside")));
        // The stored id and the selected venue part ways here: the id stays, but with no options
        // there is no venue for it to match.
        QCOMPARE(m_container->read(selectedVenueProvider).value(), std::nullopt); // no venues now

        // A later run starts from the stored choice.
        ProviderContainer again(m_world.overrides());
        // The new container shares nothing with the first but the fakes of m_world, so the id can
        // only have come from the preferences.
        QCOMPARE(again.read(selectedVenueIdProvider), std::optional<QString>(QStringLiteral("ven-seaside")));
    }

    // While the options reload or after they failed, the selected venue passes the state on and
    // keeps the venue chosen before; the lists' venue id stays, so they do not reload.
    void aReloadOrAFailureKeepsTheVenueShownBefore()
    {
        QStringList ids;
        // Logs each change of the id, with "none" for no venue. fireImmediately adds the value at
        // the time of subscribing, so the log starts with the state before the venues arrive.
        m_subscriptions.push_back(m_container->listen(shownVenueIdProvider, [&ids](const std::optional<QString> &id) {
            ids.append(id.value_or(QStringLiteral("none")));
        }, {.fireImmediately = true}));
        QTRY_COMPARE(ids, (QStringList{"none", "ven-palace"}));

        // Set before the reload starts, so the request it sends is the one that fails.
        m_world.venues->failure = NetworkFailure::instance();
        m_container->invalidate(venueOptionsProvider);
        // Read before the event loop runs again, while the fake is still suspended; a wait here
        // would miss the reloading state and find the failure.
        const AsyncValue<std::optional<VenueSummary>> reloading = m_container->read(selectedVenueProvider);
        QVERIFY(reloading.isReloading());
        QCOMPARE(reloading.value()->id, QStringLiteral("ven-palace"));

        QTRY_VERIFY(m_container->read(selectedVenueProvider).hasError());
        const AsyncValue<std::optional<VenueSummary>> failed = m_container->read(selectedVenueProvider);
        QCOMPARE(failed.error()->kind(), FailureKind::network);
        QCOMPARE(failed.value()->id, QStringLiteral("ven-palace"));
        // Still two entries: neither the reload nor the failure reached the listener. A third
        // would mean that lists filtering by this id had been made to reload.
        QCOMPARE(ids, (QStringList{"none", "ven-palace"}));
    }

    void selectedVenueAmongPassesEachState_data()
    {
        QTest::addColumn<AsyncValue<QList<VenueSummary>>>("options");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("venue"); // empty: no value
        using Options = AsyncValue<QList<VenueSummary>>;
        // The tests below select ven-b, the second venue, so a wrong fall back to the first would
        // show up as ven-a.
        const Options two = Options::data(venues({QStringLiteral("ven-a"), QStringLiteral("ven-b")}));
        QTest::newRow("first load") << Options::loading() << true << false << "";
        QTest::newRow("loaded") << two << false << false << "ven-b";
        // Loading with a previous value is both loading and valued, which is how a reload differs
        // from the first load.
        QTest::newRow("reloading") << Options::loading().withPreviousValue(two) << true << false << "ven-b";
        QTest::newRow("failed") << Options::error(NetworkFailure::instance()) << false << true << "";
        QTest::newRow("failed after a value")
            << Options::error(NetworkFailure::instance()).withPreviousValue(two) << false << true << "ven-b";
    }
    void selectedVenueAmongPassesEachState()
    {
        QFETCH(AsyncValue<QList<VenueSummary>>, options);
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(QString, venue);
        // Called directly with a prepared state, so no container, session or request takes part.
        const auto selected = selectedVenueAmong(options, QStringLiteral("ven-b"));
        QCOMPARE(selected.isLoading(), loading);
        QCOMPARE(selected.hasError(), failed);
        // Checked apart from loading and error, because a value can accompany either: "failed
        // after a value" has both an error and ven-b.
        QCOMPARE(selected.hasValue(), !venue.isEmpty());
        if (!venue.isEmpty())
            QCOMPARE(selected.value()->id, venue);
    }

    // The finance venue goes back to all venues when the signed-in user changes, sign-out included;
    // a renewed session of the same user keeps it.
    void theFinanceVenueFollowsTheSignedInUser_data()
    {
        QTest::addColumn<std::optional<AuthSession>>("next");
        QTest::addColumn<bool>("kept");
        QTest::newRow("signed out") << std::optional<AuthSession>() << false;
        // The organization is the same as before, so only the different user can cause the reset.
        QTest::newRow("another user") << std::optional(sessionOf(QStringLiteral("usr-omar"), QStringLiteral("org-alnoor")))
                                      << false;
        // A session built separately with the same user id, as a renewed one would be; the choice
        // has to survive it.
        QTest::newRow("the same user again")
            << std::optional(sessionOf(QStringLiteral("usr-sara"), QStringLiteral("org-alnoor"))) << true;
    }
    void theFinanceVenueFollowsTheSignedInUser()
    {
        QFETCH(std::optional<AuthSession>, next);
        QFETCH(bool, kept);
        const std::optional<QString> palace(QStringLiteral("ven-palace"));
        // select() returns the choice now in force, and the next line checks that the provider
        // holds the same one.
        QCOMPARE(m_container->read(financeVenueProvider.notifier()).select(palace), palace);
        QCOMPARE(m_container->read(financeVenueProvider), palace);
        m_container->read(sessionForTest.notifier()).set(next);
        // std::nullopt stands for all venues. The reset shows on the first read after the session
        // changes, with no wait.
        QCOMPARE(m_container->read(financeVenueProvider), kept ? palace : std::nullopt);
    }

private:
    // Keeps a listener on the provider until cleanup, without waiting for a value and without
    // using the ones it gets.
    template <typename P>
    void watch(const P &provider)
    {
        m_subscriptions.push_back(m_container->listen(provider, [](const auto &) {}));
    }
    // Waits for the load to end, unlike watch(). Each call adds a subscription, so the options
    // stay watched between calls.
    QList<VenueSummary> loadedOptions() { return settledValue(*m_container, venueOptionsProvider, m_subscriptions); }

    StateWorld m_world;
    // Declared before the subscriptions, so that it is destroyed after them, the same order
    // cleanup keeps.
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

VELMORA_TEST_CLASS(VenueScopeTest)
#include "venue_scope_test.moc"

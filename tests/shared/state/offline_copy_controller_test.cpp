// The offline copy following the sign-in, on the demo backend with the program's own sign-in: the
// copy starts for the member who signs in (also for a session restored before anyone watched),
// is wiped at sign-out, and a return of the backend reloads the six lists' revisions once.

#include "features/accounts/providers/auth_providers.h"
#include "features/offline_copy/providers/offline_copy_providers.h"
#include "shared/state/first_page.h"
#include "shared/state/offline_copy_controller.h"
#include "shared/state/revision.h"
#include "support/app_world.h"
#include "support/network/settle.h"
#include "support/offline_copy_double.h"
#include "support/test_support.h"

#include <QElapsedTimer>

using namespace velmora;
using namespace velmora::test;

namespace {

const OfflineCopyOwner offlineDemoOwner{QStringLiteral("usr-demo-owner"), QStringLiteral("org-demo")};

bool offlineIsSignedIn(ProviderContainer &container)
{
    return container.read(authControllerProvider).is<SignedIn>();
}

} // namespace

class OfflineCopyControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppWorld>();
        m_copy = std::make_shared<OfflineCopyDouble>();
        m_container = std::make_unique<ProviderContainer>(m_app->overrides(
            {offlineCopyRepositoryProvider.overrideWithValue(std::shared_ptr<OfflineCopyRepository>(m_copy))}));
    }
    void cleanup()
    {
        m_watching.reset();
        m_container.reset();
        m_copy.reset();
        m_app.reset();
    }

    // Watched from the start (the root view): the restore ends signed in and the copy starts for
    // that member in that organization; a sign-out wipes it.
    void startsForTheMemberAndWipesAtSignOut()
    {
        QVERIFY(m_app->demo->signIn().isOk());
        watch();
        VELMORA_TRY_VERIFY(!m_copy->started.isEmpty());
        QVERIFY(offlineIsSignedIn(*m_container));
        QCOMPARE(m_copy->started.constLast(), offlineDemoOwner);
        QCOMPARE(m_copy->wipes, 0);

        QVERIFY(settle(m_container->read(authControllerProvider.notifier()).signOut()).ok());
        VELMORA_TRY_COMPARE(m_copy->wipes, 1);
        for (const OfflineCopyOwner &owner : std::as_const(m_copy->started))
            QCOMPARE(owner, offlineDemoOwner);
    }

    // A session restored before anything watched the copy is still followed: the listening hears
    // only later states, the turn after the controller is made catches this one.
    void aSessionRestoredBeforeIsFollowed()
    {
        QVERIFY(m_app->demo->signIn().isOk());
        const ProviderSubscription auth = m_container->listen(authControllerProvider, [](const AuthState &) {});
        VELMORA_TRY_VERIFY(offlineIsSignedIn(*m_container));
        QVERIFY(m_copy->started.isEmpty());
        watch();
        VELMORA_TRY_COMPARE(m_copy->started.size(), 1);
        QCOMPARE(m_copy->started.constFirst(), offlineDemoOwner);
    }

    // The start's first pass waits for the member's first page: what the start is given stays
    // open until the page says it is shown, or the member signs out; a page shown before the
    // start opens it at once. Each sign-in waits for its own first page.
    void firstPassWaitsForTheFirstPage_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("the page is shown") << "shown";
        QTest::newRow("signed out first") << "signed out";
        QTest::newRow("shown before the start") << "shown before";
    }
    void firstPassWaitsForTheFirstPage()
    {
        QFETCH(QString, ending);
        QVERIFY(m_app->demo->signIn().isOk());
        if (ending == "shown before") {
            const ProviderSubscription auth = m_container->listen(authControllerProvider, [](const AuthState &) {});
            VELMORA_TRY_VERIFY(offlineIsSignedIn(*m_container));
            m_container->read(firstPageShownProvider.notifier()).shown();
        }
        watch();
        VELMORA_TRY_COMPARE(m_copy->passesAfter.size(), 1);
        QVERIFY(m_copy->passesAfter.constFirst().has_value());
        const SharedFuture<Unit> first = *m_copy->passesAfter.constFirst();
        if (ending != "shown before") {
            QTest::qWait(50);
            QVERIFY(!first.isReady());
        }
        if (ending == "shown")
            m_container->read(firstPageShownProvider.notifier()).shown();
        if (ending != "signed out")
            QVERIFY(first.isReady());
        QVERIFY(settle(m_container->read(authControllerProvider.notifier()).signOut()).ok());
        QVERIFY(first.isReady());
        QVERIFY(!m_container->read(firstPageShownProvider));

        const auto signedIn = settle(m_container->read(authControllerProvider.notifier())
                                         .signIn({QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")}));
        QVERIFY(signedIn.ok());
        VELMORA_TRY_COMPARE(m_copy->passesAfter.size(), 2);
        QVERIFY(m_copy->passesAfter.constLast().has_value());
        const SharedFuture<Unit> second = *m_copy->passesAfter.constLast();
        QTest::qWait(50);
        QVERIFY(!second.isReady());
        m_container->read(firstPageShownProvider.notifier()).shown();
        QVERIFY(second.isReady());
    }

    // A first page that never tells holds the first pass back no longer than the bound (10 s in
    // the program, a fraction of a second here): the pass opens by itself once it has passed.
    void firstPassOpensAfterTheBoundWithoutThePage()
    {
        QCOMPARE(m_container->read(offlineFirstPassLatestProvider),
                 std::chrono::milliseconds(OfflineCopyController::firstPassLatest));
        QCOMPARE(OfflineCopyController::firstPassLatest, std::chrono::seconds(10));
        m_container = std::make_unique<ProviderContainer>(m_app->overrides(
            {offlineCopyRepositoryProvider.overrideWithValue(std::shared_ptr<OfflineCopyRepository>(m_copy)),
             offlineFirstPassLatestProvider.overrideWithValue(std::chrono::milliseconds(400))}));
        QVERIFY(m_app->demo->signIn().isOk());
        QElapsedTimer waited;
        waited.start();
        watch();
        VELMORA_TRY_COMPARE(m_copy->passesAfter.size(), 1);
        QVERIFY(m_copy->passesAfter.constFirst().has_value());
        const SharedFuture<Unit> first = *m_copy->passesAfter.constFirst();
        QTest::qWait(100);
        QVERIFY(!first.isReady());
        VELMORA_TRY_VERIFY(first.isReady());
        QVERIFY2(waited.elapsed() >= 350, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!m_container->read(firstPageShownProvider));
    }

    // Nobody signed in at start: restoring, then signed out, wipes (the copy of whoever used the
    // computer before goes) and starts nothing.
    void signedOutAtStartWipesAndStartsNothing()
    {
        watch();
        VELMORA_TRY_VERIFY(m_container->read(authControllerProvider).is<SignedOut>());
        VELMORA_TRY_VERIFY(m_copy->wipes >= 1);
        QVERIFY(m_copy->started.isEmpty());
    }

    // The state follows the copy's; a return bumps the six lists' revisions once each, not the
    // booking links'.
    void followsTheStateAndReloadsOnReturn()
    {
        watch();
        QCOMPARE(m_container->read(offlineCopyProvider), OfflineCopyState{});
        const QDateTime saved(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC);
        m_copy->set(OfflineCopyState{true, saved});
        QCOMPARE(m_container->read(offlineCopyProvider), (OfflineCopyState{true, saved}));

        const QList<const NotifierProvider<Revision> *> bumped{
            &bookingsRevisionProvider, &operationsRevisionProvider, &expensesRevisionProvider,
            &venuesRevisionProvider,   &payrollRevisionProvider,    &requestsRevisionProvider};
        QList<int> before;
        for (const NotifierProvider<Revision> *counter : bumped)
            before << m_container->read(*counter);
        const int links = m_container->read(bookingLinksRevisionProvider);

        // Coming back online moves the state; only the return reloads.
        m_copy->set(OfflineCopyState{false, saved});
        QCOMPARE(m_container->read(offlineCopyProvider), (OfflineCopyState{false, saved}));
        for (int i = 0; i < bumped.size(); ++i)
            QCOMPARE(m_container->read(*bumped[i]), before[i]);
        m_copy->comeBack();
        for (int i = 0; i < bumped.size(); ++i)
            QCOMPARE(m_container->read(*bumped[i]), before[i] + 1);
        QCOMPARE(m_container->read(bookingLinksRevisionProvider), links);

    }

private:
    void watch()
    {
        m_watching = std::make_unique<ProviderSubscription>(
            m_container->listen(offlineCopyProvider, [](const OfflineCopyState &) {}));
    }

    std::unique_ptr<AppWorld> m_app;
    std::shared_ptr<OfflineCopyDouble> m_copy;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<ProviderSubscription> m_watching;
};

VELMORA_TEST_CLASS(OfflineCopyControllerTest)
#include "offline_copy_controller_test.moc"

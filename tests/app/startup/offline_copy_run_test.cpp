// The offline copy in the running program on the demo backend: it starts for the member who signs
// in, answers the pages while the backend is unplugged (the banner says since when), goes when the
// backend is back (the page reads again), and is deleted at sign-out.

#include "program_run.h"

#include "demo_backend/demo_backend.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/expenses/presentation/expenses_page.h"
#include "features/expenses/presentation/widgets/expense_views.h"
#include "features/calendar/presentation/calendar_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/calendar/presentation/month_view.h"
#include "features/payments/presentation/payments_page.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/widgets/async_views.h"
#include "features/offline_copy/presentation/offline_banner.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/paged_sliver_list.h"
#include "shared/state/offline_copy_controller.h"
#include "shared/state/shell_counts.h"
#include "shell/shell_pages.h"

#include <QFile>
#include <QJsonObject>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString offlineVaultPath = QStringLiteral("/offline/velmora_events.vault");

bool offlineSignIn(Run &run, const QString &email, const QString &password)
{
    auto signedIn = settle(run.container().read(authControllerProvider.notifier()).signIn({email, password}));
    return signedIn.ok() && *signedIn.value == nullptr;
}

ExpensesPage *offlineExpensesPage(Run &run)
{
    run.app()->router().go(QStringLiteral("/expenses"));
    if (!run.waitFor(QStringLiteral("/expenses")))
        return nullptr;
    return qobject_cast<ExpensesPage *>(run.page());
}

// What the expenses list shows once all the rows of what arrived are built (loading until then).
PagedListView::Shown offlineShown(ExpensesPage *page)
{
    return page->list()->isAppending() ? PagedListView::Shown::loading : page->list()->shown();
}

// What the expenses, received payments and calendar pages show of the demo member's data: the
// number of expenses and their total, the month's payments and their totals line, and the
// number of calendar entries this month.
struct OfflineFigures {
    int expenses = -1;
    QString expenseTotal;
    PagedListView::Shown payments = PagedListView::Shown::loading;
    int paymentCount = -1;
    QString paymentTotals;
    int calendarEntries = -1;
};

std::optional<OfflineFigures> offlineFiguresOf(Run &run)
{
    OfflineFigures figures;
    ExpensesPage *expenses = offlineExpensesPage(run);
    if (!expenses || !QTest::qWaitFor([&] { return offlineShown(expenses) == PagedListView::Shown::items; },
                                      patience(5000)))
        return std::nullopt;
    if (!QTest::qWaitFor([&] { return !expenses->totalsCard()->totalTile()->valueText()->text().isEmpty(); },
                         patience(5000)))
        return std::nullopt;
    figures.expenses = expenses->list()->itemCount();
    figures.expenseTotal = expenses->totalsCard()->totalTile()->valueText()->text();

    run.app()->router().go(QStringLiteral("/payments?tab=received"));
    if (!run.waitFor(QStringLiteral("/payments?tab=received")))
        return std::nullopt;
    auto *payments = qobject_cast<PaymentsPage *>(run.page());
    if (!payments || !QTest::qWaitFor([&] {
            const PagedListView::Shown shown = payments->ledgerList()->shown();
            return (shown == PagedListView::Shown::items && !payments->ledgerList()->isAppending())
                || shown == PagedListView::Shown::empty;
        }, patience(5000)))
        return std::nullopt;
    figures.payments = payments->ledgerList()->shown();
    figures.paymentCount = payments->ledgerList()->itemCount();
    figures.paymentTotals = payments->totalsLine()->text();

    run.app()->router().go(QStringLiteral("/calendar"));
    if (!run.waitFor(QStringLiteral("/calendar")))
        return std::nullopt;
    auto *calendar = qobject_cast<CalendarPage *>(run.page());
    if (!calendar || !QTest::qWaitFor([&] { return calendar->entriesView()->shown() == AsyncView::Shown::content; },
                                      patience(5000)))
        return std::nullopt;
    figures.calendarEntries = 0;
    for (int cell = 0; cell < MonthView::cells; ++cell)
        figures.calendarEntries += int(calendar->monthView()->entriesOf(cell).size());
    return figures;
}

} // namespace

class OfflineCopyRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppMotion::setEnabled(false); }
    void cleanup() { AppMotion::setEnabled(true); }

    void followsTheSessionThroughAnOutage()
    {
        Machine machine;
        machine.offlineReturns = OfflineReturn::Options{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
        const QString vault = machine.dataFolder->path() + offlineVaultPath;
        Run run;
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(run.start(machine));
        QVERIFY(run.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
        QVERIFY(offlineSignIn(run, QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")));
        QVERIFY(run.waitFor(QStringLiteral("/dashboard")));

        // The copy starts for the member: one snapshot, saved in the vault.
        VELMORA_TRY_VERIFY(run.container().read(offlineCopyProvider).savedAt.has_value());
        QCOMPARE(machine.backend->count("GET", QStringLiteral("/offline/snapshot")), 1);
        VELMORA_TRY_VERIFY(QFile::exists(vault));

        ExpensesPage *online = offlineExpensesPage(run);
        QVERIFY(online);
        VELMORA_TRY_COMPARE(offlineShown(online), PagedListView::Shown::items);
        const int expenses = online->list()->itemCount();
        QVERIFY(expenses > 0);

        // Unplugged: the page is answered from the copy, under the banner with the saved time.
        machine.backend->failNext("*", QStringLiteral("*"), demo::DemoFault::connectionLost(), -1);
        run.app()->router().go(QStringLiteral("/payments"));
        QVERIFY(run.waitFor(QStringLiteral("/payments")));
        ExpensesPage *offline = offlineExpensesPage(run);
        QVERIFY(offline);
        VELMORA_TRY_COMPARE(offlineShown(offline), PagedListView::Shown::items);
        QCOMPARE(offline->list()->itemCount(), expenses);
        // Held across event loops: the frame goes with the signed-in area at sign-out.
        const QPointer<OfflineBannerFrame> frame = run.app()->findChild<OfflineBannerFrame *>();
        QVERIFY(frame);
        VELMORA_TRY_VERIFY(frame->banner()->isVisible());
        QVERIFY(run.container().read(offlineCopyProvider).offline);
        QVERIFY(frame->bannerText()->text().startsWith(QStringLiteral("You’re offline: showing what was saved ")));
        QVERIFY(!writePicture(run.picture(), QStringLiteral("offline"), QStringLiteral("expenses_offline_en")).isEmpty());

        // Plugged back: the next answer from the backend ends the banner, and the page reads again
        // from the server, then stays (the return is announced once).
        machine.backend->clearFaults();
        const int listed = machine.backend->count("GET", QStringLiteral("/expenses"));
        run.container().invalidate(pendingRequestsProvider);
        VELMORA_TRY_VERIFY(!frame->banner()->isVisible());
        VELMORA_TRY_VERIFY(machine.backend->count("GET", QStringLiteral("/expenses")) > listed);
        VELMORA_TRY_COMPARE(offlineShown(offline), PagedListView::Shown::items);
        QCOMPARE(offline->list()->itemCount(), expenses);
        const int reloaded = machine.backend->count("GET", QStringLiteral("/expenses"));
        QTest::qWait(200);
        QCOMPARE(machine.backend->count("GET", QStringLiteral("/expenses")), reloaded);

        // Signed out: no copy, no vault, online without a saved time.
        QVERIFY(settle(run.container().read(authControllerProvider.notifier()).signOut()).ok());
        QVERIFY(run.waitFor(QStringLiteral("/login")));
        VELMORA_TRY_VERIFY(!QFile::exists(vault));
        QCOMPARE(run.container().read(offlineCopyProvider), OfflineCopyState{});
    }

    // The snapshot is asked only once the dashboard the member lands on shows its answer, or its
    // failure: the page's reads are not queued behind the whole organization's data. It still
    // comes, and the copy is saved.
    void snapshotWaitsForTheFirstPage_data()
    {
        QTest::addColumn<bool>("dashboardFails");
        QTest::newRow("the dashboard answers") << false;
        QTest::newRow("the dashboard fails") << true;
    }
    void snapshotWaitsForTheFirstPage()
    {
        QFETCH(bool, dashboardFails);
        Machine machine;
        Run run;
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(run.start(machine));
        QVERIFY(run.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
        if (dashboardFails)
            machine.backend->failNext("GET", QStringLiteral("/dashboard"),
                                      demo::DemoFault::status(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("No.")), -1);
        // What the window showed when the snapshot was asked.
        std::optional<QString> shownAtSnapshot;
        machine.backend->screen([&run, &shownAtSnapshot](const demo::DemoRequest &request) -> std::optional<demo::DemoReply> {
            if (request.path != QStringLiteral("/offline/snapshot") || shownAtSnapshot)
                return std::nullopt;
            auto *dashboard = qobject_cast<DashboardPage *>(run.page());
            shownAtSnapshot = !dashboard ? QStringLiteral("another page")
                              : dashboard->loadingView() ? QStringLiteral("loading")
                              : dashboard->errorView()   ? QStringLiteral("failure")
                                                         : QStringLiteral("dashboard");
            return std::nullopt;
        });
        QVERIFY(offlineSignIn(run, QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")));
        QVERIFY(run.waitFor(QStringLiteral("/dashboard")));

        VELMORA_TRY_VERIFY(run.container().read(offlineCopyProvider).savedAt.has_value());
        QCOMPARE(machine.backend->count("GET", QStringLiteral("/offline/snapshot")), 1);
        QCOMPARE(shownAtSnapshot, std::optional<QString>(dashboardFails ? "failure" : "dashboard"));
        QVERIFY(machine.backend->count("GET", QStringLiteral("/dashboard")) >= 1);
    }

    // Pages never opened online, with the demo unplugged right after the member's snapshot came:
    // the expenses, received payments and calendar pages show the copy's figures, the same as
    // online once the demo is back.
    void pagesNeverOpenedAnswerFromTheSnapshot()
    {
        Machine machine;
        Run run;
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(run.start(machine));
        QVERIFY(run.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
        QVERIFY(offlineSignIn(run, QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")));
        QVERIFY(run.waitFor(QStringLiteral("/dashboard")));
        VELMORA_TRY_VERIFY(run.container().read(offlineCopyProvider).savedAt.has_value());
        const int expensesAsked = machine.backend->count("GET", QStringLiteral("/expenses"));

        machine.backend->failNext("*", QStringLiteral("*"), demo::DemoFault::connectionLost(), -1);
        const std::optional<OfflineFigures> offline = offlineFiguresOf(run);
        QVERIFY(offline);
        QVERIFY(run.container().read(offlineCopyProvider).offline);
        QVERIFY(offline->expenses > 0);
        QVERIFY(offline->calendarEntries > 0);

        machine.backend->clearFaults();
        const std::optional<OfflineFigures> online = offlineFiguresOf(run);
        QVERIFY(online);
        QVERIFY(!run.container().read(offlineCopyProvider).offline);
        QVERIFY(machine.backend->count("GET", QStringLiteral("/expenses")) > expensesAsked + 1);
        QCOMPARE(offline->expenses, online->expenses);
        QCOMPARE(offline->expenseTotal, online->expenseTotal);
        QCOMPARE(offline->payments, online->payments);
        QCOMPARE(offline->paymentCount, online->paymentCount);
        QCOMPARE(offline->paymentTotals, online->paymentTotals);
        QCOMPARE(offline->calendarEntries, online->calendarEntries);
    }
};

VELMORA_TEST_CLASS(OfflineCopyRunTest)
#include "offline_copy_run_test.moc"

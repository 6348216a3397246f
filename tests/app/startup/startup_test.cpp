#include "program_run.h"
#include "support/storage/switchable_secure_storage.h"

#include "app/links/screen_protection.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "shell/shell_pages.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/accounts/presentation/login_page.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "platform/async/fire_and_forget.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_overlay.h"
#include "kit/language/locale_controller.h"
#include "app/velmora_events_app.h"
#include "demo_backend/demo_backend.h"
#include "platform/engine/engine_client.h"
#include "platform/engine/messenger_state.h"
#include "platform/engine/method_channel.h"
#include "platform/routing/router_view.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>

using namespace velmora;
using namespace velmora::test;

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    // The program's start on the demo backend: the splash while the session is restored (the
    // place the router starts at kept as "from"), then the sign-in page with that return target.
    void startShowsTheSplashThenSignIn()
    {
        Machine machine(std::chrono::milliseconds(300));
        Run run;
        QStringList failures;
        const BackgroundErrorHandler before = setBackgroundErrorHandler(
            [&failures](const QString &what, std::exception_ptr) { failures.append(what); });
        const auto restore = qScopeGuard([&before] { setBackgroundErrorHandler(before); });
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(run.start(machine));
        QVERIFY(run.app());
        QCOMPARE(run.app()->windowTitle(), QStringLiteral("Velmora Events"));
        QCOMPARE(run.location(), QStringLiteral("/?from=%2Fdashboard"));
        // The splash itself, built on the first try (not the not-found page put up after a failure).
        QVERIFY(qobject_cast<SplashPage *>(run.page()));
        QCOMPARE(failures, QStringList());
        QVERIFY(run.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
        QCOMPARE(failures, QStringList());
        auto *login = qobject_cast<LoginPage *>(run.page());
        QVERIFY(login);
        QVERIFY(login->isVisible());
        QVERIFY(!velmora::test::writePicture(run.picture(), QStringLiteral("startup"),
                                             QStringLiteral("sign_in_en"))
                     .isEmpty());
    }

    // A keyring that cannot be read at start: the splash says so, with "Try again" and "Sign out"
    // (views it makes only then); trying again once the keyring opens goes on to sign-in.
    void aFailedRestoreShowsItsFailureOnTheSplash()
    {
        Machine machine;
        auto keyring = std::make_shared<velmora::test::SwitchableSecureStorage>();
        keyring->failReads = true;
        machine.keyring = keyring;
        Run run;
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(run.start(machine));
        auto *splash = qobject_cast<SplashPage *>(run.page());
        QVERIFY(splash);
        VELMORA_TRY_VERIFY(splash->showsFailure());
        QVERIFY(splash->failureView()->isVisible());
        QCOMPARE(splash->failureView()->titleText()->text(), QStringLiteral("Couldn’t restore your session"));
        QCOMPARE(splash->failureView()->actionButton()->label(), QStringLiteral("Try again"));
        QCOMPARE(splash->signOutButton()->label(), QStringLiteral("Sign out"));
        QCOMPARE(run.location(), QStringLiteral("/?from=%2Fdashboard"));
        QVERIFY(!velmora::test::writePicture(run.picture(), QStringLiteral("startup"),
                                             QStringLiteral("restore_failed_en"))
                     .isEmpty());

        keyring->failReads = false;
        QTest::mouseClick(splash->failureView()->actionButton(), Qt::LeftButton);
        QVERIFY(run.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
    }

    // The screen-protection request goes over the window channel, once, before the root view.
    void protectionIsRequestedOverTheWindowChannel()
    {
        Machine machine;
        Run run;
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(run.start(machine));
        QCOMPARE(int(run.host.calls.size()), 1);
        QCOMPARE(run.host.calls[0].method, std::string("setCaptureProtection"));
        QVERIFY(run.host.calls[0].arguments == engine::EncodableValue(true));
    }

    // No handler on the other side (another host), or one that does not know the method: start-up
    // goes on. Any other error ends it, with its reason, before a view is shown.
    void windowChannelAnswers_data()
    {
        QTest::addColumn<int>("answer"); // 0 no handler, 1 not implemented, 2 error
        QTest::addColumn<bool>("starts");
        QTest::newRow("no handler") << 0 << true;
        QTest::newRow("not implemented") << 1 << true;
        QTest::newRow("error") << 2 << false;
    }
    void windowChannelAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, starts);
        Machine machine;
        Run run;
        if (answer == 1)
            run.host.handleWindowChannel(engine::MethodAnswer::notImplemented());
        if (answer == 2)
            run.host.handleWindowChannel(engine::MethodAnswer::error("AFFINITY_FAILED", "SetWindowDisplayAffinity failed"));
        QCOMPARE(run.start(machine), starts);
        QCOMPARE(run.failed, !starts);
        QCOMPARE(bool(run.host.root), starts);
        if (!starts)
            QVERIFY(run.failure.contains(QStringLiteral("AFFINITY_FAILED")));
    }

    void configurationProblemEndsStartUp_data()
    {
        QTest::addColumn<QString>("apiBaseUrl");
        QTest::addColumn<QString>("reason");
        QTest::newRow("http") << "http://api.velmora.test/v1" << "API_BASE_URL must use https.";
        QTest::newRow("empty") << "" << "Set API_BASE_URL, or USE_MOCK_BACKEND=true for the demo data.";
        QTest::newRow("no host") << "https:///v1" << "Set API_BASE_URL, or USE_MOCK_BACKEND=true for the demo data.";
    }
    void configurationProblemEndsStartUp()
    {
        QFETCH(QString, apiBaseUrl);
        QFETCH(QString, reason);
        AppConfig config = demoConfig();
        config.apiBaseUrl = apiBaseUrl;
        config.useMockBackend = false;
        Machine machine;
        Run run;
        run.host.handleWindowChannel(engine::MethodAnswer::success());
        QVERIFY(!run.start(machine, config));
        QCOMPARE(run.failure, reason);
        // Nothing after the check ran: no protection request, no view.
        QCOMPARE(int(run.host.calls.size()), 0);
        QVERIFY(!run.host.root);
    }

    // Switching the language at run time flips the direction and re-applies the page's texts in
    // place; the choice is stored.
    void languageSwitchFlipsDirection()
    {
        Machine machine;
        Run run;
        QVERIFY(run.start(machine));
        QVERIFY(run.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
        QWidget *page = run.page();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        auto *layout = page->findChild<AuthLayout *>();
        QVERIFY(layout);
        QCOMPARE(layout->titleText()->text(), QStringLiteral("Welcome back"));

        run.container().read(localeProvider.notifier()).select(QLocale(QStringLiteral("ar")));
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(run.app()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(run.page(), page); // the same page, not rebuilt
        QCOMPARE(layout->titleText()->text(), QStringLiteral("مرحبًا بعودتك"));
        QCOMPARE(machine.preferences->string(demoConfig().storageKeys.locale()),
                 std::optional<QString>(QStringLiteral("ar")));
        QVERIFY(!velmora::test::writePicture(run.picture(), QStringLiteral("startup"),
                                             QStringLiteral("sign_in_ar"))
                     .isEmpty());

        run.container().read(localeProvider.notifier()).select(QLocale(QStringLiteral("en")));
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    // A stored session takes the member home, through the splash, without the sign-in page. Also:
    // an overlay open on a page closes when a redirect moves the member away (here: the session
    // ends), instead of staying over the sign-in page.
    void storedSessionGoesHomeAndOverlaysLeaveWithTheirPage()
    {
        Machine machine;
        {
            Run first;
            QVERIFY(first.start(machine));
            QVERIFY(first.waitFor(QStringLiteral("/login?from=%2Fdashboard")));
            auto signIn = settle(first.container().read(authControllerProvider.notifier()).signIn(
                {QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")}));
            QVERIFY(signIn.ok());
            QVERIFY(*signIn.value == nullptr);
            QVERIFY(first.waitFor(QStringLiteral("/dashboard")));
        }

        Run second;
        QVERIFY(second.start(machine));
        QVERIFY(second.waitFor(QStringLiteral("/dashboard")));
        QWidget *dashboard = second.page();
        QVERIFY(qobject_cast<DashboardPage *>(dashboard));

        auto *content = new QLabel(QStringLiteral("sheet"));
        AppOverlayRoute *opened = openAppOverlay(dashboard, content, AppOverlayKind::sheet);
        const QPointer<AppOverlayRoute> sheet(opened);
        QVERIFY(sheet->isOpen());
        // A menu of the signed-in frame (the account menu) goes with the frame.
        QWidget *frame = second.app()->routerView()->currentShell();
        QVERIFY(frame);
        const QPointer<AppOverlayRoute> menu(
            openAppOverlay(frame, new QLabel(QStringLiteral("menu")), AppOverlayKind::popup, frame));
        QVERIFY(menu->isOpen());

        // The server ends the session: the router follows to the sign-in page.
        auto signOut = settle(second.container().read(authControllerProvider.notifier()).signOut());
        QVERIFY(signOut.ok());
        QVERIFY(second.waitFor(QStringLiteral("/login")));
        QVERIFY(QTest::qWaitFor([&] { return !sheet || !sheet->isOpen(); }, test::patience(10000)));
        QVERIFY(QTest::qWaitFor([&] { return !menu || !menu->isOpen(); }, test::patience(10000)));
    }
};

VELMORA_TEST_CLASS(StartupTest)
#include "startup_test.moc"

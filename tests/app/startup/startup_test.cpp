#include "app/app_start.h"
#include "support/network/settle.h"
#include "support/storage/switchable_secure_storage.h"
#include "support/test_support.h"

#include "app/links/screen_protection.h"
#include "app/router/placeholder_page.h"
#include "app/shell/shell_pages.h"
#include "app/velmora_events_app.h"
#include "auth/presentation/auth_providers.h"
#include "features/authentication/presentation/login_page.h"
#include "features/authentication/presentation/widgets/auth_layout.h"
#include "demo_backend/demo_backend.h"
#include "platform/engine/engine_client.h"
#include "platform/engine/messenger_state.h"
#include "platform/engine/method_channel.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router_view.h"
#include "ui/design_system/app_message_view.h"
#include "ui/design_system/app_text.h"
#include "ui/design_system/app_overlay.h"
#include "ui/l10n/locale_controller.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>

using namespace velmora;
using velmora::test::settle;

namespace {

// What the engine hands the module: a messenger whose platform side the test answers (or leaves
// without a handler), and the root view it is given.
class TestHost final : public engine::AppHost {
public:
    TestHost()
        : m_core([this](engine::MessengerCore::Task task) {
              QMetaObject::invokeMethod(&m_context, std::move(task), Qt::QueuedConnection);
          }),
          m_handle(engine::createMessengerHandle(&m_core)), m_platform(m_handle)
    {
    }
    ~TestHost() override
    {
        delete root;
        engine::detachMessengerHandle(m_handle);
    }

    const std::vector<std::string> &arguments() const override { return m_arguments; }
    engine::BinaryMessenger *messenger() override { return &m_core.appMessenger(); }
    void runApp(QWidget *view) override
    {
        root = view;
        view->resize(1200, 800);
        view->show();
    }

    // The runner's side of the window channel: answers every call with `answer`.
    void handleWindowChannel(engine::MethodAnswer answer)
    {
        m_window = std::make_unique<engine::MethodChannel>(&m_platform, "velmora/window");
        m_window->setMethodCallHandler(
            [this, answer](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
                calls.push_back(call);
                if (answer.kind == engine::MethodAnswer::Kind::Success)
                    result->success(answer.value);
                else if (answer.kind == engine::MethodAnswer::Kind::Error)
                    result->error(answer.errorCode, answer.errorMessage);
                else
                    result->notImplemented();
            });
    }

    QPointer<QWidget> root;
    std::vector<engine::MethodCall> calls;

private:
    QObject m_context;
    engine::MessengerCore m_core;
    VelmoraMessengerRef m_handle;
    engine::EngineMessenger m_platform;
    std::unique_ptr<engine::MethodChannel> m_window;
    std::vector<std::string> m_arguments;
};

AppConfig demoConfig()
{
    AppConfig config = AppConfig::compiled();
    config.apiBaseUrl = QStringLiteral("https://demo.velmora.test/functions/v1/velmora");
    return config;
}

struct Machine {
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    std::shared_ptr<InMemorySecureStorage> secureStorage = std::make_shared<InMemorySecureStorage>();
    // In place of `secureStorage` when set.
    std::shared_ptr<SecureStorage> keyring;
    std::shared_ptr<demo::DemoBackend> backend;

    explicit Machine(std::chrono::milliseconds latency = std::chrono::milliseconds(0))
        : backend(std::make_shared<demo::DemoBackend>(demo::DemoBackend::Options{.latency = latency}))
    {
    }

    StartupPlatform platform() const
    {
        StartupPlatform platform;
        const std::shared_ptr<Preferences> prefs = preferences;
        // The std::function holding this lambda is kept by its owner until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        platform.openPreferences = [prefs]() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return prefs; };
        platform.packageInfo = []() -> QCoro::Task<PackageInfo> {
            co_return PackageInfo{QStringLiteral("1.0.0"), QStringLiteral("1")};
        };
        platform.secureStorage = keyring ? keyring : secureStorage;
        platform.transport = backend;
        return platform;
    }
};

// One run of the program's start, ended (root view, then the application root) by the test.
struct Run {
    TestHost host;
    AppRoot *root = nullptr;
    QString failure;
    bool failed = false;

    ~Run()
    {
        delete host.root;
        delete root;
    }

    bool start(const Machine &machine, AppConfig config = demoConfig())
    {
        auto settled = settle(launchApp(&host, std::move(config), machine.platform(), [this](const QString &reason) {
            failed = true;
            failure = reason;
        }));
        if (settled.ok())
            root = *settled.value;
        return root != nullptr;
    }

    VelmoraEventsApp *app() const { return qobject_cast<VelmoraEventsApp *>(host.root.data()); }
    QString location() const { return app()->router().state().location(); }
    // The picture of the window once the page's fade has ended and its layouts have run.
    QImage picture() const
    {
        app()->routerView()->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return app()->grab().toImage();
    }
    QWidget *page() const { return app()->routerView()->currentPage(); }
    ProviderContainer &container() const { return root->container(); }

    bool waitFor(const QString &location, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return this->location() == location; }, test::patience(ms));
    }
};

} // namespace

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
        QVERIFY(qobject_cast<PlaceholderPage *>(dashboard));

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
        QVERIFY(QTest::qWaitFor([&] { return !sheet || !sheet->isOpen(); }, test::patience(2000)));
        QVERIFY(QTest::qWaitFor([&] { return !menu || !menu->isOpen(); }, test::patience(2000)));
    }
};

VELMORA_TEST_CLASS(StartupTest)
#include "startup_test.moc"

#pragma once

// The program's start as the runner makes it, for tests that drive the whole program: the engine's
// host (a messenger whose platform side the test answers, and the root view), the machine it runs
// on (preferences, secure storage and the demo backend as the transport) and one run of
// `launchApp`, with its router, current page and window picture.

#include "app/app_start.h"
#include "support/network/settle.h"
#include "support/shared_demo_seeds.h"
#include "support/test_support.h"

#include "app/velmora_events_app.h"
#include "demo_backend/demo_backend.h"
#include "platform/engine/engine_client.h"
#include "platform/engine/messenger_state.h"
#include "platform/engine/method_channel.h"
#include "platform/routing/router_view.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace velmora::test {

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

inline AppConfig demoConfig()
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
    // The application-data folder (the offline copy's vault).
    std::shared_ptr<QTemporaryDir> dataFolder = std::make_shared<QTemporaryDir>();
    // How returns of the backend are damped (the program's own unless a test sets them).
    OfflineReturn::Options offlineReturns;

    explicit Machine(std::chrono::milliseconds latency = std::chrono::milliseconds(0))
        : backend(std::make_shared<demo::DemoBackend>(withSharedSeeds(demo::DemoBackend::Options{.latency = latency})))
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
        platform.dataFolder = [folder = dataFolder] { return folder->path(); };
        platform.offlineReturns = offlineReturns;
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

} // namespace velmora::test

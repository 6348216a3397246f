/*
 * Composes the program over a test machine and hands out its override rows. The constructor puts
 * the stored language and the transport in place first, runs `composeObjects` to its end through
 * `settle`, then builds `net` and, on a demo backend, `demo` from the result. `overrides` can be
 * called again for each container: its closures hold copies of the world's shared pointers, so
 * what different containers record lands in the same lists.
 */
#include "support/app_world.h"

#include "demo_backend/demo_features.h"
#include "kit/browser/link_service.h"
#include "kit/di/kit_providers.h"
#include "kit/media/transport_images.h"
#include "support/network/settle.h"
#include "support/shared_demo_seeds.h"

#include <algorithm>

namespace velmora::test {
namespace {

QCoro::Task<PackageInfo> testPackage()
{
    co_return PackageInfo{QStringLiteral("1.0.6"), QStringLiteral("57")};
}

} // namespace

AppConfig AppWorld::testConfig()
{
    AppConfig config = AppConfig::compiled();
    const BaseOptions options = TestPipeline::testOptions();
    config.apiBaseUrl = options.baseUrl;
    return config;
}

AppWorld::AppWorld(const QString &language, std::shared_ptr<HttpTransport> transport, std::optional<AppConfig> config,
                   bool keepsOfflineCopy)
{
    // The configuration is settled first because the key the language is stored under comes from
    // it.
    if (!config)
        config = testConfig();
    preferences->setValue(config->storageKeys.locale(), language);
    if (!transport)
        transport = std::make_shared<demo::DemoBackend>(withSharedSeeds());
    // Null for a transport of another kind. Then no image resolver is set, `demo` stays null and
    // `requests` counts on `net->transport`.
    auto backend = std::dynamic_pointer_cast<demo::DemoBackend>(transport);

    StartupPlatform platform;
    const std::shared_ptr<Preferences> stored = preferences;
    // The std::function holding this lambda is kept by `platform` until the task ends.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
    platform.openPreferences = [stored]() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return stored; };
    platform.packageInfo = testPackage;
    platform.secureStorage = secureStorage;
    platform.transport = transport;
    platform.keepsOfflineCopy = keepsOfflineCopy;
    platform.dataFolder = [folder = dataFolder] { return folder->path(); };
    platform.offlineReturns = OfflineReturn::Options{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    if (backend)
        platform.images = std::make_shared<TransportImageResolver>(backend, demo::demoMediaHost());
    auto composed = settle(composeObjects(*config, platform));
    // `qFatal` ends the process, so the value taken below is present.
    if (!composed.ok())
        qFatal("The test composition could not be made.");
    made = std::move(*composed.value);
    // `overrides` reads `made`, so it can run only after the composition has been moved in.
    made.overrides = overrides();

    net = std::make_shared<TestPipeline>(made.pipeline, made.tokens, secureStorage);
    if (backend)
        demo = std::make_unique<Demo>(backend, net);
}

std::vector<Override> AppWorld::overrides(std::vector<Override> more) const
{
    ProgramServices services;
    auto places = visited;
    services.accountNavigator = [places](Ref) -> AccountNavigator {
        return [places](const QString &location) { places->append(location); };
    };
    services.publicPageOpener = [pages = publicPages](const QObject *, const QString &location) {
        pages->append(location);
    };
    std::vector<Override> rows = bindingRows(made, services);
    auto opens = opened;
    // The closure reads the flag at each call, so a test can change `*linksOpen` after its
    // container is made.
    auto open = linksOpen;
    rows.push_back(linkServiceProvider.overrideWithValue(std::shared_ptr<const LinkService>(
        std::make_shared<UrlLauncherLinkService>([opens, open](const QUrl &url, LaunchMode) {
            opens->append(url);
            return *open;
        }))));

    // Only the program's rows are searched. Two given rows for a provider the program binds leave
    // the later one in its place; two for an unbound provider are both appended.
    const auto programRows = static_cast<std::ptrdiff_t>(rows.size());
    for (Override &row : more) {
        // Taken anew in each round, since `push_back` may move the rows and invalidate older
        // iterators.
        const auto end = rows.begin() + programRows;
        const auto same = std::find_if(rows.begin(), end, [&row](const Override &bound) {
            // Providers are matched by address. A row for one member is neither replaced nor a
            // replacement, so it is added beside the general row.
            return &bound.provider() == &row.provider() && !bound.isForOneMember() && !row.isForOneMember();
        });
        if (same != end)
            *same = std::move(row);
        else
            rows.push_back(std::move(row));
    }
    return rows;
}

int AppWorld::requests(const QByteArray &method, const QString &path) const
{
    return demo ? demo->backend->count(method, path) : net->transport->count(method, path);
}

} // namespace velmora::test

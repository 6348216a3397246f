#pragma once

// The binding table of the composition root, in a library of its own (`velmora_app_di_bindings`):
// the long-lived objects made at start and the override rows that bind them. It reaches neither
// the program's router nor its printing, so a test of any area can build the program's own rows
// around the services it stands in for (tests/support/app_world.h); the composition root
// (composition_root.h) adds the program's services and is what the program runs.
//
// Adding a feature: its providers file declares its repository provider unbound; then one line in
// `bindingRows` (app_bindings.cpp) binds it to the repository over its REST data source on `api`
// (and the organization context `ctx` when it reads money or times), in the place the feature's
// row takes in the list. docs/startup.md lists the rows still to come.

#include "core/storage.h"
#include "platform/routing/navigation.h"
#include "network/api_pipeline.h"
#include "network/http_client.h"
#include "network/installed_app.h"
#include "network/organization_context.h"
#include "platform/state/providers.h"
#include "kit/app_info/read_installed_app.h"
#include "kit/config/app_config.h"
#include "i18n/localization/current_language.h"
#include "network/offline/offline_return.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class Clock;
class DocumentSharer;
class EncryptedFileVault;
class ImageSourceResolver;
class OfflineCopyRepository;
class OfflineInterceptor;
class OfflineStatus;
class OfflineSync;
class RestVenueRemoteDataSource;
class SnapshotAnswers;

// What start-up takes from the machine: the program's own are made by `programPlatform`
// (app/program_platform.h); tests pass theirs.
struct StartupPlatform {
    std::function<QCoro::Task<std::shared_ptr<Preferences>>()> openPreferences;
    PackageInfoSource packageInfo = compiledPackageInfo;
    std::shared_ptr<SecureStorage> secureStorage;
    std::shared_ptr<HttpTransport> transport;
    // Where pictures come from; the shared cached resolver when none (the demo reads its photos
    // through its own transport).
    std::shared_ptr<ImageSourceResolver> images;
    // The folder the offline copy's vault lives in; the program's application-data folder when none.
    std::function<QString()> dataFolder;
    // Whether the offline copy is built at all. Without it the main client has no offline
    // interceptor and the offline copy repository is `NoOfflineCopy` (tests whose backend goes
    // away on purpose and that expect the failure).
    bool keepsOfflineCopy = true;
    // How returns of the backend are damped before pages reload.
    OfflineReturn::Options offlineReturns;
};

// What was made at start: the overrides, in binding order, and the objects behind them.
struct Composition {
    std::vector<Override> overrides;

    AppConfig config;
    std::shared_ptr<Preferences> preferences;
    InstalledApp installedApp;
    std::shared_ptr<CurrentLanguage> language;
    std::shared_ptr<ImageSourceResolver> images;
    std::shared_ptr<TokenStore> tokens;
    std::shared_ptr<OrganizationContext> organization;
    // The two HTTP clients and the API client over the main one.
    std::shared_ptr<ApiPipeline> pipeline;
    // The one venue data source: the venue repository's, and the organization context's zone loader.
    std::shared_ptr<RestVenueRemoteDataSource> venues;
    // The offline copy, when kept: its status, the answers from it, the vault, the synchroniser
    // and the interceptor (last on the main client). `offlineCopy` is always set (`NoOfflineCopy`
    // when none is kept).
    std::shared_ptr<OfflineStatus> offlineStatus;
    std::shared_ptr<SnapshotAnswers> snapshotAnswers;
    std::shared_ptr<EncryptedFileVault> vault;
    std::shared_ptr<OfflineSync> offlineSync;
    std::shared_ptr<OfflineInterceptor> offlineInterceptor;
    std::shared_ptr<OfflineCopyRepository> offlineCopy;
};

// What the rows bind besides the objects made at start: the machine's clock (under the
// organization's zone), where documents go, and how the account pages move. The program's are
// `programServices()` (composition_root.h); a test gives stand-ins.
struct ProgramServices {
    // The system clock when none.
    std::shared_ptr<const Clock> deviceClock;
    // The row is left out when none (a test that shares no document).
    std::shared_ptr<DocumentSharer> documentSharer;
    // The row is left out when none.
    std::function<AccountNavigator(Ref)> accountNavigator;
    // Where public pages open; the row is left out when none.
    PublicPageOpener publicPageOpener;
};

// Builds every long-lived object, in this order: the preferences store; the installed program (at
// most 3 s); the language holder from the stored choice; the token store over secure storage; the
// organization context; the two HTTP clients on one set of base options (refresh client: language
// and build interceptors; main client: language, build and authorization interceptors); then the
// offline copy: its status, the snapshot answers over an empty copy, the vault "velmora_events"
// with its key in secure storage, the synchroniser, the offline interceptor appended last to the
// main client, the stored copy loaded and put in use, and the offline copy repository; the API
// client over the main client; the venue data source, which becomes the organization context's
// zone loader. Binds nothing (`overrides` stays empty) and sends no request. An error of the
// platform's steps (preferences, installed-app read) ends it; an offline copy that cannot be loaded
// (a locked credential store, an unreadable file) does not: it is logged and the copy starts empty.
QCoro::Task<Composition> composeObjects(AppConfig config, StartupPlatform platform);

// The overrides of a composition's objects with `services`, in this order: configuration, clock,
// preferences, language, image resolver, document sharer, installed program, then one repository
// per feature (the update check, the accounts with their audience and navigator, reference data,
// venues, halls, stock...).
std::vector<Override> bindingRows(const Composition &made, const ProgramServices &services);

} // namespace velmora

#pragma once

// The composition root: every long-lived object of the program, built exactly once at start, and
// the list of provider overrides that binds them. Use cases, controllers and page state are
// providers the container makes on first use; the overrides are what ties them to the stores,
// clients and repositories made here.
//
//     Composition made = co_await bootstrap(config, programPlatform(config));
//     ProviderContainer container(made.overrides);
//
// Adding a feature: its providers file declares its repository provider unbound; then one line in
// `providerBindings` (composition_root.cpp) binds it to the repository over its REST data source
// on `api` (and the organization context `ctx` when it reads money or times), in the place the
// feature's row takes in the list. docs/startup.md lists the rows still to come.

#include "core/storage.h"
#include "network/api_pipeline.h"
#include "network/http_client.h"
#include "network/installed_app.h"
#include "network/organization_context.h"
#include "platform/state/providers.h"
#include "kit/app_info/read_installed_app.h"
#include "kit/config/app_config.h"
#include "i18n/localization/current_language.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class ImageSourceResolver;

class RestVenueRemoteDataSource;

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
};

// What `bootstrap` made: the overrides, in binding order, and the objects behind them.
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
};

// Builds every long-lived object, in this order: the preferences store; the installed program (at
// most 3 s); the language holder from the stored choice; the token store over secure storage; the
// organization context; the two HTTP clients on one set of base options (refresh client: language
// and build interceptors; main client: language, build and authorization interceptors) with the
// API client over the main one; the venue data source, which becomes the organization context's
// zone loader; then the overrides (`providerBindings`). Sends no request. An error of the
// platform's steps (preferences, installed-app read) ends it.
QCoro::Task<Composition> bootstrap(AppConfig config, StartupPlatform platform);

// The overrides of a composition's objects, in this order: configuration, clock, preferences,
// language, image resolver, installed program, then one repository per feature (the accounts with
// their audience, reference data, venues, halls, stock...).
std::vector<Override> providerBindings(const Composition &made);

} // namespace velmora

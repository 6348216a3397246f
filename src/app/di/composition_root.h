#pragma once

// The composition root: every long-lived object of the program, built exactly once at start, and
// the list of provider overrides that binds them. Use cases, controllers and page state are
// providers the container makes on first use; the overrides are what ties them to the stores,
// clients and repositories made here.
//
//     Composition made = co_await bootstrap(config, programPlatform(config));
//     ProviderContainer container(made.overrides);
//
// The objects and the rows themselves are the binding table (app_bindings.h, which tests link);
// this adds the program's own services: the system clock, the desktop's document sharing and the
// program's router for the account pages.

#include "app/di/app_bindings.h"

namespace velmora {

// The program's services: the system clock, `PrintingDocumentSharer`, and a navigator that moves
// the program's router (`routerProvider`).
ProgramServices programServices();

// `composeObjects`, then the overrides (`providerBindings`). Sends no request. An error of the
// platform's steps (preferences, installed-app read) ends it.
QCoro::Task<Composition> bootstrap(AppConfig config, StartupPlatform platform);

// The overrides of a composition's objects with the program's services (`bindingRows` with
// `programServices()`), in this order: configuration, clock, preferences, language, image
// resolver, document sharer, installed program, then one repository per feature (the accounts
// with their audience and navigator, reference data, venues, halls, stock...).
std::vector<Override> providerBindings(const Composition &made);

} // namespace velmora

#pragma once

// The one fixture GUI tests stand on: the program's own long-lived objects and override rows (the
// composition root's binding table, app/di/app_bindings.h) made over a test machine — preferences
// and secure storage in memory, the installed program 1.0.6 (57), the interface language stored as
// the test asks, and the demo backend (or a transport the test gives) — with stand-ins for what
// must not leave the test: a link service that records what it is asked to open (and answers
// `linksOpen`), a navigator that records where the account pages go, and no document sharing.
//
//     AppWorld app;                                          // the demo backend, English
//     app.demo->signIn();                                    // the demo member's tokens
//     ProviderContainer container(app.overrides({clockProvider.overrideWithValue(clock)}));
//
// A row a test gives takes the place of the program's row of the same provider; any other is added.

#include "app/di/app_bindings.h"
#include "core/storage.h"
#include "demo_backend/demo_fixture.h"
#include "platform/state/provider_container.h"
#include "support/network/test_pipeline.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace velmora::test {

struct AppWorld {
    // `language`: the interface language stored before start ("en" or "ar"), the language of the
    // texts and of every request until the member picks another. `transport`: where requests go,
    // a new demo backend when none (a `DemoBackend` gives `demo`, a `ScriptedTransport`
    // `net->transport`). `config`: the build's settings, `testConfig()` when none.
    // `keepsOfflineCopy`: the offline copy as the program builds it (its interceptor last on the
    // main client, its vault in `dataFolder`, returns of the backend announced at once); without
    // it the main client has no offline interceptor and the copy is `NoOfflineCopy`, so a backend
    // unplugged on purpose fails as it did.
    explicit AppWorld(const QString &language = QStringLiteral("en"), std::shared_ptr<HttpTransport> transport = {},
                      std::optional<AppConfig> config = std::nullopt, bool keepsOfflineCopy = false);

    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    std::shared_ptr<InMemorySecureStorage> secureStorage = std::make_shared<InMemorySecureStorage>();
    // Where the offline copy's vault is kept, for as long as the world lives.
    std::shared_ptr<QTemporaryDir> dataFolder = std::make_shared<QTemporaryDir>();
    // What start-up made; its `overrides` are `overrides()`.
    Composition made;
    // The composition's pipeline and token store, as the request tests know them.
    std::shared_ptr<TestPipeline> net;
    // On the demo backend: the backend and the demo member's sign-in, over `net`; else null.
    std::unique_ptr<Demo> demo;
    // What the link service was asked to open, and what it answers.
    std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();
    std::shared_ptr<bool> linksOpen = std::make_shared<bool>(true);
    // Where the account navigator was asked to go.
    std::shared_ptr<QStringList> visited = std::make_shared<QStringList>();
    // The public pages asked to open in a window of their own.
    std::shared_ptr<QStringList> publicPages = std::make_shared<QStringList>();

    // The program's rows with the stand-ins, then `more`: a row of `more` replaces the row of the
    // same provider, the others are added in their order.
    std::vector<Override> overrides(std::vector<Override> more = {}) const;

    // What the program's row of `provider` binds (to wrap it in a recording stand-in).
    template <typename T>
    T bound(const Provider<T> &provider) const
    {
        ProviderContainer rows(overrides());
        return rows.read(provider);
    }

    const std::shared_ptr<OrganizationContext> &context() const { return made.organization; }
    const ApiClient &api() const { return *made.pipeline->api(); }
    // The number of requests the demo backend answered for a method and path.
    int requests(const QByteArray &method, const QString &path) const;

    // The compiled settings on the address the request tests use.
    static AppConfig testConfig();
};

} // namespace velmora::test

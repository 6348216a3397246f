#pragma once

// The request pipeline exactly as the program wires it (ApiPipeline), over a transport of the
// test's choice, with secure storage and preferences in memory:
//
//     TestPipeline net;                                  // a ScriptedTransport
//     net.transport->reply("GET", "/currencies", 200, envelope(QJsonArray{}));
//     auto result = settle(guard(net.api().get("/currencies")));

#include "core/storage.h"
#include "network/api_pipeline.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"

#include <memory>

namespace velmora::test {

struct TestPipeline {
    // Over a new ScriptedTransport (`transport`).
    TestPipeline();
    // Over any transport (`transport` stays null).
    explicit TestPipeline(std::shared_ptr<HttpTransport> anyTransport, InstalledApp app = defaultApp(),
                          BaseOptions options = testOptions());
    // Over a pipeline made elsewhere (the composition root's, tests/support/app_world.h), with its
    // token store and the secure storage under it. Its requests carry that pipeline's language
    // (the program's current language), not `language`.
    TestPipeline(std::shared_ptr<ApiPipeline> made, std::shared_ptr<TokenStore> madeTokens,
                 std::shared_ptr<InMemorySecureStorage> storage);

    static InstalledApp defaultApp() { return InstalledApp{StorePlatform::windows, 57, QStringLiteral("1.0.6")}; }
    static BaseOptions testOptions();

    const ApiClient &api() const { return *pipeline->api(); }
    // Stores a refresh token as a previous run would have left it.
    void storeRefreshToken(const QString &token);
    std::optional<QString> storedRefreshToken() const;

    std::shared_ptr<ScriptedTransport> transport;
    std::shared_ptr<InMemorySecureStorage> secureStorage = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<TokenStore> tokens;
    // The language of a pipeline of its own.
    QString language = QStringLiteral("en");
    std::shared_ptr<ApiPipeline> pipeline;
};

} // namespace velmora::test

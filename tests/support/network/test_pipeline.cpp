/*
 * Sets up a request pipeline for tests, together with the token store and in-memory secure storage
 * under it, or wraps one already made. The token helpers work directly on that storage under the
 * refresh token's key, without going through the token store.
 */
#include "support/network/test_pipeline.h"

namespace velmora::test {

BaseOptions TestPipeline::testOptions()
{
    return apiBaseOptions(QStringLiteral("https://api.test.invalid/functions/v1/api"), QStringLiteral("eu-central-1"));
}

TestPipeline::TestPipeline() : TestPipeline(std::make_shared<ScriptedTransport>())
{
    // The cast needs no check, since the delegated constructor was given a `ScriptedTransport`.
    transport = std::static_pointer_cast<ScriptedTransport>(pipeline->mainClient()->transport());
}

TestPipeline::TestPipeline(std::shared_ptr<HttpTransport> anyTransport, InstalledApp app, BaseOptions options)
{
    tokens = std::make_shared<TokenStore>(
        std::make_shared<const SecureRefreshTokenStorage>(secureStorage, StorageKeys()));
    // The callback reads `language` through `this`, so this object must stay in place while the
    // pipeline may call it.
    pipeline = std::make_shared<ApiPipeline>(ApiPipelineInputs{
        std::move(options), std::move(anyTransport), [this] { return language; }, app, tokens});
}

// `transport` is declared before `pipeline`, so `made` is read before it is moved from. Another
// kind of transport leaves `transport` null.
TestPipeline::TestPipeline(std::shared_ptr<ApiPipeline> made, std::shared_ptr<TokenStore> madeTokens,
                           std::shared_ptr<InMemorySecureStorage> storage)
    : transport(std::dynamic_pointer_cast<ScriptedTransport>(made->mainClient()->transport())),
      secureStorage(std::move(storage)), tokens(std::move(madeTokens)), pipeline(std::move(made))
{
}

void TestPipeline::storeRefreshToken(const QString &token)
{
    settle(secureStorage->write(StorageKeys().refreshToken(), token));
}

std::optional<QString> TestPipeline::storedRefreshToken() const
{
    return secureStorage->all().contains(StorageKeys().refreshToken())
               ? std::optional<QString>(secureStorage->all().value(StorageKeys().refreshToken()))
               : std::nullopt;
}

} // namespace velmora::test

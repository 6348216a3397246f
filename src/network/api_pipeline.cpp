/*
 * Builds the two HTTP clients and wires their interceptors, the token refresher and the
 * `ApiClient` together. Callers use the main client; the refresher has a client of its own that
 * carries no `AuthInterceptor`, so a token refresh does not pass through the step that asks for
 * one.
 */
#include "network/api_pipeline.h"

#include <stdexcept>

namespace velmora {

ApiPipeline::ApiPipeline(ApiPipelineInputs inputs) : m_tokens(std::move(inputs.tokens))
{
    // Options and transport are copied, not moved, because the second client needs them too.
    m_mainClient = std::make_shared<HttpClient>(inputs.options, inputs.transport);
    m_refreshClient = std::make_shared<HttpClient>(inputs.options, inputs.transport);

    m_language = std::make_shared<LanguageInterceptor>(std::move(inputs.currentLanguage));
    m_appBuild = std::make_shared<AppBuildInterceptor>(appBuildHeaders(inputs.installedApp));
    m_refreshClient->addInterceptor(m_language);
    m_refreshClient->addInterceptor(m_appBuild);

    // Must exist before the `AuthInterceptor`, which is given it.
    m_refresher = std::make_shared<TokenRefresher>(m_refreshClient, m_tokens);
    m_auth = std::make_shared<AuthInterceptor>(m_mainClient, m_tokens, m_refresher);
    m_mainClient->addInterceptor(m_language);
    m_mainClient->addInterceptor(m_appBuild);
    m_mainClient->addInterceptor(m_auth);

    m_api = std::make_shared<ApiClient>(m_mainClient);
}

void ApiPipeline::installOfflineInterceptor(std::shared_ptr<Interceptor> interceptor)
{
    // A second call throws before it changes anything, so the main client keeps a single offline
    // interceptor.
    if (m_offlineInstalled)
        throw std::logic_error("The offline interceptor is installed once.");
    m_offlineInstalled = true;
    m_mainClient->addInterceptor(std::move(interceptor));
}

} // namespace velmora

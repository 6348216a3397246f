#pragma once

// The request pipeline as the program wires it, once at start:
//   refresh client: LanguageInterceptor, AppBuildInterceptor
//   main client:    LanguageInterceptor, AppBuildInterceptor, AuthInterceptor, [offline]
// Both clients share the base options and the transport (the network, or the demo backend). The
// offline interceptor is appended last on the main client only, once the offline copy exists.

#include "network/api_client.h"
#include "network/http_client.h"
#include "network/installed_app.h"
#include "network/interceptors.h"
#include "network/security/token_refresher.h"
#include "network/security/token_store.h"

#include <functional>
#include <memory>

namespace velmora {

struct ApiPipelineInputs {
    BaseOptions options;
    std::shared_ptr<HttpTransport> transport;
    // The current interface language code ("en", "ar"), asked at every request.
    std::function<QString()> currentLanguage;
    InstalledApp installedApp;
    std::shared_ptr<TokenStore> tokens;
};

class ApiPipeline {
public:
    explicit ApiPipeline(ApiPipelineInputs inputs);

    const std::shared_ptr<HttpClient> &mainClient() const { return m_mainClient; }
    const std::shared_ptr<HttpClient> &refreshClient() const { return m_refreshClient; }
    const std::shared_ptr<LanguageInterceptor> &languageInterceptor() const { return m_language; }
    const std::shared_ptr<AppBuildInterceptor> &appBuildInterceptor() const { return m_appBuild; }
    const std::shared_ptr<AuthInterceptor> &authInterceptor() const { return m_auth; }
    const std::shared_ptr<TokenRefresher> &refresher() const { return m_refresher; }
    const std::shared_ptr<TokenStore> &tokens() const { return m_tokens; }
    const std::shared_ptr<ApiClient> &api() const { return m_api; }

    // Puts the offline interceptor in its place: last on the main client. Once only.
    void installOfflineInterceptor(std::shared_ptr<Interceptor> interceptor);

private:
    std::shared_ptr<TokenStore> m_tokens;
    std::shared_ptr<HttpClient> m_mainClient;
    std::shared_ptr<HttpClient> m_refreshClient;
    std::shared_ptr<LanguageInterceptor> m_language;
    std::shared_ptr<AppBuildInterceptor> m_appBuild;
    std::shared_ptr<TokenRefresher> m_refresher;
    std::shared_ptr<AuthInterceptor> m_auth;
    std::shared_ptr<ApiClient> m_api;
    bool m_offlineInstalled = false;
};

} // namespace velmora

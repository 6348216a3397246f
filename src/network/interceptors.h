#pragma once

// The interceptors of the two HTTP clients, in the order a request passes them:
//   main client:    LanguageInterceptor, AppBuildInterceptor, AuthInterceptor, the offline slot
//   refresh client: LanguageInterceptor, AppBuildInterceptor
// One object of each serves both clients.

#include "network/http_client.h"
#include "network/installed_app.h"
#include "network/security/token_refresher.h"
#include "network/security/token_store.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora {

// Sets "Accept-Language" to the language the user has chosen at the time of each request.
class LanguageInterceptor final : public Interceptor {
public:
    explicit LanguageInterceptor(std::function<QString()> currentLanguage)
        : m_currentLanguage(std::move(currentLanguage)) {}
    QCoro::Task<RequestAction> onRequest(HttpRequest request) override;

private:
    std::function<QString()> m_currentLanguage;
};

// "X-App-Platform" when the platform is known; "X-App-Build" too when the build number is known.
HttpHeaders appBuildHeaders(const InstalledApp &app);

// Adds the build headers to every request, and announces an HTTP 426 answer (the backend no
// longer serves this build) on `updateRequired` before passing the error on. An answer is
// announced once, even when it passes a second client (a refused refresh reaches the request
// that waited for it).
class AppBuildInterceptor final : public QObject, public Interceptor {
    Q_OBJECT
public:
    explicit AppBuildInterceptor(HttpHeaders headers, QObject *parent = nullptr)
        : QObject(parent), m_headers(std::move(headers)) {}

    const HttpHeaders &headers() const { return m_headers; }
    QCoro::Task<RequestAction> onRequest(HttpRequest request) override;
    QCoro::Task<ErrorAction> onError(HttpError error) override;

Q_SIGNALS:
    void updateRequired();

private:
    HttpHeaders m_headers;
};

// Signs requests with the member's access token. With no token held it refreshes first; on a 401
// it refreshes once and sends the request again through the whole main pipeline. Requests marked
// "velmora.public" are left alone.
class AuthInterceptor final : public Interceptor {
public:
    // `client` is the main client this interceptor belongs to (held weakly: the client holds
    // this interceptor).
    AuthInterceptor(std::weak_ptr<const HttpClient> client, std::shared_ptr<TokenStore> tokens,
                    std::shared_ptr<TokenRefresher> refresher)
        : m_client(std::move(client)), m_tokens(std::move(tokens)), m_refresher(std::move(refresher)) {}

    QCoro::Task<RequestAction> onRequest(HttpRequest request) override;
    QCoro::Task<ErrorAction> onError(HttpError error) override;

private:
    std::weak_ptr<const HttpClient> m_client;
    std::shared_ptr<TokenStore> m_tokens;
    std::shared_ptr<TokenRefresher> m_refresher;
};

} // namespace velmora

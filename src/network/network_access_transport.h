#pragma once

#include "network/http_client.h"

#include <QSslConfiguration>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velmora {

// The transport to the real backend over QNetworkAccessManager. Enforces the request's connect
// time-out (connection and TLS set up) and inactivity time-out (no byte out or in), follows
// redirects only within the same origin (a token is never carried to another host), and reports
// every failure as an `HttpError` of its kind. Destroying the transport cancels what is under way.
class NetworkAccessTransport final : public HttpTransport {
public:
    // `tls` replaces the default TLS configuration (tests trust exactly their own certificate).
    explicit NetworkAccessTransport(std::optional<QSslConfiguration> tls = std::nullopt);
    ~NetworkAccessTransport() override;

    QCoro::Task<TransportResponse> send(HttpRequest request) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::optional<QSslConfiguration> m_tls;
};

} // namespace velmora

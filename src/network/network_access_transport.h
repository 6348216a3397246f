#pragma once

#include "network/http_client.h"

#include <memory>

namespace velmora {

class WireChannel;

// The transport to the real backend, over the network backend's channel (Qt Network, in a library
// of its own: network/network_backend.h). Enforces the request's connect time-out (connection and
// TLS set up) and inactivity time-out (no byte out or in), follows redirects only within the same
// origin (a token is never carried to another host), and reports every failure as an `HttpError`
// of its kind. Destroying the transport cancels what is under way.
class NetworkAccessTransport final : public HttpTransport {
public:
    // With the default TLS configuration; the network backend loads with the first request (when
    // it cannot, every request fails with an `unknown` error saying why).
    NetworkAccessTransport();
    // Over `channel` (tests open one that trusts exactly their own certificate).
    explicit NetworkAccessTransport(std::unique_ptr<WireChannel> channel);
    ~NetworkAccessTransport() override;

    QCoro::Task<TransportResponse> send(HttpRequest request) override;

private:
    std::unique_ptr<WireChannel> m_channel;
};

} // namespace velmora

#pragma once

#include "network/http_client.h"
#include "network/security/token_store.h"
#include "platform/async/shared_future.h"

#include <memory>

namespace velmora {

// Renews the member's tokens with the stored refresh token over the refresh client (which has no
// authorization and no offline answering, so a refresh never recurses). Single flight: while a
// refresh runs, every caller gets its result, so a burst of requests after expiry costs one
// refresh.
class TokenRefresher {
public:
    TokenRefresher(std::shared_ptr<const HttpClient> refreshClient, std::shared_ptr<TokenStore> tokens);

    // True when new tokens were stored for the current generation. False when there is no
    // refresh token, the answer's envelope holds no data object, the server refused the refresh
    // (400, 401, 403, 422: the session is then expired with the server's code), or the member
    // signed out or in meanwhile. Throws the `HttpError` of any other failure and the
    // `ContractException` of an answer whose data lacks a token.
    SharedFuture<bool> refresh();
    bool isRefreshing() const { return m_flight.isRunning(); }

private:
    std::shared_ptr<const HttpClient> m_client;
    std::shared_ptr<TokenStore> m_tokens;
    SingleFlight<bool> m_flight;
};

} // namespace velmora

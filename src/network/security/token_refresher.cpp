/*
 * Trades the stored refresh token for a new pair. The result is true when a pair arrived and the
 * store's generation is still the one read at the start. It is false when there is no token, the
 * server refuses it, the answer has no data object or the generation has moved on. Other HTTP
 * errors are thrown to whoever awaits the refresh.
 */
#include "network/security/token_refresher.h"

#include "network/json_read.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace velmora {

namespace {

// What the refresh did, at debug level; never a token.
Q_LOGGING_CATEGORY(tokenLog, "velmora.tokens", QtWarningMsg)

// The server's reason code of a refused refresh: body.error.code when it is a text.
std::optional<QString> refusalReason(const HttpResponse &response)
{
    if (!response.data.isObject())
        return std::nullopt;
    const QJsonValue error = response.data.toObject().value(QStringLiteral("error"));
    if (!error.isObject())
        return std::nullopt;
    const QJsonValue code = error.toObject().value(QStringLiteral("code"));
    if (!code.isString())
        return std::nullopt;
    return code.toString();
}

// Separates the server's no from failures that settle nothing about the token: a 401 leads to
// `expire`, while a 500 or an error without a response is thrown on and the tokens stay.
bool isRefusal(const HttpError &error)
{
    if (error.kind() != HttpErrorKind::errorResponse || !error.response())
        return false;
    const int status = error.response()->statusCode;
    return status == 400 || status == 401 || status == 403 || status == 422;
}

QCoro::Task<bool> runRefresh(std::shared_ptr<const HttpClient> client, std::shared_ptr<TokenStore> tokens)
{
    // Read before the first `co_await`, because the session can change during any suspension.
    const quint64 generation = tokens->generation();
    const std::optional<QString> refreshToken = co_await tokens->readRefreshToken();
    if (!refreshToken || refreshToken->isEmpty())
        co_return false;

    HttpRequest request = client->request("POST", QStringLiteral("/auth/refresh"));
    request.body = QJsonObject{{QStringLiteral("refresh_token"), *refreshToken}};
    request.mark(RequestMarks::publicRequest);

    // C++ does not allow `co_await` inside a catch handler, and `expire` has to be awaited, so the
    // error is carried out of the block first.
    std::optional<HttpResponse> response;
    std::optional<HttpError> failed;
    try {
        response = co_await client->send(std::move(request));
    } catch (const HttpError &error) {
        failed = error;
    }
    if (failed) {
        if (!isRefusal(*failed)) {
            qCDebug(tokenLog) << "refresh failed:" << failed->what();
            throw std::move(*failed);
        }
        qCDebug(tokenLog) << "refresh refused with status" << failed->response()->statusCode;
        // A late refusal concerns the old session's token and must not end a session begun since.
        if (tokens->generation() == generation)
            co_await tokens->expire(refusalReason(*failed->response()));
        co_return false;
    }

    // An answer without a data object reports false but, unlike a refusal, does not expire the
    // tokens.
    if (!response->data.isObject())
        co_return false;
    const QJsonValue data = response->data.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        co_return false;
    // A data object without both tokens breaks the contract (and fails the waiting requests).
    QString accessToken = JsonRead::str(data.toObject(), "access_token");
    // Both tokens are read before `save`, so an answer with only one of them stores nothing.
    QString nextRefreshToken = JsonRead::str(data.toObject(), "refresh_token");
    co_await tokens->save(std::move(accessToken), std::move(nextRefreshToken), generation);
    // Compared after the save, since the generation may also change while that is awaited.
    const bool current = tokens->generation() == generation;
    qCDebug(tokenLog) << (current ? "tokens refreshed" : "tokens refreshed for a session that has ended");
    co_return current;
}

} // namespace

TokenRefresher::TokenRefresher(std::shared_ptr<const HttpClient> refreshClient, std::shared_ptr<TokenStore> tokens)
    : m_client(std::move(refreshClient)), m_tokens(std::move(tokens))
{
}

SharedFuture<bool> TokenRefresher::refresh()
{
    // `runRefresh` takes both pointers by value, so a started refresh keeps the client and the
    // store alive by itself.
    return m_flight.run([this] { return runRefresh(m_client, m_tokens); });
}

} // namespace velmora

/*
 * Adds headers to outgoing requests and reacts to errors coming back, one hook for each direction.
 * The language and build hooks set or merge their headers and pass the request on, while the
 * authorization hook may first wait for a token refresh and reject the request when that fails. On
 * the way back an error is passed on, replaced by another, or resolved with the answer of a second
 * attempt. Marks on the request and a flag in the error's extra data keep a retry or an
 * announcement from repeating.
 */
#include "network/interceptors.h"

namespace velmora {

namespace {
const QString authorizationHeader = QStringLiteral("Authorization");
// Set on a 426 error once it has been announced.
const QString updateAnnounced = QStringLiteral("velmora.update_announced");
} // namespace

QCoro::Task<RequestAction> LanguageInterceptor::onRequest(HttpRequest request)
{
    request.headers.set(QStringLiteral("Accept-Language"), m_currentLanguage());
    co_return RequestAction::next(std::move(request));
}

HttpHeaders appBuildHeaders(const InstalledApp &app)
{
    HttpHeaders headers;
    if (!app.platform)
        return headers;
    headers.set(QStringLiteral("X-App-Platform"), storePlatformName(*app.platform));
    if (app.buildNumber)
        headers.set(QStringLiteral("X-App-Build"), QString::number(*app.buildNumber));
    return headers;
}

QCoro::Task<RequestAction> AppBuildInterceptor::onRequest(HttpRequest request)
{
    request.headers.merge(m_headers);
    co_return RequestAction::next(std::move(request));
}

QCoro::Task<ErrorAction> AppBuildInterceptor::onError(HttpError error)
{
    if (error.status() == 426 && !error.extra.value(updateAnnounced).toBool()) {
        // The flag travels with the error, not with this object, so a separate 426 answer later on
        // is announced again.
        error.extra.insert(updateAnnounced, true);
        Q_EMIT updateRequired();
    }
    co_return ErrorAction::next(std::move(error));
}

QCoro::Task<RequestAction> AuthInterceptor::onRequest(HttpRequest request)
{
    if (request.marked(RequestMarks::publicRequest))
        co_return RequestAction::next(std::move(request));

    // Held across the awaits: the interceptor itself is kept alive by the pipeline.
    const std::shared_ptr<TokenStore> tokens = m_tokens;
    if (!tokens->accessToken()) {
        std::optional<HttpError> failed;
        try {
            co_await m_refresher->refresh();
        } catch (const HttpError &error) {
            failed = error;
        }
        if (failed) {
            // No answer, or a server failure: this request's own failure (so the offline copy may
            // answer it). A refusal-like status stays the refresh's error.
            const std::optional<int> status = failed->status();
            // A refresh that failed with 503 or without a status is pointed at this request; one
            // that failed with 403 goes on unchanged.
            HttpError error = (!status || *status >= 500) ? failed->pointedAt(request) : *failed;
            co_return RequestAction::reject(std::move(error), true);
        }
    }

    // The token is read again here, whatever refresh() returned; with still none held, the request
    // goes out unsigned.
    if (const std::optional<QString> &token = tokens->accessToken())
        request.headers.set(authorizationHeader, QStringLiteral("Bearer ") + *token);
    else
        request.headers.remove(authorizationHeader); // a stale token from the first attempt
    co_return RequestAction::next(std::move(request));
}

QCoro::Task<ErrorAction> AuthInterceptor::onError(HttpError error)
{
    const HttpRequest &request = error.request();
    // The retry passes through this hook too, so its mark is what stops a second 401 from starting
    // another refresh.
    if (error.status() != 401 || request.marked(RequestMarks::publicRequest)
        || request.marked(RequestMarks::retried))
        co_return ErrorAction::next(std::move(error));

    const std::shared_ptr<TokenStore> tokens = m_tokens;
    bool refreshed = false;
    std::optional<HttpError> refreshFailed;
    try {
        refreshed = co_await m_refresher->refresh();
    } catch (const HttpError &failure) {
        refreshFailed = failure;
    }
    if (refreshFailed)
        co_return ErrorAction::next(std::move(*refreshFailed));
    if (!refreshed) {
        // The refresh brought no new token: one still held is expired, and the caller gets the
        // original 401.
        if (tokens->accessToken())
            co_await tokens->expire();
        co_return ErrorAction::next(std::move(error));
    }

    // Locked only after the refresh, then held so that the client outlives the second send.
    const std::shared_ptr<const HttpClient> client = m_client.lock();
    if (!client)
        co_return ErrorAction::next(std::move(error));
    HttpRequest retry = error.request();
    retry.mark(RequestMarks::retried);
    if (MultipartForm *form = retry.body.form())
        *form = form->freshCopy();
    std::optional<HttpError> retryFailed;
    try {
        HttpResponse response = co_await client->send(std::move(retry));
        co_return ErrorAction::resolve(std::move(response));
    } catch (const HttpError &failure) {
        retryFailed = failure;
    }
    // The caller sees how the second attempt failed, not the first 401.
    co_return ErrorAction::next(std::move(*retryFailed));
}

} // namespace velmora

/*
 * Drives one request through the interceptors and the transport, and ends with a returned answer
 * or a thrown exception. Hooks report their decision as an action built by the small factories;
 * `runPipeline` reads its kind and moves on from the request stage to the response or error stage,
 * never back. The request, answer or error is moved into each hook and taken back out of its
 * action, so a hook owns the value while it runs. `send` gives the pipeline its own copies of the
 * interceptor list and the transport pointer.
 */
#include "network/http_client.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace velmora {

// Requests and their outcomes, at debug level ("velmora.network.debug=true" shows them). Only what
// `HttpRequest::describe` and `HttpError::what` give: never a header, a query or a body.
namespace {
// With `QtWarningMsg` as the default threshold, the `qCDebug` lines below stay silent until a
// logging rule turns them on.
Q_LOGGING_CATEGORY(networkLog, "velmora.network", QtWarningMsg)
} // namespace

RequestAction RequestAction::next(HttpRequest request)
{
    return {.kind = Kind::next, .request = std::move(request)};
}

RequestAction RequestAction::resolve(HttpResponse response, bool runResponseHooks)
{
    // One field serves both flags: `runPipeline` reads it as "run the response hooks" or "run the
    // error hooks" depending on the kind.
    return {.kind = Kind::resolve, .response = std::move(response), .runFollowingHooks = runResponseHooks};
}

RequestAction RequestAction::reject(HttpError error, bool runErrorHooks)
{
    return {.kind = Kind::reject, .error = std::move(error), .runFollowingHooks = runErrorHooks};
}

ResponseAction ResponseAction::next(HttpResponse response)
{
    return {.kind = Kind::next, .response = std::move(response)};
}

ResponseAction ResponseAction::resolve(HttpResponse response)
{
    return {.kind = Kind::resolve, .response = std::move(response)};
}

ResponseAction ResponseAction::reject(HttpError error, bool runErrorHooks)
{
    return {.kind = Kind::reject, .error = std::move(error), .runErrorHooks = runErrorHooks};
}

ErrorAction ErrorAction::next(HttpError error)
{
    return {.kind = Kind::next, .error = std::move(error)};
}

ErrorAction ErrorAction::resolve(HttpResponse response)
{
    return {.kind = Kind::resolve, .response = std::move(response)};
}

ErrorAction ErrorAction::reject(HttpError error)
{
    return {.kind = Kind::reject, .error = std::move(error)};
}

QCoro::Task<RequestAction> Interceptor::onRequest(HttpRequest request)
{
    co_return RequestAction::next(std::move(request));
}

QCoro::Task<ResponseAction> Interceptor::onResponse(HttpResponse response)
{
    co_return ResponseAction::next(std::move(response));
}

QCoro::Task<ErrorAction> Interceptor::onError(HttpError error)
{
    co_return ErrorAction::next(std::move(error));
}

// An empty body under `ResponseType::json` matches neither branch, so a 204 without content leaves
// `data` undefined and `bytes` empty.
HttpResponse responseFrom(TransportResponse raw, HttpRequest request)
{
    HttpResponse response;
    response.statusCode = raw.statusCode;
    response.headers = std::move(raw.headers);
    if (request.responseType == ResponseType::json && !raw.body.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(raw.body, &error);
        if (error.error == QJsonParseError::NoError) {
            response.data = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        } else {
            response.bytes = std::move(raw.body);
        }
    } else if (request.responseType == ResponseType::bytes) {
        response.bytes = std::move(raw.body);
    }
    // Moved only here, because the branches above still read `responseType` from it.
    response.request = std::move(request);
    return response;
}

namespace {

using Interceptors = std::vector<std::shared_ptr<Interceptor>>;

// Where a request is in the pipeline.
enum class Stage { request, response, error };

// Runs one request through the hooks and the transport. Owns everything it uses, so that the
// client may go while the request is under way.
QCoro::Task<HttpResponse> runPipeline(Interceptors interceptors, std::shared_ptr<HttpTransport> transport,
                                      HttpRequest request)
{
    Stage stage = Stage::request;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;

    for (const auto &interceptor : interceptors) {
        // The hook takes the request over and only `next` gives it back. After a resolve or reject
        // the local `request` is moved from, and nothing below reads it.
        RequestAction action = co_await interceptor->onRequest(std::move(request));
        if (action.kind == RequestAction::Kind::next) {
            request = std::move(action.request);
            continue;
        }
        if (action.kind == RequestAction::Kind::resolve) {
            if (!action.runFollowingHooks)
                co_return std::move(*action.response);
            // The response hooks then run from the first interceptor on, including those whose
            // request hook was not reached.
            response = std::move(action.response);
            stage = Stage::response;
        } else {
            if (!action.runFollowingHooks)
                throw std::move(*action.error);
            error = std::move(action.error);
            stage = Stage::error;
        }
        break;
    }

    if (stage == Stage::request) {
        // Only the transport step is covered: an `HttpError` thrown out of a hook, rather than
        // returned as an action, leaves at once and reaches no error hook.
        try {
            const QString described = request.describe();
            qCDebug(networkLog).noquote() << "sending" << described;
            // `send` takes its request by value, so the transport gets a copy and the original
            // stays whole to be moved into the answer.
            TransportResponse raw = co_await transport->send(request);
            qCDebug(networkLog).noquote() << "answered" << raw.statusCode << described;
            HttpResponse answer = responseFrom(std::move(raw), std::move(request));
            if (answer.isSuccess()) {
                response = std::move(answer);
                stage = Stage::response;
            } else {
                // A 404, for example, is an answer to the transport but becomes an error here,
                // with the answer inside it for the error hooks.
                error = HttpError::errorResponse(std::move(answer));
                stage = Stage::error;
            }
        } catch (const HttpError &transportError) {
            qCDebug(networkLog) << "failed:" << transportError.what();
            // Kept for the stage below, since a coroutine cannot await the error hooks inside a
            // catch handler.
            error = transportError;
            stage = Stage::error;
        }
    }

    if (stage == Stage::response) {
        for (const auto &interceptor : interceptors) {
            ResponseAction action = co_await interceptor->onResponse(std::move(*response));
            if (action.kind == ResponseAction::Kind::next) {
                response = std::move(action.response);
                continue;
            }
            if (action.kind == ResponseAction::Kind::resolve)
                co_return std::move(*action.response);
            if (!action.runErrorHooks)
                throw std::move(*action.error);
            error = std::move(action.error);
            stage = Stage::error;
            break;
        }
        // Still `response` only when every hook passed its value on; a reject has switched the
        // stage and falls through to the error hooks.
        if (stage == Stage::response)
            co_return std::move(*response);
    }

    // Every path to this loop has set `error`, which the unchecked dereferences rely on. The hooks
    // start from the first interceptor, whichever one rejected.
    for (const auto &interceptor : interceptors) {
        ErrorAction action = co_await interceptor->onError(std::move(*error));
        if (action.kind == ErrorAction::Kind::next) {
            error = std::move(action.error);
            continue;
        }
        if (action.kind == ErrorAction::Kind::resolve)
            co_return std::move(*action.response);
        throw std::move(*action.error);
    }
    throw std::move(*error);
}

} // namespace

HttpClient::HttpClient(BaseOptions options, std::shared_ptr<HttpTransport> transport)
    : m_options(std::move(options)), m_transport(std::move(transport))
{
}

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

HttpRequest HttpClient::request(QByteArray method, QString path) const
{
    // Throws `std::invalid_argument` when `path` does not start with "/". The options are copied,
    // so changes to the request do not reach the client.
    return HttpRequest(std::move(method), std::move(path), m_options);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const
{
    // `send` is a plain function, not a coroutine: list and pointer are copied during the call,
    // and no coroutine frame holds `this`.
    return runPipeline(m_interceptors, m_transport, std::move(request));
}

} // namespace velmora

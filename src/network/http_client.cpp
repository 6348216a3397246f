#include "network/http_client.h"

#include <QJsonDocument>

namespace velmora {

RequestAction RequestAction::next(HttpRequest request)
{
    RequestAction action;
    action.kind = Kind::next;
    action.request = std::move(request);
    return action;
}

RequestAction RequestAction::resolve(HttpResponse response, bool runResponseHooks)
{
    RequestAction action;
    action.kind = Kind::resolve;
    action.response = std::move(response);
    action.runFollowingHooks = runResponseHooks;
    return action;
}

RequestAction RequestAction::reject(HttpError error, bool runErrorHooks)
{
    RequestAction action;
    action.kind = Kind::reject;
    action.error = std::move(error);
    action.runFollowingHooks = runErrorHooks;
    return action;
}

ResponseAction ResponseAction::next(HttpResponse response)
{
    ResponseAction action;
    action.kind = Kind::next;
    action.response = std::move(response);
    return action;
}

ResponseAction ResponseAction::resolve(HttpResponse response)
{
    ResponseAction action;
    action.kind = Kind::resolve;
    action.response = std::move(response);
    return action;
}

ResponseAction ResponseAction::reject(HttpError error, bool runErrorHooks)
{
    ResponseAction action;
    action.kind = Kind::reject;
    action.error = std::move(error);
    action.runErrorHooks = runErrorHooks;
    return action;
}

ErrorAction ErrorAction::next(HttpError error)
{
    ErrorAction action;
    action.kind = Kind::next;
    action.error = std::move(error);
    return action;
}

ErrorAction ErrorAction::resolve(HttpResponse response)
{
    ErrorAction action;
    action.kind = Kind::resolve;
    action.response = std::move(response);
    return action;
}

ErrorAction ErrorAction::reject(HttpError error)
{
    ErrorAction action;
    action.kind = Kind::reject;
    action.error = std::move(error);
    return action;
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
        RequestAction action = co_await interceptor->onRequest(std::move(request));
        if (action.kind == RequestAction::Kind::next) {
            request = std::move(action.request);
            continue;
        }
        if (action.kind == RequestAction::Kind::resolve) {
            if (!action.runFollowingHooks)
                co_return std::move(*action.response);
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
        try {
            TransportResponse raw = co_await transport->send(request);
            HttpResponse answer = responseFrom(std::move(raw), std::move(request));
            if (answer.isSuccess()) {
                response = std::move(answer);
                stage = Stage::response;
            } else {
                error = HttpError::errorResponse(std::move(answer));
                stage = Stage::error;
            }
        } catch (const HttpError &transportError) {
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
        if (stage == Stage::response)
            co_return std::move(*response);
    }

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
    return HttpRequest(std::move(method), std::move(path), m_options);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const
{
    return runPipeline(m_interceptors, m_transport, std::move(request));
}

} // namespace velmora

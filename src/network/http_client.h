#pragma once

// The HTTP client: a request passes the client's interceptors in order, goes out through a
// transport, and its answer (or error) passes the interceptors again in the same order.
//
//   request hooks ──► transport ──► status 2xx? ──► response hooks ──► the caller
//                                        │ no
//                                        ▼
//                                   error hooks ──► the caller (error, or an answer an
//                                                   interceptor resolved it with)
//
// Each hook may pass its value on, reject the request with an error, or resolve it with an
// answer. An exception that is not an `HttpError` (a contract error while reading a token
// answer, say) is never wrapped: it leaves `send` as it is.

#include "network/http_types.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

// What a transport hands back: an answer with any status.
struct TransportResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray body;
};

// Sends one request as the pipeline built it (`request.url()`, headers, body, time-outs). Gives
// the answer whatever its status; throws `HttpError` only when no answer came.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual QCoro::Task<TransportResponse> send(HttpRequest request) = 0;
};

// What a request hook decided.
struct RequestAction {
    enum class Kind { next, resolve, reject };
    Kind kind = Kind::next;
    HttpRequest request = {};
    std::optional<HttpResponse> response = {};
    std::optional<HttpError> error = {};
    // With `resolve`: run the response hooks on the answer; with `reject`: run the error hooks.
    bool runFollowingHooks = false;

    static RequestAction next(HttpRequest request);
    static RequestAction resolve(HttpResponse response, bool runResponseHooks = false);
    static RequestAction reject(HttpError error, bool runErrorHooks = false);
};

// What a response hook decided.
struct ResponseAction {
    enum class Kind { next, resolve, reject };
    Kind kind = Kind::next;
    std::optional<HttpResponse> response = {};
    std::optional<HttpError> error = {};
    bool runErrorHooks = false;

    static ResponseAction next(HttpResponse response);
    // Ends the request with this answer; later response hooks do not run.
    static ResponseAction resolve(HttpResponse response);
    static ResponseAction reject(HttpError error, bool runErrorHooks = false);
};

// What an error hook decided.
struct ErrorAction {
    enum class Kind { next, resolve, reject };
    Kind kind = Kind::next;
    std::optional<HttpResponse> response = {};
    std::optional<HttpError> error = {};

    // Passes this error (the same or another) to the next hook.
    static ErrorAction next(HttpError error);
    // Ends the request with this answer.
    static ErrorAction resolve(HttpResponse response);
    // Ends the request with this error; later error hooks do not run.
    static ErrorAction reject(HttpError error);
};

// A step of the pipeline. Each hook passes its value on unless overridden. Hooks are coroutines:
// take values by value and do not touch members that may be gone after an await (an interceptor
// itself is kept alive by every request that passes it).
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<RequestAction> onRequest(HttpRequest request);
    virtual QCoro::Task<ResponseAction> onResponse(HttpResponse response);
    virtual QCoro::Task<ErrorAction> onError(HttpError error);
};

class HttpClient {
public:
    HttpClient(BaseOptions options, std::shared_ptr<HttpTransport> transport);

    const BaseOptions &options() const { return m_options; }
    const std::shared_ptr<HttpTransport> &transport() const { return m_transport; }

    // Appends an interceptor; requests already under way keep the list they started with.
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>> &interceptors() const { return m_interceptors; }

    // A request on `path` with this client's options.
    HttpRequest request(QByteArray method, QString path) const;

    // Sends `request` through the interceptors and the transport. Gives a 2xx answer (or one an
    // interceptor resolved the request with); throws `HttpError` otherwise. The client may be
    // destroyed while requests are under way.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

private:
    BaseOptions m_options;
    std::shared_ptr<HttpTransport> m_transport;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
};

// Builds the answer of `raw` to `request`: with `ResponseType::json` the body is decoded when it
// is JSON (strict UTF-8), otherwise kept as bytes.
HttpResponse responseFrom(TransportResponse raw, HttpRequest request);

} // namespace velmora

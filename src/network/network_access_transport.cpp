/*
 * Sends one HTTP request over a wire channel and turns the outcome into a response or an
 * HttpError. The request is copied into the channel's own form, the coroutine waits for the
 * exchange, and the answer's failure code then decides between returning and throwing. Errors
 * carry the original request, which is why it stays in the coroutine until the end. The channel is
 * opened by the first send unless the constructor was given one, and later sends share it.
 */
#include "network/network_access_transport.h"

#include "network/network_backend.h"

namespace velmora {

namespace {

HttpErrorKind kindOf(WireFailure failure)
{
    // Lists each value without a default. A connection cut short counts as a connection error, and
    // none ends as unknown, though send() returns a response before it could ask for that.
    switch (failure) {
    case WireFailure::cancel: return HttpErrorKind::cancel;
    case WireFailure::connectionTimeout: return HttpErrorKind::connectionTimeout;
    case WireFailure::sendTimeout: return HttpErrorKind::sendTimeout;
    case WireFailure::receiveTimeout: return HttpErrorKind::receiveTimeout;
    case WireFailure::badCertificate: return HttpErrorKind::badCertificate;
    case WireFailure::connectionError:
    case WireFailure::cutShort: return HttpErrorKind::connectionError;
    case WireFailure::none:
    case WireFailure::unknown: break;
    }
    return HttpErrorKind::unknown;
}

} // namespace

NetworkAccessTransport::NetworkAccessTransport() = default;

NetworkAccessTransport::NetworkAccessTransport(std::unique_ptr<WireChannel> channel) : m_channel(std::move(channel)) {}

NetworkAccessTransport::~NetworkAccessTransport() = default;

QCoro::Task<TransportResponse> NetworkAccessTransport::send(HttpRequest request)
{
    // A failed load leaves the channel empty, so the next send tries to load the backend again.
    if (!m_channel) {
        QString problem;
        NetworkBackend *backend = loadNetworkBackend(&problem);
        if (!backend)
            throw HttpError(HttpErrorKind::unknown, std::move(request),
                            QStringLiteral("The network backend could not be loaded: %1").arg(problem));
        m_channel = backend->openChannel(nullptr);
    }

    WireRequest outgoing;
    outgoing.url = request.url();
    outgoing.method = request.method;
    for (const auto &[name, value] : request.headers.entries())
        outgoing.headers.append({name.toUtf8(), value.toUtf8()});
    outgoing.body = request.body.encode();
    // The body's own content type is added only when there is a body and the caller set no such
    // header, so the header is not sent twice.
    if (!request.body.isEmpty() && !request.headers.contains(QStringLiteral("Content-Type")))
        outgoing.headers.append({"Content-Type", request.body.contentType().toUtf8()});
    outgoing.connectTimeout = request.connectTimeout;
    outgoing.inactivityTimeout = request.inactivityTimeout;

    // Only the answer and the request are used after the wait: the transport may be gone by then.
    const WireAnswer answer = co_await m_channel->exchange(std::move(outgoing));
    switch (answer.failure) {
    // The status is not judged here: a 404 or 500 that arrived whole is returned as a response,
    // not thrown.
    case WireFailure::none: {
        TransportResponse response;
        response.statusCode = answer.status;
        for (const auto &[name, value] : answer.headers)
            response.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
        response.body = answer.body;
        co_return response;
    }
    case WireFailure::cutShort:
        throw HttpError(HttpErrorKind::connectionError, std::move(request),
                        QStringLiteral("The connection closed before the whole answer arrived."));
    case WireFailure::connectionTimeout:
    case WireFailure::sendTimeout:
    case WireFailure::receiveTimeout:
        // A timeout that brings its own message leaves the switch and is thrown below with that
        // text; only an empty one gets this wording.
        if (answer.message.isEmpty()) {
            const HttpErrorKind kind = kindOf(answer.failure);
            throw HttpError(kind, std::move(request),
                            QStringLiteral("No answer within the time allowed (%1).").arg(httpErrorKindName(kind)));
        }
        break;
    default: break;
    }
    // Reached by the failures without a wording of their own, such as cancel or badCertificate,
    // and by timeouts that came with a message.
    throw HttpError(kindOf(answer.failure), std::move(request), answer.message);
}

} // namespace velmora

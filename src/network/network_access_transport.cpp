#include "network/network_access_transport.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace velmora {

namespace {

// Watches one reply: ends it when the connection is not set up in time or when nothing moves for
// the inactivity time-out, and remembers why.
class ReplyWatch final : public QObject {
    Q_OBJECT
public:
    ReplyWatch(QNetworkReply *reply, std::chrono::milliseconds connectTimeout,
               std::chrono::milliseconds inactivityTimeout)
        : m_reply(reply)
    {
        m_connectTimer.setSingleShot(true);
        m_inactivityTimer.setSingleShot(true);
        connect(&m_connectTimer, &QTimer::timeout, this, [this] { expire(HttpErrorKind::connectionTimeout); });
        connect(&m_inactivityTimer, &QTimer::timeout, this, [this] {
            expire(m_sending ? HttpErrorKind::sendTimeout : HttpErrorKind::receiveTimeout);
        });

        connect(reply, &QNetworkReply::encrypted, this, &ReplyWatch::connected);
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_sending = false;
            connected();
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            m_sending = total > 0 && sent < total;
            if (sent > 0)
                connected();
            else
                activity();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            m_sending = false;
            connected();
        });
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWatch::connected);
        connect(reply, &QNetworkReply::sslErrors, this, [this] { m_certificateRefused = true; });
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_connectTimer.stop();
            m_inactivityTimer.stop();
            Q_EMIT done();
        });

        m_sending = reply->operation() != QNetworkAccessManager::GetOperation
                    && reply->operation() != QNetworkAccessManager::HeadOperation;
        m_connectTimer.start(connectTimeout);
        m_inactivityTimeout = inactivityTimeout;
        m_inactivityTimer.start(inactivityTimeout);
    }

    std::optional<HttpErrorKind> timedOut() const { return m_timedOut; }
    bool certificateRefused() const { return m_certificateRefused; }

Q_SIGNALS:
    void done();

private:
    void connected()
    {
        m_connectTimer.stop();
        activity();
    }
    void activity() { m_inactivityTimer.start(m_inactivityTimeout); }
    void expire(HttpErrorKind kind)
    {
        if (m_timedOut)
            return;
        m_timedOut = kind;
        if (m_reply)
            m_reply->abort();
    }

    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_inactivityTimer;
    std::chrono::milliseconds m_inactivityTimeout{0};
    std::optional<HttpErrorKind> m_timedOut;
    bool m_certificateRefused = false;
    bool m_sending = false;
};

HttpErrorKind kindOf(QNetworkReply::NetworkError error, bool certificateRefused)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError: return HttpErrorKind::cancel;
    case QNetworkReply::SslHandshakeFailedError:
        return certificateRefused ? HttpErrorKind::badCertificate : HttpErrorKind::connectionError;
    case QNetworkReply::TimeoutError: return HttpErrorKind::connectionTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError: return HttpErrorKind::connectionError;
    default: return HttpErrorKind::unknown;
    }
}

// Whether a reply that carries a status is an answer: QNAM reports error statuses as errors of
// their own (404 as ContentNotFoundError, 500 as InternalServerError, ...), and those answers go
// to the client like any other. Every other error (the connection lost, a broken answer) is a
// failure of the transport, even when the status line had arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Whether the body is shorter than the Content-Length the answer announced (a connection closed
// part-way). Only for bodies sent as they are: a compressed body is announced by its compressed
// length.
bool isCutShort(const QNetworkReply &reply, const HttpRequest &request, int status, qsizetype received)
{
    if (request.method == "HEAD" || status == 204 || status == 304)
        return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && announced > received;
}

// The transport's message with the request's address reduced to its scheme and host: paths and
// queries may carry values that logs must not hold.
QString messageOf(const QNetworkReply &reply, const QUrl &url)
{
    QString message = reply.errorString();
    const QString shown = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                              .toString(QUrl::FullyEncoded);
    for (const QString &form : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()}) {
        if (!form.isEmpty())
            message.replace(form, shown);
    }
    return message;
}

} // namespace

NetworkAccessTransport::NetworkAccessTransport(std::optional<QSslConfiguration> tls)
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_tls(std::move(tls))
{
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

NetworkAccessTransport::~NetworkAccessTransport()
{
    // Every request under way ends as cancelled; its coroutine does not touch the transport.
    const auto replies = m_manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

QCoro::Task<TransportResponse> NetworkAccessTransport::send(HttpRequest request)
{
    const QUrl url = request.url();
    QNetworkRequest outgoing(url);
    if (m_tls)
        outgoing.setSslConfiguration(*m_tls);
    for (const auto &[name, value] : request.headers.entries())
        outgoing.setRawHeader(name.toUtf8(), value.toUtf8());
    const QByteArray body = request.body.encode();
    if (!request.body.isEmpty() && !request.headers.contains(QStringLiteral("Content-Type")))
        outgoing.setRawHeader("Content-Type", request.body.contentType().toUtf8());

    QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
                               ? m_manager->get(outgoing)
                               : m_manager->sendCustomRequest(outgoing, request.method, body);
    auto *watch = new ReplyWatch(reply, request.connectTimeout, request.inactivityTimeout);
    co_await qCoro(watch, &ReplyWatch::done);

    const std::optional<HttpErrorKind> timedOut = watch->timedOut();
    const bool certificateRefused = watch->certificateRefused();
    watch->deleteLater();
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!timedOut && status.isValid() && isStatusError(reply->error())) {
        TransportResponse response;
        response.statusCode = status.toInt();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            response.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
        response.body = reply->readAll();
        if (isCutShort(*reply, request, response.statusCode, response.body.size()))
            throw HttpError(HttpErrorKind::connectionError, std::move(request),
                            QStringLiteral("The connection closed before the whole answer arrived."));
        co_return response;
    }
    if (timedOut)
        throw HttpError(*timedOut, std::move(request),
                        QStringLiteral("No answer within the time allowed (%1).").arg(httpErrorKindName(*timedOut)));
    throw HttpError(kindOf(reply->error(), certificateRefused), std::move(request), messageOf(*reply, url));
}

} // namespace velmora

#include "network_access_transport.moc"

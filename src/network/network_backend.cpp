/*
 * Carries HTTP exchanges and image downloads over Qt Network and hands back plain values. The
 * exported function gives one backend object, which opens channels and image downloaders, each
 * with its own QNetworkAccessManager. An exchange starts a reply and waits on a ReplyWatch, whose
 * two timers abort a stalled reply; the outcome is then sorted into an answer with a status, a
 * cut-short body or a WireFailure. Image downloads go through a disk cache and a size limit
 * instead, and a failed one comes back with empty bytes. Signals and timers drive all of it, so
 * the calling thread needs a running event loop.
 */
#include "network/network_backend.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <optional>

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
        // The connect timer has one meaning, while the inactivity timer is judged at the moment it
        // fires: m_sending then tells a stalled upload from a stalled answer.
        connect(&m_connectTimer, &QTimer::timeout, this, [this] { expire(WireFailure::connectionTimeout); });
        connect(&m_inactivityTimer, &QTimer::timeout, this, [this] {
            expire(m_sending ? WireFailure::sendTimeout : WireFailure::receiveTimeout);
        });

        // Signals that prove the connection is up lead to connected(), which ends the connect
        // time-out for good. Several are watched because a plain http reply never emits encrypted.
        connect(reply, &QNetworkReply::encrypted, this, &ReplyWatch::connected);
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_sending = false;
            connected();
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            // With 40 of 100 bytes sent this stays true; at 100 of 100 it turns false, and a stall
            // from then on counts as a receive time-out. An unknown or zero total also counts as
            // not sending.
            m_sending = total > 0 && sent < total;
            // A report of zero bytes sent does not prove a connection, so it restarts the
            // inactivity timer but leaves the connect timer running.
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
        // Only noted here, since the reply still fails by itself: nothing calls ignoreSslErrors().
        // failureOf() uses the note to tell a refused certificate from other handshake failures.
        connect(reply, &QNetworkReply::sslErrors, this, [this] { m_certificateRefused = true; });
        connect(reply, &QNetworkReply::finished, this, [this] {
            // Both timers stop before done() is emitted, so neither can fire on a reply that has
            // already finished.
            m_connectTimer.stop();
            m_inactivityTimer.stop();
            Q_EMIT done();
        });

        // A request that is not a plain GET starts in the sending state, so a stall before the
        // first upload report is a send time-out.
        m_sending = reply->operation() != QNetworkAccessManager::GetOperation
                    && reply->operation() != QNetworkAccessManager::HeadOperation;
        m_connectTimer.start(connectTimeout);
        m_inactivityTimeout = inactivityTimeout;
        m_inactivityTimer.start(inactivityTimeout);
    }

    std::optional<WireFailure> timedOut() const { return m_timedOut; }
    bool certificateRefused() const { return m_certificateRefused; }

Q_SIGNALS:
    void done();

private:
    // Safe to call repeatedly: stopping a stopped timer does nothing, and each call gives the
    // exchange a full new inactivity period.
    void connected()
    {
        m_connectTimer.stop();
        activity();
    }
    void activity() { m_inactivityTimer.start(m_inactivityTimeout); }
    void expire(WireFailure kind)
    {
        // The first time-out wins; a later one must not change the reason already recorded.
        if (m_timedOut)
            return;
        // Recorded before abort(), because abort() makes the reply emit finished, which emits
        // done() and can resume exchange(); that code must already find the reason here.
        m_timedOut = kind;
        if (m_reply)
            m_reply->abort();
    }

    // A QPointer, since the reply belongs to the network manager and not to this watch; it turns
    // null if the reply is deleted first.
    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_inactivityTimer;
    std::chrono::milliseconds m_inactivityTimeout{0};
    std::optional<WireFailure> m_timedOut;
    bool m_certificateRefused = false;
    bool m_sending = false;
};

// Maps the errors that isStatusError() does not accept, when no timer of the watch had fired. The
// time-out case here is therefore one reported by the network layer itself.
WireFailure failureOf(QNetworkReply::NetworkError error, bool certificateRefused)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError: return WireFailure::cancel;
    case QNetworkReply::SslHandshakeFailedError:
        // A handshake can also fail without a certificate being refused, for example when the two
        // sides share no protocol version; that counts as a connection error.
        return certificateRefused ? WireFailure::badCertificate : WireFailure::connectionError;
    case QNetworkReply::TimeoutError: return WireFailure::connectionTimeout;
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
    case QNetworkReply::ProxyTimeoutError: return WireFailure::connectionError;
    default: return WireFailure::unknown;
    }
}

// Whether a reply that carries a status is an answer: QNAM reports error statuses as errors of
// their own (404 as ContentNotFoundError, 500 as InternalServerError, ...), and those answers go
// to the client like any other. Every other error (the connection lost, a broken answer) is a
// failure of the transport, even when the status line had arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // The two ranges rely on the numeric order of Qt's enum. Status 400 is reported as
    // ProtocolInvalidOperationError, which lies outside both ranges and so needs its own term.
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Whether the body is shorter than the Content-Length the answer announced (a connection closed
// part-way). Only for bodies sent as they are: a compressed body is announced by its compressed
// length.
bool isCutShort(const QNetworkReply &reply, const QByteArray &method, int status, qsizetype received)
{
    // These answers have no body, yet may announce the length one would have had, so comparing
    // would wrongly call them cut short.
    if (method == "HEAD" || status == 204 || status == 304)
        return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // A missing or unparsable length leaves ok false and the body is accepted. With 1000
    // announced, 600 received bytes are cut short and 1000 are not.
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
        // Replacing an empty string would insert the address between all the characters of the
        // message.
        if (!form.isEmpty())
            message.replace(form, shown);
    }
    return message;
}

class NetworkAccessChannel final : public WireChannel {
public:
    explicit NetworkAccessChannel(const QSslConfiguration *tls)
    {
        // Copied, so the caller's configuration need not outlive this call. Without one, m_tls
        // stays empty and requests keep Qt's default.
        if (tls)
            m_tls = *tls;
        m_manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }

    ~NetworkAccessChannel() override
    {
        // Every exchange under way ends as cancelled; its coroutine does not touch the channel.
        const auto replies = m_manager.findChildren<QNetworkReply *>();
        // The list is taken before the first abort(). A coroutine resumed by an abort releases its
        // reply with deleteLater(), not delete, so the pointers still to be visited stay valid.
        for (QNetworkReply *reply : replies) {
            if (reply->isRunning())
                reply->abort();
        }
    }

    QCoro::Task<WireAnswer> exchange(WireRequest request) override
    {
        QNetworkRequest outgoing(request.url);
        if (m_tls)
            outgoing.setSslConfiguration(*m_tls);
        for (const auto &[name, value] : request.headers)
            outgoing.setRawHeader(name, value);
        // A GET that carries a body also goes through sendCustomRequest(), because get() is called
        // here without one.
        QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
                                   ? m_manager.get(outgoing)
                                   : m_manager.sendCustomRequest(outgoing, request.method, request.body);
        // Created before control returns to the event loop, so no signal of the reply is missed.
        // The watch has no parent and is released below with deleteLater(), as its own signal may
        // still be on the call stack.
        auto *watch = new ReplyWatch(reply, request.connectTimeout, request.inactivityTimeout);
        co_await qCoro(watch, &ReplyWatch::done);

        const std::optional<WireFailure> timedOut = watch->timedOut();
        const bool certificateRefused = watch->certificateRefused();
        watch->deleteLater();
        reply->deleteLater();

        WireAnswer answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A time-out is checked first because the status line may already have arrived: a 200
        // whose body then stalls is a receive time-out, not a short answer.
        if (!timedOut && status.isValid() && isStatusError(reply->error())) {
            answer.status = status.toInt();
            answer.headers = reply->rawHeaderPairs();
            answer.body = reply->readAll();
            if (isCutShort(*reply, request.method, answer.status, answer.body.size())) {
                // Starting from a fresh answer drops the status, headers and partial body, so a
                // caller cannot take them for a whole reply.
                answer = WireAnswer();
                answer.failure = WireFailure::cutShort;
            }
            co_return answer;
        }
        // The watch's reason takes precedence: its abort() leaves the reply with
        // OperationCanceledError, which failureOf() would report as a cancellation.
        answer.failure = timedOut ? *timedOut : failureOf(reply->error(), certificateRefused);
        if (!timedOut)
            answer.message = messageOf(*reply, request.url);
        co_return answer;
    }

private:
    QNetworkAccessManager m_manager;
    std::optional<QSslConfiguration> m_tls;
};

class CachedImageDownloader final : public ImageDownloader {
public:
    explicit CachedImageDownloader(const ImageDownloadOptions &options) : m_options(options)
    {
        // The manager owns the cache, so destroying the downloader destroys both.
        auto *cache = new QNetworkDiskCache(&m_network);
        cache->setCacheDirectory(options.cacheDirectory);
        cache->setMaximumCacheSize(options.diskCacheBytes);
        m_network.setCache(cache);
    }

    QCoro::Task<ImageDownload> download(QUrl address) override
    {
        QNetworkRequest request(address);
        // Prefers a stored copy even when it is stale, and goes to the network when there is none.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        // Redirects are followed, never from https to http, and never to another scheme.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        request.setTransferTimeout(m_options.transferTimeoutMs);
        QNetworkReply *reply = m_network.get(request);
        const qint64 limit = m_options.maximumDownloadBytes;
        // The total is -1 while the length is unknown, so the received count is checked as well.
        // With a limit of 1000, an announced total of 5000 aborts at the first report, before the
        // rest is fetched.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
            if (received > limit || total > limit)
                reply->abort();
        });
        // Destroying the downloader destroys its manager and with it the reply. The guard shows
        // this after the wait, and the coroutine then returns without touching the reply or any
        // member.
        QPointer<QNetworkReply> guard(reply);
        co_await reply;
        ImageDownload result{address, {}};
        if (!guard)
            co_return result;
        reply->deleteLater();
        result.finalAddress = reply->url();
        // A reply without an HTTP status reads as 0 here and is judged by its error alone.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300)))
            co_return result;
        // The limit also holds for an answer that arrived whole before any progress was reported.
        if (reply->bytesAvailable() > limit)
            co_return result;
        result.bytes = reply->readAll();
        co_return result;
    }

private:
    ImageDownloadOptions m_options;
    QNetworkAccessManager m_network;
};

class QtNetworkBackend final : public NetworkBackend {
public:
    std::unique_ptr<WireChannel> openChannel(const QSslConfiguration *tls) override
    {
        return std::make_unique<NetworkAccessChannel>(tls);
    }
    std::unique_ptr<ImageDownloader> openImageDownloader(const ImageDownloadOptions &options) override
    {
        return std::make_unique<CachedImageDownloader>(options);
    }
};

} // namespace
} // namespace velmora

// The C linkage keeps the exported name unmangled, so it must stay equal to the name that
// loadNetworkBackend() passes. The object is made on the first call and shared by later ones;
// callers must not delete it.
extern "C" Q_DECL_EXPORT velmora::NetworkBackend *velmora_network_backend()
{
    static velmora::QtNetworkBackend backend;
    return &backend;
}

#include "network_backend.moc"

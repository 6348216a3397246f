#pragma once

// The part of the network that needs Qt Network (and what that loads with it: the Kerberos, proxy
// and compression libraries, about 6 ms of every start): the backend library
// `velmora_network_backend` (see platform/backends/backend_library.h). It is loaded by the first
// request to the real backend or the first remote image, so a start shows its first screen without
// it, and a demo build never loads it. Only plain values cross: the requests, errors and images
// the rest of the program knows are made on this side.

#include "platform/backends/backend_library.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <utility>

class QSslConfiguration;

namespace velmora {

using WireHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP exchange as it goes out: the address with its query, the headers as they are sent.
struct WireRequest {
    QUrl url;
    QByteArray method;
    WireHeaders headers;
    QByteArray body;
    // The connection (and TLS) must be up within the first; nothing may stop moving for the second.
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds inactivityTimeout{0};
};

// Why an exchange brought no answer.
enum class WireFailure {
    none,
    cancel,
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    connectionError,
    // The connection closed before the body the answer announced had arrived.
    cutShort,
    unknown,
};

struct WireAnswer {
    WireFailure failure = WireFailure::none;
    // With a failure: what went wrong, the address reduced to its scheme and host.
    QString message;
    // Without one: the answer as it came, whatever its status.
    int status = 0;
    WireHeaders headers;
    QByteArray body;
};

// Exchanges with one TLS configuration. Redirects are followed within the same origin only (a
// token is never carried to another host). Destroying the channel cancels what is under way.
class WireChannel {
public:
    virtual ~WireChannel() = default;
    virtual QCoro::Task<WireAnswer> exchange(WireRequest request) = 0;
};

struct ImageDownloadOptions {
    QString cacheDirectory;
    qint64 diskCacheBytes = 0;
    // A download larger than this is abandoned.
    qint64 maximumDownloadBytes = 0;
    int transferTimeoutMs = 0;
};

struct ImageDownload {
    // Where the bytes came from in the end (after redirects).
    QUrl finalAddress;
    // Empty when the download failed.
    QByteArray bytes;
};

// Downloads through a disk cache, following redirects that never go from https to http.
// Destroying it abandons the downloads under way (they complete empty).
class ImageDownloader {
public:
    virtual ~ImageDownloader() = default;
    virtual QCoro::Task<ImageDownload> download(QUrl address) = 0;
};

class NetworkBackend {
public:
    virtual ~NetworkBackend() = default;
    // A channel with `tls` (copied) in place of the default TLS configuration when given.
    virtual std::unique_ptr<WireChannel> openChannel(const QSslConfiguration *tls) = 0;
    virtual std::unique_ptr<ImageDownloader> openImageDownloader(const ImageDownloadOptions &options) = 0;
};

// The backend, loaded on first use; null with why in `problem` when it cannot be.
inline NetworkBackend *loadNetworkBackend(QString *problem)
{
    return loadBackend<NetworkBackend>("velmora_network_backend", problem);
}

} // namespace velmora

// The library's only export: its backend, alive until the process ends.
extern "C" velmora::NetworkBackend *velmora_network_backend();

#pragma once

// Image views reading photos through a backend transport instead of the network. Photo addresses on
// the given media host (the demo backend's own, a ".invalid" name no network resolves) are read
// through the transport ("GET /media/{id}/file" of the backend), and every other address goes to
// the resolver it wraps. The image loader's rule stays: only http and https addresses with a host
// are loaded.
//
// It behaves as the network's cached resolver does (kit/media/image_source.h): the bytes are
// decoded on a worker thread, never on the thread that paints; loads of one address and width in
// flight share one request and one decode; what was decoded is kept in memory, per address and
// decode width, within a bound, and given at once by `ready` afterwards.

#include "kit/media/image_source.h"
#include "network/http_client.h"
#include "platform/async/shared_future.h"

#include <QCache>
#include <QUrl>

#include <memory>
#include <unordered_map>

namespace velmora {

class TransportImageResolver final : public ImageSourceResolver,
                                     public std::enable_shared_from_this<TransportImageResolver> {
public:
    // What the resolver keeps of decoded photos when not told otherwise.
    static constexpr qint64 defaultMemoryBytes = 32LL * 1024 * 1024;

    // `transport` answers the photo addresses on `mediaHost`; `others` every other address (the
    // shared cached resolver when none is given). `memoryBytes` bounds the decoded photos kept.
    TransportImageResolver(std::shared_ptr<HttpTransport> transport, QString mediaHost,
                           std::shared_ptr<ImageSourceResolver> others = nullptr,
                           qint64 memoryBytes = defaultMemoryBytes);
    ~TransportImageResolver() override;

    std::shared_ptr<ImageSource> resolve(const QUrl &address) override;

    // The backend path of a photo address on the media host ("/media/med-3/file"); empty for any
    // other address.
    QString backendPath(const QUrl &address) const;

    // A photo already decoded at `decodeWidth` and still kept; none otherwise.
    std::optional<QImage> ready(const QUrl &address, int decodeWidth) const;
    // Loads a photo address and decodes it at `decodeWidth` on a worker thread, joining a
    // load of the same address and width under way; none when it fails or the resolver goes first.
    QCoro::Task<std::optional<QImage>> load(QUrl address, int decodeWidth);

    // How many photos were asked of the transport (shared loads counted once), for tests.
    int requestCount() const { return m_requests; }
    // The size of the decoded photos kept, in KiB.
    int keptKiB() const { return m_decoded.totalCost(); }
    // Drops the decoded photos kept.
    void clearMemory() { m_decoded.clear(); }

private:
    QCoro::Task<void> run(QUrl address, int decodeWidth, QString key);
    static QCoro::Task<std::optional<QImage>> fetchAndDecode(std::shared_ptr<HttpTransport> transport, QString path,
                                                             int decodeWidth);

    std::shared_ptr<HttpTransport> m_transport;
    QString m_mediaHost;
    std::shared_ptr<ImageSourceResolver> m_others;
    // Decoded photos by decode width and address; the cost is the size in KiB.
    QCache<QString, QImage> m_decoded;
    // Loads under way by decode width and address.
    std::unordered_map<QString, Completer<std::optional<QImage>>> m_loading;
    int m_requests = 0;
};

} // namespace velmora

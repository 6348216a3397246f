#include "kit/media/transport_images.h"

#include "platform/async/fire_and_forget.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <limits>

namespace velmora {

namespace {

QString transportImageKey(const QUrl &address, int decodeWidth)
{
    return QString::number(decodeWidth) + QLatin1Char('@') + address.toString(QUrl::FullyEncoded);
}

// One photo on the media host: loaded through the resolver while it lives.
class TransportImageSource final : public ImageSource {
public:
    TransportImageSource(std::weak_ptr<TransportImageResolver> resolver, QUrl address)
        : m_resolver(std::move(resolver)), m_address(std::move(address))
    {}
    QUrl address() const override { return m_address; }
    std::optional<QImage> ready(int decodeWidth) const override
    {
        if (const std::shared_ptr<TransportImageResolver> resolver = m_resolver.lock())
            return resolver->ready(m_address, decodeWidth);
        return std::nullopt;
    }
    QCoro::Task<std::optional<QImage>> load(int decodeWidth) override
    {
        if (const std::shared_ptr<TransportImageResolver> resolver = m_resolver.lock())
            return resolver->load(m_address, decodeWidth);
        return none();
    }

private:
    static QCoro::Task<std::optional<QImage>> none() { co_return std::nullopt; }
    std::weak_ptr<TransportImageResolver> m_resolver;
    QUrl m_address;
};

} // namespace

TransportImageResolver::TransportImageResolver(std::shared_ptr<HttpTransport> transport, QString mediaHost,
                                               std::shared_ptr<ImageSourceResolver> others, qint64 memoryBytes)
    : m_transport(std::move(transport)), m_mediaHost(std::move(mediaHost)),
      m_others(others ? std::move(others) : CachedImageSourceResolver::shared())
{
    m_decoded.setMaxCost(int(std::clamp<qint64>(memoryBytes / 1024, 0, std::numeric_limits<int>::max())));
}

TransportImageResolver::~TransportImageResolver() = default;

QString TransportImageResolver::backendPath(const QUrl &address) const
{
    if (!isLoadableImageAddress(address) || address.scheme().toLower() != QLatin1String("https")
        || m_mediaHost.isEmpty() || address.host() != m_mediaHost || address.hasQuery() || address.hasFragment())
        return {};
    const QStringList segments = address.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // "", "media", the id, "file" or "thumbnail"
    if (segments.size() != 4 || !segments[0].isEmpty() || segments[1] != QLatin1String("media") || segments[2].isEmpty()
        || (segments[3] != QLatin1String("file") && segments[3] != QLatin1String("thumbnail")))
        return {};
    return address.path(QUrl::FullyEncoded);
}

std::shared_ptr<ImageSource> TransportImageResolver::resolve(const QUrl &address)
{
    if (backendPath(address).isEmpty())
        return m_others->resolve(address);
    return std::make_shared<TransportImageSource>(weak_from_this(), address);
}

std::optional<QImage> TransportImageResolver::ready(const QUrl &address, int decodeWidth) const
{
    if (const QImage *image = m_decoded.object(transportImageKey(address, decodeWidth)))
        return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> TransportImageResolver::load(QUrl address, int decodeWidth)
{
    const QString key = transportImageKey(address, decodeWidth);
    if (const QImage *image = m_decoded.object(key))
        co_return *image;
    // The future is taken before the load starts: one that ends at once completes, and leaves the
    // table, before `run` returns. It keeps the shared state alive if the resolver goes meanwhile.
    std::optional<SharedFuture<std::optional<QImage>>> future;
    if (const auto found = m_loading.find(key); found != m_loading.end()) {
        future = found->second.future();
    } else {
        future = m_loading.emplace(key, Completer<std::optional<QImage>>()).first->second.future();
        ++m_requests;
        fireAndForget(run(address, decodeWidth, key), QStringLiteral("loading a photo through the transport"));
    }
    try {
        co_return co_await *future;
    } catch (...) {
        co_return std::nullopt; // the resolver went away before the photo arrived
    }
}

QCoro::Task<void> TransportImageResolver::run(QUrl address, int decodeWidth, QString key)
{
    const std::weak_ptr<TransportImageResolver> self = weak_from_this();
    std::optional<QImage> image = co_await fetchAndDecode(m_transport, backendPath(address), decodeWidth);
    const std::shared_ptr<TransportImageResolver> alive = self.lock();
    if (!alive)
        co_return; // its completer went with it: the waiters get none
    if (image)
        m_decoded.insert(key, new QImage(*image), int(std::max<qsizetype>(1, image->sizeInBytes() / 1024)));
    const auto done = m_loading.find(key);
    if (done == m_loading.end())
        co_return;
    Completer<std::optional<QImage>> completer = std::move(done->second);
    m_loading.erase(done);
    completer.complete(std::move(image));
}

QCoro::Task<std::optional<QImage>> TransportImageResolver::fetchAndDecode(std::shared_ptr<HttpTransport> transport,
                                                                          QString path, int decodeWidth)
{
    // The transport is held for the load, so it outlives it even if the resolver goes first.
    HttpRequest request(QByteArrayLiteral("GET"), path, BaseOptions{});
    request.responseType = ResponseType::bytes;
    QByteArray bytes;
    try {
        const TransportResponse response = co_await transport->send(std::move(request));
        if (response.statusCode != 200)
            co_return std::nullopt;
        bytes = response.body;
    } catch (const std::exception &) {
        // A closed backend or a failed transfer: the view shows its placeholder.
        co_return std::nullopt;
    }
    // Decoding a photo takes longer than a frame: it runs on a worker thread, as the network's do.
    const QImage image = co_await QtConcurrent::run(decodeImage, bytes, decodeWidth);
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

} // namespace velmora

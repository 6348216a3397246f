#include "kit/media/image_source.h"

#include "network/network_backend.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/shared_future.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace velmora {

bool isLoadableImageAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

int imageDecodeBucket(double width)
{
    if (!std::isfinite(width) || width <= 0)
        return 0;
    return int(std::ceil(width / 256.0 - 1e-9)) * 256;
}

QImage decodeImage(const QByteArray &bytes, int decodeWidth)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (decodeWidth > 0) {
        QSize own = reader.size();
        // The decode width is that of the image as shown, after its EXIF rotation.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        if (turned)
            own.transpose();
        if (own.width() > 0 && own.height() > 0) {
            const int height = std::max(1, int(std::lround(double(own.height()) * decodeWidth / own.width())));
            QSize scaled(decodeWidth, height);
            if (turned)
                scaled.transpose();
            reader.setScaledSize(scaled);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (decodeWidth > 0 && image.width() != decodeWidth)
        image = image.scaledToWidth(decodeWidth, Qt::SmoothTransformation);
    return image;
}

namespace {

Q_LOGGING_CATEGORY(imagesLog, "velmora.images")

QString decodeKey(const QUrl &address, int decodeWidth)
{
    return QString::number(decodeWidth) + QLatin1Char('@') + address.toString(QUrl::FullyEncoded);
}

// A source on the resolver; it stops loading once the resolver is gone.
class NetworkImageSource final : public ImageSource {
public:
    NetworkImageSource(CachedImageSourceResolver *resolver, QUrl address)
        : m_resolver(resolver), m_address(std::move(address))
    {
    }
    QUrl address() const override { return m_address; }
    std::optional<QImage> ready(int decodeWidth) const override
    {
        return m_resolver ? m_resolver->ready(m_address, decodeWidth) : std::nullopt;
    }
    QCoro::Task<std::optional<QImage>> load(int decodeWidth) override
    {
        if (!m_resolver)
            return failed();
        return m_resolver->load(m_address, decodeWidth);
    }

private:
    static QCoro::Task<std::optional<QImage>> failed() { co_return std::nullopt; }
    QPointer<CachedImageSourceResolver> m_resolver;
    QUrl m_address;
};

} // namespace

struct CachedImageSourceResolver::Private {
    // Made with the first download; none while the network backend cannot be loaded.
    std::unique_ptr<ImageDownloader> downloader;
    bool backendMissingReported = false;
    // Decoded images by decode width and address; the cost is the size in KiB.
    QCache<QString, QImage> memory;
    // Downloads in flight by address, and decodes in flight by decode width and address.
    std::unordered_map<QString, Completer<QByteArray>> downloads;
    std::unordered_map<QString, Completer<std::optional<QImage>>> decodes;
};

CachedImageSourceResolver::CachedImageSourceResolver() : CachedImageSourceResolver(Options{}) {}

CachedImageSourceResolver::CachedImageSourceResolver(Options options)
    : m_options(std::move(options)), d(std::make_unique<Private>())
{
    d->memory.setMaxCost(int(std::min<qint64>(m_options.memoryBytes / 1024, std::numeric_limits<int>::max())));
    if (m_options.cacheDirectory.isEmpty())
        m_options.cacheDirectory =
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
}

CachedImageSourceResolver::~CachedImageSourceResolver()
{
    // Downloads under way end (empty) first, while what they complete into is still here.
    d->downloader.reset();
}

namespace {
// Owns the shared resolver on behalf of the application object, so that its network objects go
// with the application (and the resolver lives on while anyone still holds it).
class SharedResolverHolder final : public QObject {
public:
    explicit SharedResolverHolder(QObject *application)
        : QObject(application), resolver(std::make_shared<CachedImageSourceResolver>())
    {
    }
    const std::shared_ptr<CachedImageSourceResolver> resolver;
};
} // namespace

std::shared_ptr<CachedImageSourceResolver> CachedImageSourceResolver::shared()
{
    static QPointer<SharedResolverHolder> holder;
    if (!holder)
        holder = new SharedResolverHolder(QCoreApplication::instance());
    return holder->resolver;
}

std::shared_ptr<ImageSource> CachedImageSourceResolver::resolve(const QUrl &address)
{
    return std::make_shared<NetworkImageSource>(this, address);
}

void CachedImageSourceResolver::clearMemory()
{
    d->memory.clear();
}

std::optional<QImage> CachedImageSourceResolver::ready(const QUrl &address, int decodeWidth) const
{
    if (!isLoadableImageAddress(address))
        return std::nullopt;
    if (const QImage *image = d->memory.object(decodeKey(address, decodeWidth)))
        return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> CachedImageSourceResolver::load(QUrl address, int decodeWidth)
{
    if (!isLoadableImageAddress(address))
        co_return std::nullopt;
    const QString key = decodeKey(address, decodeWidth);
    if (const QImage *image = d->memory.object(key))
        co_return *image;
    // The future keeps the shared state alive even if the resolver goes meanwhile. It is taken
    // before a decode starts: one that ends at once (its download failed at once) completes, and
    // leaves the table, before the decode call returns.
    std::optional<SharedFuture<std::optional<QImage>>> future;
    if (const auto found = d->decodes.find(key); found != d->decodes.end()) {
        future = found->second.future();
    } else {
        future = d->decodes.emplace(key, Completer<std::optional<QImage>>()).first->second.future();
        fireAndForget(runDecode(address, decodeWidth), QStringLiteral("loading an image"));
    }
    try {
        co_return co_await *future;
    } catch (...) {
        // The resolver went away before the image arrived.
        co_return std::nullopt;
    }
}

QCoro::Task<void> CachedImageSourceResolver::runDecode(QUrl address, int decodeWidth)
{
    QPointer<CachedImageSourceResolver> self(this);
    const QString key = decodeKey(address, decodeWidth);
    const QString addressKey = address.toString(QUrl::FullyEncoded);
    // Taken before a download starts, as in load(): a download can fail at once.
    std::optional<SharedFuture<QByteArray>> downloaded;
    if (const auto found = d->downloads.find(addressKey); found != d->downloads.end()) {
        downloaded = found->second.future();
    } else {
        downloaded = d->downloads.emplace(addressKey, Completer<QByteArray>()).first->second.future();
        fireAndForget(runDownload(address), QStringLiteral("downloading an image"));
    }
    QByteArray bytes;
    try {
        bytes = co_await *downloaded;
    } catch (const AbandonedResultError &) {
        co_return; // the resolver went away
    }
    if (!self)
        co_return;
    std::optional<QImage> result;
    if (!bytes.isEmpty()) {
        // Decoding a large photo takes a while: it runs on a worker thread.
        const QImage image = co_await QtConcurrent::run(decodeImage, bytes, decodeWidth);
        if (!self)
            co_return;
        if (!image.isNull()) {
            result = image;
            d->memory.insert(key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
        }
    }
    const auto done = d->decodes.find(key);
    if (done == d->decodes.end())
        co_return;
    Completer<std::optional<QImage>> completer = std::move(done->second);
    d->decodes.erase(done);
    completer.complete(std::move(result));
}

QCoro::Task<void> CachedImageSourceResolver::runDownload(QUrl address)
{
    QPointer<CachedImageSourceResolver> self(this);
    const QString addressKey = address.toString(QUrl::FullyEncoded);
    const QByteArray bytes = co_await download(address);
    if (!self)
        co_return;
    const auto done = d->downloads.find(addressKey);
    if (done == d->downloads.end())
        co_return;
    Completer<QByteArray> completer = std::move(done->second);
    d->downloads.erase(done);
    completer.complete(bytes);
}

QCoro::Task<QByteArray> CachedImageSourceResolver::download(QUrl address)
{
    if (!d->downloader) {
        QString problem;
        NetworkBackend *backend = loadNetworkBackend(&problem);
        if (!backend) {
            if (!std::exchange(d->backendMissingReported, true))
                qCWarning(imagesLog, "Remote images cannot be loaded: %s", qPrintable(problem));
            co_return QByteArray();
        }
        d->downloader = backend->openImageDownloader({.cacheDirectory = m_options.cacheDirectory,
                                                      .diskCacheBytes = m_options.diskCacheBytes,
                                                      .maximumDownloadBytes = m_options.maximumDownloadBytes,
                                                      .transferTimeoutMs = m_options.transferTimeoutMs});
    }
    ++m_requests;
    // Only the download is used after the wait: the resolver may be gone by then.
    const ImageDownload downloaded = co_await d->downloader->download(address);
    if (!isLoadableImageAddress(downloaded.finalAddress))
        co_return QByteArray();
    co_return downloaded.bytes;
}

} // namespace velmora

#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace velmora {

// One remote image as views load it. Decoding happens at a width chosen by the view (in physical
// pixels; 0 decodes at the image's own size), so a small view never holds a large bitmap.
class ImageSource {
public:
    virtual ~ImageSource() = default;

    virtual QUrl address() const = 0;
    // The image decoded at `decodeWidth` when it is ready now (already in memory): a view shows it
    // at once, without fading it in.
    virtual std::optional<QImage> ready(int decodeWidth) const = 0;
    // Loads the image (from the disk cache or the network) and decodes it at `decodeWidth`.
    // Completes with none when the address is refused, the download fails or the bytes are not
    // an image. Never throws.
    virtual QCoro::Task<std::optional<QImage>> load(int decodeWidth) = 0;
};

// Turns an image address into the source views load it from.
class ImageSourceResolver {
public:
    virtual ~ImageSourceResolver() = default;
    virtual std::shared_ptr<ImageSource> resolve(const QUrl &address) = 0;
};

// Whether an address may be loaded from the network: only http and https addresses with a host.
// Any other scheme (file:, data:, qrc:, ...) is refused, so a server-given address can never make
// the program read a local file.
bool isLoadableImageAddress(const QUrl &address);

// The decode width rounded as views ask for it: `width` taken up to the next multiple of 256
// (0 stays 0, meaning the image's own size).
int imageDecodeBucket(double width);

// Decodes image bytes at `decodeWidth` physical pixels, keeping the aspect ratio and the EXIF
// orientation (0: the image's own size). A null image when the bytes are not an image.
QImage decodeImage(const QByteArray &bytes, int decodeWidth);

// Loads remote images through a disk cache (the network backend's, under the address: see
// network/network_backend.h, loaded with the first download) and keeps decoded images in memory,
// per address and decode width. Requests for the same address share one download, and loads of
// the same address and width share one decode.
class CachedImageSourceResolver final : public QObject, public ImageSourceResolver {
    Q_OBJECT
public:
    struct Options {
        // Where the disk cache lives; empty: "images" under the user's cache folder.
        QString cacheDirectory;
        qint64 diskCacheBytes = 200LL * 1024 * 1024;
        qint64 memoryBytes = 96LL * 1024 * 1024;
        // A download larger than this is abandoned (the image counts as failed).
        qint64 maximumDownloadBytes = 40LL * 1024 * 1024;
        int transferTimeoutMs = 30000;
    };

    CachedImageSourceResolver();
    explicit CachedImageSourceResolver(Options options);
    ~CachedImageSourceResolver() override;

    std::shared_ptr<ImageSource> resolve(const QUrl &address) override;

    std::optional<QImage> ready(const QUrl &address, int decodeWidth) const;
    QCoro::Task<std::optional<QImage>> load(QUrl address, int decodeWidth);

    // How many network requests were sent (downloads that were not shared), for tests and traces.
    int requestCount() const { return m_requests; }
    // Drops the decoded images kept in memory (the disk cache stays).
    void clearMemory();

    // The resolver views use when no scope gives them one.
    static std::shared_ptr<CachedImageSourceResolver> shared();

private:
    struct Private;
    QCoro::Task<QByteArray> download(QUrl address);
    QCoro::Task<void> runDownload(QUrl address);
    QCoro::Task<void> runDecode(QUrl address, int decodeWidth);

    Options m_options;
    std::unique_ptr<Private> d;
    int m_requests = 0;
};

} // namespace velmora

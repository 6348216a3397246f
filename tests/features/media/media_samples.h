#pragma once

// What the media tests share: image bytes of each type, picked images, and a media repository
// that records what it is asked to upload and answers as the test says.

#include "core/picked_image.h"
#include "features/media/domain/media_upload.h"
#include "platform/async/shared_future.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <memory>
#include <optional>

namespace velmora::test {

inline QByteArray encodedImage(int width, int height, const char *format, QColor colour = QColor(0x2E, 0x7D, 0x6B))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
inline QByteArray samplePng(int width, int height) { return encodedImage(width, height, "PNG"); }
inline QByteArray sampleJpeg(int width, int height) { return encodedImage(width, height, "JPEG"); }
// The first bytes of a WebP file: enough for the type, not an image to decode.
inline QByteArray sampleWebpHeader()
{
    return QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + QByteArray(24, '\0');
}
// `bytes` followed by zeros up to `size` bytes: still of their type, of an exact length.
inline QByteArray paddedTo(QByteArray bytes, qsizetype size)
{
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// `count` small PNG images "photo-1.png", "photo-2.png", …
inline QList<PickedImage> samplePicks(int count, int width = 64, int height = 48)
{
    QList<PickedImage> picks;
    for (int i = 1; i <= count; ++i)
        picks.append(PickedImage{samplePng(width, height), QStringLiteral("photo-%1.png").arg(i), QStringLiteral("image/png")});
    return picks;
}

// Records every upload and answers "up-<n>" items; the upload at `failAt` (counted from 0 over
// every upload) fails with a server failure. While `gated`, each upload waits for `open()`.
class RecordingMediaRepository final : public MediaRepository {
public:
    QList<MediaUpload> uploads;
    int failAt = -1;
    bool gated = false;
    int mostAtOnce = 0;

    QCoro::Task<Result<MediaItem>> upload(MediaUpload upload) override
    {
        const int position = int(uploads.size());
        uploads.append(upload);
        ++m_running;
        mostAtOnce = std::max(mostAtOnce, m_running);
        if (gated) {
            m_gate = std::make_shared<Completer<bool>>();
            const SharedFuture<bool> opened = m_gate->future();
            co_await opened;
        }
        --m_running;
        if (position == failAt)
            co_return Err{FailurePtr(ServerFailure::make(QStringLiteral("STORAGE_DOWN"), QStringLiteral("Storage is down.")))};
        const QString id = QStringLiteral("up-%1").arg(position + 1);
        co_return Ok{MediaItem{id, QStringLiteral("https://cdn.example/%1.jpg").arg(id), std::nullopt}};
    }
    // Lets the waiting upload, and every later one, go on at once.
    void open()
    {
        gated = false;
        if (std::shared_ptr<Completer<bool>> gate = std::exchange(m_gate, nullptr))
            gate->complete(true);
    }

private:
    int m_running = 0;
    std::shared_ptr<Completer<bool>> m_gate;
};

} // namespace velmora::test

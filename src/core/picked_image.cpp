#include "core/picked_image.h"

#include <QFile>
#include <QFileInfo>

namespace velmora::PickedImageFiles {

QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    return path.mid(qMax(slash, backslash) + 1);
}

std::optional<QString> contentTypeOf(const QByteArray &bytes)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(png))
        return QStringLiteral("image/png");
    // Every JPEG begins with the start-of-image marker followed by another marker.
    if (bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF)
        return QStringLiteral("image/jpeg");
    // A RIFF container (then its size) of the form "WEBP".
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return std::nullopt;
}

std::variant<PickedImage, RefusedImage> read(const QString &path, qint64 limit)
{
    const QString name = fileNameOf(path);
    QFile file(path);
    // The size is checked before anything is read, so a huge file never reaches memory.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return RefusedImage{name, ImageRefusal::unreadable};
    if (file.size() > limit)
        return RefusedImage{name, ImageRefusal::tooLarge, limit};
    // One byte past the limit tells a file that grew since it was measured.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return RefusedImage{name, ImageRefusal::unreadable};
    if (bytes.size() > limit)
        return RefusedImage{name, ImageRefusal::tooLarge, limit};
    const std::optional<QString> type = contentTypeOf(bytes);
    if (!type)
        return RefusedImage{name, ImageRefusal::notAnImage};
    return PickedImage{std::move(bytes), name, *type};
}

QString dialogFilter()
{
    return QStringLiteral("*.png *.jpg *.jpeg *.webp *.PNG *.JPG *.JPEG *.WEBP");
}

} // namespace velmora::PickedImageFiles

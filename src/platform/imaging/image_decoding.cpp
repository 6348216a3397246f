/*
 * Reads an image's declared size, weighs it against a pixel budget, and only then decodes the
 * whole image.
 */
#include "platform/imaging/image_decoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace velmora {

bool decodesWithin(const QByteArray &bytes, qint64 pixelBytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize own = reader.size();
    // At 4 bytes a pixel, 1000 × 500 needs 2,000,000; exactly the budget still passes.
    if (!own.isValid() || own.isEmpty() || qint64(own.width()) * own.height() * 4 > pixelBytes)
        return false;
    return !reader.read().isNull();
}

} // namespace velmora

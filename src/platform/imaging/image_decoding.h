#pragma once

// Decoding a picture needs the platform's image readers (Qt Gui). Models that must know whether a
// picture can be shown are given this check (`ImageProbe`, bound by the composition root) rather
// than link Qt Gui; the demo backend, standing on the platform, calls it directly.

#include <QByteArray>

namespace velmora {

// Whether `bytes` decode as a picture whose pixels take at most `pixelBytes` (width × height × 4).
// The size is read from the header first, so a picture too large for memory is refused before a
// pixel is decoded; then the picture is decoded, so a signature followed by anything else (or a
// kind this program cannot draw) is refused too.
bool decodesWithin(const QByteArray &bytes, qint64 pixelBytes);

} // namespace velmora

#pragma once

#include <QByteArray>

#include <functional>

namespace velmora {

// Whether `bytes` decode as a picture whose pixels take at most `pixelBytes` (width × height × 4).
// A model is given one (platform/imaging's `decodesWithin`, bound by the composition root through
// `imageProbeProvider`), so it can refuse a picture that would show as nothing without linking the
// image readers.
using ImageProbe = std::function<bool(const QByteArray &bytes, qint64 pixelBytes)>;

} // namespace velmora

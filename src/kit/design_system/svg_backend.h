#pragma once

// Drawing SVG pictures (the kit's icons) with Qt SVG: the backend library `velmora_svg_backend`
// (see platform/backends/backend_library.h), loaded the first time an icon is drawn.

#include <QByteArray>
#include <QRectF>

class QPainter;

namespace velmora {

class SvgBackend {
public:
    virtual ~SvgBackend() = default;
    // Draws the SVG document `svg` into `bounds`; false (nothing drawn) when it is not valid SVG.
    virtual bool render(const QByteArray &svg, QPainter &painter, const QRectF &bounds) = 0;
};

} // namespace velmora

// The library's only export: its backend, alive until the process ends.
extern "C" velmora::SvgBackend *velmora_svg_backend();

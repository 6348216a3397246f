/*
 * Draws SVG documents with Qt SVG behind one exported C function; each call parses the document
 * anew.
 */
#include "kit/design_system/svg_backend.h"

#include <QSvgRenderer>

namespace velmora {
namespace {

class QtSvgBackend final : public SvgBackend {
public:
    bool render(const QByteArray &svg, QPainter &painter, const QRectF &bounds) override
    {
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            return false;
        renderer.render(&painter, bounds);
        return true;
    }
};

} // namespace
} // namespace velmora

extern "C" Q_DECL_EXPORT velmora::SvgBackend *velmora_svg_backend()
{
    // Created on the first call and owned here: callers must not delete it.
    static velmora::QtSvgBackend backend;
    return &backend;
}

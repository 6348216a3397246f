/*
 * Turns a bundled SVG into a tinted pixmap and draws it. AppIconView::paintEvent() calls
 * AppIcon::paint(), which takes the ratio and direction from the widget and asks pixmap() for the
 * picture. pixmap() looks in Qt's shared cache first and, on a miss, renders through the SVG
 * backend.
 */
#include "kit/design_system/app_icon.h"

#include "assets/assets.h"
#include "platform/backends/backend_library.h"
#include "kit/design_system/svg_backend.h"

#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

#include <cmath>

namespace velmora {

namespace {
// Qt SVG's backend, loaded with the first icon drawn; null (icons drawn as nothing, said once in
// the log) when it cannot be loaded.
SvgBackend *svgBackend()
{
    // Initialised once, so a failed load is remembered too and not tried again.
    static SvgBackend *const backend = [] {
        QString problem;
        SvgBackend *loaded = loadBackend<SvgBackend>("velmora_svg_backend", &problem);
        if (!loaded)
            qWarning("Icons cannot be drawn: %s", qPrintable(problem));
        return loaded;
    }();
    return backend;
}
} // namespace

AppIcon AppIcon::named(const QString &name, bool directional)
{
    AppIcon icon;
    icon.m_name = name;
    icon.m_directional = directional;
    return icon;
}

QPixmap AppIcon::pixmap(int size, const QColor &color, Qt::LayoutDirection direction, qreal devicePixelRatio) const
{
    if (isNull() || size <= 0)
        return {};
    const bool mirror = m_directional && direction == Qt::RightToLeft;
    // Rounded up to whole device pixels: 18 at ratio 1.25 is 22.5, so 23.
    const int device = int(std::ceil(size * devicePixelRatio));
    const QString key = QStringLiteral("velmora-icon:%1:%2:%3:%4").arg(m_name).arg(device).arg(color.rgba()).arg(mirror);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        const QByteArray svg = assets::read(QStringLiteral("icons/material/") + m_name + QStringLiteral(".svg"));
        // Lives in its own block: the painter must be finished before the image is moved into the
        // pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (mirror) {
            // With the scale, maps x to device - x: at 36 pixels the left edge 0 lands on 36.
            // Scaling alone would put the drawing at negative x, outside the image.
            p.translate(device, 0);
            p.scale(-1, 1);
        }
        SvgBackend *svgs = svgBackend();
        if (svgs && !svgs->render(svg, p, QRectF(0, 0, device, device)))
            qWarning("No icon named %s", qPrintable(m_name));
        p.resetTransform();
        // SourceIn keeps the drawing's coverage and replaces its colours, so just the shape in the
        // SVG counts; a translucent `color` lowers the alpha further.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void AppIcon::paint(QPainter &painter, const QRectF &rect, int size, const QColor &color, const QWidget *widget) const
{
    if (isNull())
        return;
    // Without a widget the ratio comes from the painter's device, and directional icons stay
    // unmirrored.
    const qreal dpr = widget ? widget->devicePixelRatioF() : painter.device()->devicePixelRatioF();
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : Qt::LeftToRight;
    const QPixmap pix = pixmap(size, color, direction, dpr);
    const QPointF topLeft(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    // Whole positions: 18 in a box 25 wide would start at 12.5 - 9 = 3.5 and is drawn at 4.
    painter.drawPixmap(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), pix);
}

} // namespace velmora

namespace velmora {

AppIconView::AppIconView(const AppIcon &icon, int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks on the icon go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppIconView::setIcon(const AppIcon &icon)
{
    m_icon = icon;
    // A repaint is enough: the size hint depends on m_size alone, so no new layout is needed.
    update();
}

void AppIconView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_icon.paint(p, QRectF(rect()), m_size, m_color, this);
}

} // namespace velmora

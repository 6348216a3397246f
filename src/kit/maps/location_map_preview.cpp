#include "kit/maps/location_map_preview.h"

#include "kit/maps/parse_coordinates.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Draws the view and everything in it inside a rounded rectangle with smooth corners.
class RoundedClipEffect final : public QGraphicsEffect {
public:
    RoundedClipEffect(double radius, QObject *parent) : QGraphicsEffect(parent), m_radius(radius) {}

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const QSizeF size = pixmap.deviceIndependentSize();
        QBrush brush(pixmap);
        brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        painter->drawRoundedRect(QRectF(offset, size), m_radius, m_radius);
        painter->restore();
    }

private:
    double m_radius;
};

} // namespace

LocationMapPreview::LocationMapPreview(const GeoPoint &point, bool showMap, QWidget *fallback, int height,
                                       QWidget *parent)
    : QWidget(parent), m_point(point), m_showMap(showMap), m_fallback(fallback ? fallback : new QWidget)
{
    setFixedHeight(height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The corners are cut by an effect on the fallback itself: a view with an effect never counts
    // as opaque, so what is behind the corners is still painted when the fallback fills its
    // background. A fallback with an effect of its own (a card's shadow) keeps it, inside a frame.
    QWidget *clipped = m_fallback;
    if (m_fallback->graphicsEffect()) {
        clipped = new QWidget;
        auto *frame = new QVBoxLayout(clipped);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(m_fallback);
    }
    layout->addWidget(clipped);
    clipped->setGraphicsEffect(new RoundedClipEffect(radius, clipped));
}

GeoPoint LocationMapPreview::centre() const
{
    return mapCentre(m_point);
}

} // namespace velmora

#include "kit/maps/location_map_preview.h"

#include "kit/maps/parse_coordinates.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Covers what lies outside the rounded rectangle with the palette's base (the surface of a card), edges smoothed, on top
// of the fallback. A painted cover instead of a graphics effect: an effect inside another one (a
// card's shadow) is not drawn at all, and each paint warns that the device already has a painter.
class RoundedCorners final : public QWidget {
public:
    RoundedCorners(double radius, QWidget *parent) : QWidget(parent), m_radius(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(outside.subtracted(inside), palette().color(QPalette::Base));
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
    layout->addWidget(m_fallback);
    m_corners = new RoundedCorners(radius, this);
    m_corners->raise();
}

void LocationMapPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_corners->setGeometry(rect());
    m_corners->raise();
}

GeoPoint LocationMapPreview::centre() const
{
    return mapCentre(m_point);
}

} // namespace velmora

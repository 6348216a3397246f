#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

#include <memory>

class QPainter;
class QWidget;

namespace velmora {

struct VelmoraBrand;

// One shadow, as a colour, an offset, a blur radius and a spread (logical pixels).
struct AppShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spread = 0;
    friend bool operator==(const AppShadow &, const AppShadow &) = default;
};
using AppShadowList = QList<AppShadow>;

struct AppShadows {
    // The two card shadows of a brand: ink at 3 % (0, 1) blur 2, and the brand colour at 5 %
    // (0, 8) blur 24 spread -6. One list is kept per brand object for as long as that object
    // lives; every later call for it returns the same list.
    static std::shared_ptr<const AppShadowList> cardOf(const std::shared_ptr<const VelmoraBrand> &brand);
    // The card shadows of the theme `widget` is shown under.
    static std::shared_ptr<const AppShadowList> cardOf(const QWidget *widget);

    // Paints `shadows` under a rounded rectangle (each blurred once per colour, radius and length of
    // a side too short to be stretched from slices, then drawn in slices). With
    // `opaqueShape` (the shape is painted opaque over them), what lies wholly under it is left out.
    static void paint(QPainter &painter, const QRectF &rect, double radius, const AppShadowList &shadows,
                      bool opaqueShape = false);
    // How far the shadows reach past each edge of the shape they fall from.
    static QMarginsF extent(const AppShadowList &shadows);
    // The same in whole pixels, rounded outwards: what to repaint around a shape whose shadows move.
    static QMargins pixelExtent(const AppShadowList &shadows);
};

} // namespace velmora

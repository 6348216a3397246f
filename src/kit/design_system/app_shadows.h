#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QList>
#include <QPointF>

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

    // Paints `shadows` under a rounded rectangle (blurred, cached per size class).
    static void paint(QPainter &painter, const QRectF &rect, double radius, const AppShadowList &shadows);
    // How far the shadows reach past each edge of the shape they fall from.
    static QMarginsF extent(const AppShadowList &shadows);
};

// Draws a widget's shadows outside its own rectangle (a widget cannot paint beyond its bounds);
// the widget itself is drawn unchanged on top.
class AppShadowEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit AppShadowEffect(QObject *parent = nullptr);
    void setShadows(std::shared_ptr<const AppShadowList> shadows, double radius);

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    std::shared_ptr<const AppShadowList> m_shadows;
    double m_radius = 0;
};

} // namespace velmora

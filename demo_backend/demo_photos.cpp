/*
 * Paints venue pictures in code and hands them out as JPEG bytes. A scene name is looked up in a
 * table that pairs it with a painting function; `draw` runs that function on a blank image, adds
 * grain, and `jpeg` encodes the result at two sizes and keeps both in a cache behind a mutex. The
 * painters build a picture from the back to the front, mostly through a simple camera that turns
 * metres into pixels, so the order of the calls decides what covers what. Chance comes from seeded
 * generators, so changing a seed or the number of draws changes the picture.
 */
#include "demo_backend/demo_photos.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QLinearGradient>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace velmora::demo {

namespace {

constexpr double pi = 3.14159265358979323846;

// Takes a colour written as 0xRRGGBB. `QColor::fromRgb` ignores the alpha bits of the value, which
// are zero in such a number, and the wanted opacity is set afterwards.
QColor rgb(QRgb value, int alpha = 255)
{
    QColor color = QColor::fromRgb(value);
    color.setAlpha(alpha);
    return color;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// A repeatable sequence of numbers per scene, so a scene looks the same on every run.
class Dice {
public:
    explicit Dice(quint32 seed) : m_generator(seed) {}
    // Every draw moves the sequence on. Adding, removing or reordering one draw in a painter
    // therefore changes everything drawn later from the same dice, even things that have nothing
    // to do with it.
    double unit() { return m_generator.generateDouble(); }
    double range(double from, double to) { return from + (to - from) * unit(); }
    // Gives 0 up to `n` - 1. It is used to index colour lists, so those lists must not be empty.
    int below(int n) { return int(m_generator.bounded(n)); }

private:
    QRandomGenerator m_generator;
};

// A soft light: a radial fall-off from `color` to nothing, added to what is there.
void glow(QPainter &p, QPointF centre, double radius, const QColor &color, double strength = 1.0,
          double stretchY = 1.0)
{
    // Far-away lights shrink to under a pixel; they are skipped rather than painted as a gradient
    // with next to no radius.
    if (radius <= 0.5)
        return;
    p.save();
    // Plus mode adds the light to the pixels below, up to full brightness. Overlapping lights
    // therefore grow brighter together, and a light never darkens what it falls on.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // With the origin moved to the centre, the vertical scale turns the circle into an ellipse
    // without shifting it: below 1 gives a flat pool on a floor, above 1 a tall streak.
    p.translate(centre);
    p.scale(1.0, stretchY);
    QRadialGradient gradient(QPointF(0, 0), radius);
    // The clamp lets a strength above 1 saturate. A strength of 0.35 gives 89 at the centre, then
    // 40 at a quarter of the radius, 10 at 0.6 and nothing at the rim; the steep start makes a
    // small hot core with a wide faint halo.
    const int a = std::clamp(int(255 * strength), 0, 255);
    gradient.setColorAt(0.0, withAlpha(color, a));
    gradient.setColorAt(0.25, withAlpha(color, a * 45 / 100));
    gradient.setColorAt(0.6, withAlpha(color, a * 12 / 100));
    gradient.setColorAt(1.0, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.restore();
}

// A small bright point with its halo (a bulb, a crystal, a candle).
void sparkle(QPainter &p, QPointF at, double size, const QColor &color, double strength = 1.0)
{
    // The halo reaches four times `size` while the core drawn after it has a radius of 0.55 times
    // `size`. At a size of 0.125 pixels or less the halo is dropped by `glow`, yet the core still
    // leaves its dot.
    glow(p, at, size * 4.0, color, 0.55 * strength);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(mix(color, Qt::white, 0.7), int(235 * std::min(1.0, strength))));
    p.drawEllipse(at, size * 0.55, size * 0.55);
    p.restore();
}

// The points must follow the outline in order, since the painter joins them as given and closes
// the shape itself. Saving and restoring keeps the caller's pen and brush untouched.
void fillPolygon(QPainter &p, const QList<QPointF> &points, const QBrush &brush)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPolygon(QPolygonF(points));
    p.restore();
}

void vignette(QPainter &p, double strength)
{
    // The darkness is measured from a point slightly above the middle. Nothing changes within 55
    // percent of the radius; from there it deepens to the edge colour, and past the radius the
    // gradient keeps that last colour, so the corners are the darkest.
    QRadialGradient gradient(QPointF(DemoPhotos::width / 2.0, DemoPhotos::height * 0.48), DemoPhotos::width * 0.78);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 0));
    gradient.setColorAt(0.55, QColor(0, 0, 0, 0));
    gradient.setColorAt(1.0, QColor(8, 4, 2, int(255 * strength)));
    p.fillRect(QRectF(0, 0, DemoPhotos::width, DemoPhotos::height), gradient);
}

// A fine grain, as a camera leaves it, which also keeps gradients from banding.
void grain(QImage &image, quint32 seed, int amount)
{
    Dice dice(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Reads the pixels as 32-bit values, so the image must have a 32-bit RGB format, as the
        // one made in `draw` has. Writing through `scanLine` also requires that no painter is
        // still active on the image.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One shift serves all three channels, so the grain changes brightness and hardly the
            // hue. The cast cuts toward zero: with an amount of 3 the shifts are practically -2 to
            // 2, and 0 comes up twice as often as each of the others.
            const int n = int(dice.range(-amount, amount));
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
}

// A pinhole camera: metres in the room (x across, y up, z away) to pixels.
struct Camera {
    // The fields describe the view: `cx` is the pixel column straight ahead, `horizon` the row at
    // eye height, `focal` the pixels that one metre covers at a distance of one metre, and `eye`
    // the camera's height in metres. Raising `focal` zooms in; moving `cx` slides the view
    // sideways.
    double cx = DemoPhotos::width / 2.0;
    double horizon = DemoPhotos::height * 0.40;
    double focal = 880;
    double eye = 2.6;

    // Dividing by `z` makes distant things small and draws them to the horizon, so `z` must be
    // above zero. With the default values a floor point 10 metres away lies 880 * 2.6 / 10 = 228.8
    // pixels below the horizon, and a point at eye height lies on the horizon at any distance.
    QPointF at(double x, double y, double z) const { return {cx + focal * x / z, horizon - focal * (y - eye) / z}; }
    // The length in pixels of something facing the camera: one metre at a distance of 10 covers 88
    // pixels with the default focal length.
    double size(double metres, double z) const { return focal * metres / z; }
};

// ---- Skies and water -------------------------------------------------------------------------

struct SkyColours {
    QColor top, middle, low, horizon;
};

// Fills from the top of the area down to the horizon and no further; whatever lies below is left
// to the caller. The stops are fractions of that height, so the glow colours stay packed in the
// lowest part however tall the sky is.
void paintSky(QPainter &p, const QRectF &area, double horizonY, const SkyColours &sky)
{
    QLinearGradient gradient(QPointF(0, area.top()), QPointF(0, horizonY));
    gradient.setColorAt(0.0, sky.top);
    gradient.setColorAt(0.5, sky.middle);
    gradient.setColorAt(0.82, sky.low);
    gradient.setColorAt(1.0, sky.horizon);
    p.fillRect(QRectF(area.left(), area.top(), area.width(), horizonY - area.top()), gradient);
}

void paintSun(QPainter &p, QPointF sun, double radius)
{
    // The two glows add light to the sky that is already there, so the sky must be painted first.
    // The disc comes last in normal mode, so its own colours are not washed out. A radius of 22
    // spreads the outer glow over 308 pixels and the inner one over 110.
    glow(p, sun, radius * 14, rgb(0xFF8A3D), 0.55);
    glow(p, sun, radius * 5, rgb(0xFFB45E), 0.8);
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient disc(sun, radius);
    disc.setColorAt(0.0, rgb(0xFFF6D8));
    disc.setColorAt(0.7, rgb(0xFFD98A));
    disc.setColorAt(1.0, rgb(0xFFB060));
    p.setBrush(disc);
    p.drawEllipse(sun, radius, radius);
    p.restore();
}

// Soft bands of cloud lit from below by a low sun.
void paintClouds(QPainter &p, const QRectF &area, double horizonY, quint32 seed, const QColor &lit, const QColor &shade)
{
    Dice dice(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const double y = area.top() + (horizonY - area.top()) * dice.range(0.12, 0.85);
        const double x = area.left() + area.width() * dice.range(-0.1, 1.0);
        const double w = area.width() * dice.range(0.18, 0.5);
        const double h = dice.range(6, 18);
        // How far down the sky the band sits, 0 at the top and 1 at the horizon. Bands get more
        // opaque as it grows: halfway down, the shaded upper edge has an alpha of 90 and the lit
        // lower edge 130. The floor of 1.0 avoids dividing by a sky without height.
        const double t = (y - area.top()) / std::max(1.0, horizonY - area.top());
        QLinearGradient band(QPointF(0, y - h), QPointF(0, y + h));
        band.setColorAt(0.0, withAlpha(shade, int(70 + 40 * t)));
        band.setColorAt(1.0, withAlpha(lit, int(90 + 80 * t)));
        p.setBrush(band);
        QPainterPath cloud;
        // A corner radius equal to half the height rounds the ends fully, so each band is a
        // capsule. Bands may run past the sides of the area, where the image edge or the caller's
        // clip cuts them.
        cloud.addRoundedRect(QRectF(x, y - h, w, 2 * h), h, h);
        p.drawPath(cloud);
    }
    p.restore();
}

void paintSea(QPainter &p, const QRectF &area, double horizonY, double sunX, quint32 seed)
{
    QLinearGradient water(QPointF(0, horizonY), QPointF(0, area.bottom()));
    water.setColorAt(0.0, rgb(0x6E5A8A));
    water.setColorAt(0.25, rgb(0x3E3F6E));
    water.setColorAt(1.0, rgb(0x161C3A));
    // The water is opaque and starts exactly at the horizon, so it hides any part of the sun or
    // the clouds that hangs below that row. It has to be painted after them.
    p.fillRect(QRectF(area.left(), horizonY, area.width(), area.bottom() - horizonY), water);
    Dice dice(seed);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // The sun's path on the water: short strokes, denser and brighter near its column.
    for (int i = 0; i < 520; ++i) {
        const double depth = dice.unit();
        // The power pushes the strokes toward the horizon, as perspective would: a depth of 0.5
        // lands only a third of the way down. The same depth then sets the length, thickness and
        // sideways spread, so nearer strokes are larger.
        const double y = horizonY + 2 + std::pow(depth, 1.6) * (area.bottom() - horizonY);
        const double spread = 20 + 260 * depth;
        // Multiplying two random numbers favours small results, which crowds the strokes around
        // the sun's column and leaves a thin scatter further out.
        const double x = sunX + dice.range(-1, 1) * spread * dice.unit();
        const double length = 6 + 50 * depth * dice.unit();
        // 1 right under the sun and near 0 at the edge of the spread. It drives both colour and
        // opacity: at the horizon the alpha goes from 190 in the column to about 40 at the edge,
        // and toward the viewer the peak falls to 115.
        const double close = 1.0 - std::min(1.0, std::abs(x - sunX) / (spread + 1));
        const int alpha = int(40 + 150 * close * (1.0 - 0.5 * depth));
        p.setPen(QPen(withAlpha(mix(rgb(0xFFB25A), rgb(0xFFE7B0), close), alpha), 1.0 + 2.2 * depth));
        p.drawLine(QPointF(x - length / 2, y), QPointF(x + length / 2, y));
    }
    // Ripples everywhere else.
    for (int i = 0; i < 300; ++i) {
        const double depth = dice.unit();
        const double y = horizonY + 2 + std::pow(depth, 1.5) * (area.bottom() - horizonY);
        const double x = area.left() + dice.unit() * area.width();
        const double length = 4 + 40 * depth;
        p.setPen(QPen(QColor(255, 190, 200, int(18 + 25 * (1 - depth))), 1.0 + depth));
        p.drawLine(QPointF(x, y), QPointF(x + length, y));
    }
    p.restore();
}

void paintPalm(QPainter &p, QPointF base, double height, double lean, const QColor &colour, quint32 seed)
{
    Dice dice(seed);
    p.save();
    // `lean` is a fraction of the height, not an angle: 0.08 on a palm of 720 moves the crown 57.6
    // pixels to the right, and a negative value leans it left. `base` is the foot of the trunk,
    // and y grows downward.
    const QPointF top(base.x() + lean * height, base.y() - height);
    QPainterPath trunk;
    // At 55 percent of the height the control point has taken up only a fifth of the lean, so the
    // trunk rises almost straight and bends near the crown. Both sides use this point, pushed
    // apart by less than the half-width at the foot, which tapers the trunk.
    const QPointF bend(base.x() + lean * height * 0.2, base.y() - height * 0.55);
    trunk.moveTo(base.x() - height * 0.028, base.y());
    trunk.quadTo(bend + QPointF(-height * 0.018, 0), top + QPointF(-height * 0.012, 0));
    trunk.lineTo(top + QPointF(height * 0.012, 0));
    trunk.quadTo(bend + QPointF(height * 0.018, 0), QPointF(base.x() + height * 0.028, base.y()));
    trunk.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(trunk);
    // Fronds: curved blades falling away from the crown.
    const int fronds = 11;
    for (int i = 0; i < fronds; ++i) {
        // Fans the 11 fronds evenly around straight up. The middle one points up and the outermost
        // ones turn about 102 degrees from it, a little below level; a small random turn keeps the
        // fan from looking mechanical.
        const double angle = -pi / 2 + (i - (fronds - 1) / 2.0) * (pi * 1.25 / fronds) + dice.range(-0.08, 0.08);
        const double length = height * dice.range(0.36, 0.5);
        // The tip is pulled down by 0.42 of the length while the control point is lifted by 0.12,
        // so each frond rises first and then droops. The middle frond ends just above the crown,
        // with its bend well above that.
        const QPointF tip(top.x() + std::cos(angle) * length, top.y() + std::sin(angle) * length * 0.55 + length * 0.42);
        const QPointF control(top.x() + std::cos(angle) * length * 0.55, top.y() + std::sin(angle) * length * 0.55 - length * 0.12);
        QPainterPath blade;
        // A step at right angles to the frond. The outline runs to the tip on one side of the
        // control point and back on the other, which makes a blade that is pointed at both ends.
        const QPointF side(-std::sin(angle) * height * 0.035, std::cos(angle) * height * 0.035);
        blade.moveTo(top);
        blade.quadTo(control + side, tip);
        blade.quadTo(control - side, top);
        p.drawPath(blade);
        // Leaflets along the blade.
        p.setPen(QPen(colour, std::max(1.0, height * 0.006)));
        for (int k = 2; k < 9; ++k) {
            const double t = k / 9.0;
            // The point at `t` on the frond's middle curve, by the quadratic Bezier formula with
            // the same three points. `k` runs from 2 to 8, so the leaflets keep clear of the crown
            // and the tip, and they shorten toward the tip.
            const QPointF on = (1 - t) * (1 - t) * top + 2 * (1 - t) * t * control + t * t * tip;
            const QPointF hang(std::cos(angle + 0.9) * height * 0.05 * (1 - t * 0.5), height * 0.07 * (1 - t * 0.4));
            p.drawLine(on, on + hang);
            p.drawLine(on, on + QPointF(-hang.x(), hang.y() * 0.8));
        }
        // The next frond is filled with this painter state, so the leaflets' pen has to go again
        // or every later blade would get an outline.
        p.setPen(Qt::NoPen);
    }
    p.restore();
}

// ---- Tables, chairs and flowers -----------------------------------------------------------

struct TableLook {
    QColor cloth, clothShade, chair, sash;
    // Must hold at least one colour: the flower painters pick from it by a random index.
    QList<QColor> flowers;
    QColor light;
    bool tallCentrepiece = true;
    // Wins over `tallCentrepiece`: the table painter tests the lantern first, then the tall stand,
    // and otherwise sets a low bowl of flowers.
    bool lantern = false;
};

void paintChair(QPainter &p, const Camera &cam, double x, double z, const TableLook &look)
{
    const QPointF foot = cam.at(x, 0, z);
    const QPointF top = cam.at(x, 1.02, z);
    const double w = cam.size(0.46, z);
    // A chair is a flat upright panel that faces the camera wherever it stands around the table:
    // 0.46 metres wide and 1.02 high, with its lower edge on the floor. At a distance of 10 the
    // default camera makes it about 40 pixels wide.
    QRectF body(foot.x() - w / 2, top.y(), w, foot.y() - top.y());
    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0.0, look.chair.darker(112));
    shade.setColorAt(0.45, look.chair.lighter(104));
    shade.setColorAt(1.0, look.chair.darker(125));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(body, w * 0.22, w * 0.22);
    // The sash tied around the back.
    const double sashTop = cam.at(x, 0.62, z).y();
    const double sashBottom = cam.at(x, 0.5, z).y();
    p.setBrush(look.sash);
    p.drawRect(QRectF(body.left(), sashTop, body.width(), sashBottom - sashTop));
    p.restore();
}

// `radius` must be above zero, since the bloom's lift is divided by it. The ball draws from the
// caller's dice, the same number of times for every ball, so painting one more or one fewer shifts
// everything that follows.
void paintFlowerBall(QPainter &p, QPointF centre, double radius, const QList<QColor> &colours, Dice &dice)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Leaves first, then blooms from the back to the front, lit from above.
    for (int i = 0; i < 14; ++i) {
        const double a = dice.range(0, 2 * pi);
        const QPointF at = centre + QPointF(std::cos(a), std::sin(a) * 0.8) * radius * dice.range(0.6, 1.05);
        p.setBrush(rgb(0x3F5A3A, 230));
        p.drawEllipse(at, radius * 0.22, radius * 0.14);
    }
    const int blooms = 34;
    for (int i = 0; i < blooms; ++i) {
        const double a = dice.range(0, 2 * pi);
        // The square root spreads the blooms evenly over the disc; a plain random radius would
        // heap them in the middle. The 0.92 keeps their centres inside the leaves' outer reach.
        const double r = radius * std::sqrt(dice.unit()) * 0.92;
        const QPointF at = centre + QPointF(std::cos(a) * r, std::sin(a) * r * 0.85);
        const QColor base = colours.at(dice.below(int(colours.size())));
        const double size = radius * dice.range(0.17, 0.27);
        const double lift = (centre.y() - at.y()) / radius; // higher blooms catch more light
        QRadialGradient bloom(at - QPointF(size * 0.3, size * 0.35), size * 1.3);
        // `lift` stays between about -0.78 and 0.78, so the highlight runs from 111 percent at the
        // bottom of the ball to 125 at the top.
        bloom.setColorAt(0.0, base.lighter(118 + int(10 * lift)));
        bloom.setColorAt(1.0, base.darker(135));
        p.setBrush(bloom);
        p.drawEllipse(at, size, size * 0.9);
    }
    p.restore();
}

// Paints one table in the order that makes it overlap correctly: chairs behind it, the cloth, the
// place settings, the centrepiece, and last the chairs in front. Tables are not sorted here, so
// the caller must paint the farther ones first.
void paintRoundTable(QPainter &p, const Camera &cam, double x, double z, const TableLook &look, Dice &dice,
                     bool withChairs = true)
{
    const double radius = 0.9;
    const double topY = 0.76;
    const QPointF centre = cam.at(x, topY, z);
    const QPointF floor = cam.at(x, 0, z);
    const double rx = cam.size(radius, z);
    // A level circle looks flatter the farther it is and the nearer it is to eye height. With the
    // default camera and a distance of 10, the top is 79.2 pixels wide to each side but only 14.6
    // high, and the same circle on the floor 20.6. The eye must be above the table top for this to
    // stay positive.
    const double ryTop = rx * (cam.eye - topY) / z;
    const double ryFloor = rx * cam.eye / z;
    const int seats = 8;
    auto chairAt = [&](int i) {
        // The half step puts the first seat at 22.5 degrees, so no chair stands at exactly the
        // table's own distance: four fall behind it and four in front.
        const double a = (i + 0.5) * 2 * pi / seats;
        return std::pair<double, double>{x + 1.28 * std::cos(a), z + 1.28 * std::sin(a)};
    };
    if (withChairs) {
        for (int i = 0; i < seats; ++i) {
            const auto [cx, cz] = chairAt(i);
            // The farther half only. The loop at the end takes the opposite condition, so together
            // they paint each chair once, and the cloth in between hides the feet of these.
            if (cz > z)
                paintChair(p, cam, cx, cz, look);
        }
    }
    p.save();
    p.setPen(Qt::NoPen);
    // The cloth falls to the floor: a skirt with soft folds, then the top.
    QPainterPath skirt;
    skirt.moveTo(centre.x() - rx, centre.y());
    skirt.lineTo(centre.x() - rx * 1.02, floor.y());
    // The arc starts at the left and sweeps through the bottom to the right, which rounds the hem
    // toward the viewer. It is made flatter than the true floor circle.
    skirt.arcTo(QRectF(floor.x() - rx * 1.02, floor.y() - ryFloor * 0.35, rx * 2.04, ryFloor * 0.7), 180, 180);
    skirt.lineTo(centre.x() + rx, centre.y());
    skirt.closeSubpath();
    QLinearGradient folds(QPointF(centre.x() - rx, 0), QPointF(centre.x() + rx, 0));
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        // The light peaks a third of the way from the left, and each odd stop is dimmed to 86
        // percent. That alternation is what reads as folds in the cloth.
        const double light = 0.5 + 0.5 * std::cos((t - 0.35) * pi * 1.2);
        folds.setColorAt(t, mix(look.clothShade, look.cloth, std::clamp(light * (i % 2 ? 0.86 : 1.0), 0.0, 1.0)));
    }
    p.setBrush(folds);
    p.drawPath(skirt);
    QRadialGradient top(centre - QPointF(rx * 0.2, ryTop * 0.4), rx * 1.1);
    top.setColorAt(0.0, look.cloth.lighter(108));
    top.setColorAt(1.0, look.cloth.darker(104));
    p.setBrush(top);
    p.drawEllipse(centre, rx, ryTop);
    // Plates, glasses and napkins around the edge.
    for (int i = 0; i < seats; ++i) {
        const double a = (i + 0.5) * 2 * pi / seats;
        const QPointF plate = cam.at(x + 0.62 * std::cos(a), topY + 0.01, z + 0.62 * std::sin(a));
        const double pr = cam.size(0.14, z);
        p.setBrush(QColor(255, 255, 255, 235));
        p.setPen(QPen(look.clothShade.darker(110), std::max(0.6, pr * 0.06)));
        // Plates are flattened by the same factor as the table top, so they appear to lie on it.
        // Their width uses the table's distance for all eight, not each plate's own.
        p.drawEllipse(plate, pr, pr * (cam.eye - topY) / z);
        p.setPen(Qt::NoPen);
        // The glass stands a little further out than the plate and turned by 0.22 radians. The
        // point is its rim, 12 centimetres above the cloth, and the rectangle drawn down from
        // there is 12 centimetres tall, so its foot rests on the table.
        const QPointF glass = cam.at(x + 0.72 * std::cos(a + 0.22), topY + 0.12, z + 0.72 * std::sin(a + 0.22));
        p.setBrush(QColor(255, 250, 235, 120));
        p.drawRect(QRectF(glass.x() - pr * 0.12, glass.y(), pr * 0.24, cam.size(0.12, z)));
    }
    p.restore();
    // The centrepiece.
    if (look.lantern) {
        const QPointF base = cam.at(x, topY, z);
        const double w = cam.size(0.22, z);
        const double h = cam.size(0.42, z);
        p.save();
        p.setPen(QPen(rgb(0x3A2C20), std::max(1.0, w * 0.08)));
        p.setBrush(withAlpha(look.light, 60));
        p.drawRoundedRect(QRectF(base.x() - w / 2, base.y() - h, w, h), w * 0.15, w * 0.15);
        p.restore();
        sparkle(p, QPointF(base.x(), base.y() - h * 0.35), cam.size(0.07, z), look.light, 1.0);
        glow(p, QPointF(base.x(), base.y() - h * 0.3), cam.size(1.6, z), look.light, 0.35);
        paintFlowerBall(p, QPointF(base.x() + w * 0.9, base.y() - cam.size(0.05, z)), cam.size(0.16, z), look.flowers, dice);
    } else if (look.tallCentrepiece) {
        const QPointF base = cam.at(x, topY, z);
        const QPointF crown = cam.at(x, topY + 1.05, z);
        p.save();
        p.setPen(QPen(QColor(255, 236, 200, 170), std::max(1.0, cam.size(0.05, z))));
        p.drawLine(base, crown);
        p.restore();
        paintFlowerBall(p, crown, cam.size(0.42, z), look.flowers, dice);
        for (int i = 0; i < 3; ++i) {
            // The candles stand 0.3 metres nearer than the stand, and so they are painted after it
            // and its flowers.
            const QPointF candle = cam.at(x + (i - 1) * 0.28, topY + 0.12, z - 0.3);
            sparkle(p, candle, cam.size(0.05, z), look.light, 0.9);
        }
    } else {
        paintFlowerBall(p, cam.at(x, topY + 0.18, z), cam.size(0.3, z), look.flowers, dice);
        for (int i = 0; i < 4; ++i) {
            const double a = i * pi / 2 + pi / 4;
            sparkle(p, cam.at(x + 0.42 * std::cos(a), topY + 0.1, z + 0.42 * std::sin(a)), cam.size(0.05, z), look.light, 0.8);
        }
    }
    if (withChairs) {
        for (int i = 0; i < seats; ++i) {
            const auto [cx, cz] = chairAt(i);
            if (cz <= z)
                paintChair(p, cam, cx, cz, look);
        }
    }
}

// ---- Halls -----------------------------------------------------------------------------------

struct HallLook {
    // Describes a room in metres and colours; the camera is passed separately, so one look can be
    // seen from several places. Fields left alone keep defaults that suit a large hall, and the
    // variants below depend on that.
    QColor wallTop, wallBottom, sideWall, trim, ceiling, floorFar, floorNear;
    TableLook table;
    double halfWidth = 9;
    double depth = 34;
    // The height of the room; `ceiling` without the underscore is its colour.
    double ceiling_ = 8;
    int chandelierRows = 3;
    int chandelierColumns = 3;
    double chandelierScale = 1.0;
    int tableRows = 5;
    // Counted to each side of the middle, so 4 offers nine places across. The painter then drops
    // those too near a side wall or in the aisle, which is why widening a row usually needs a
    // larger `halfWidth` as well.
    int tableColumns = 4;
    double tableStart = 6.5;
    double tableGap = 4.6;
    double tableSpread = 3.9;
    bool kosha = true;
    bool seaWindows = false;
    bool aisle = false;
    QColor aisleColour;
    bool drapes = true;
    // Feeds the petals, flowers and lens lights of the hall, and also the view through sea
    // windows. Looks that share a room but not a seed differ in these details.
    quint32 seed = 1;
};

void paintChandelier(QPainter &p, const Camera &cam, double x, double z, double ceiling, double scale, const QColor &light)
{
    // Everything hangs from here, with all lengths multiplied by `scale`. In an 8 metre room at
    // scale 1 the chain ends at 7 metres and the lowest ring is at 5.3.
    const double hang = ceiling - 1.0 * scale;
    p.save();
    p.setPen(QPen(QColor(200, 170, 110, 150), std::max(1.0, cam.size(0.03, z))));
    p.drawLine(cam.at(x, ceiling, z), cam.at(x, hang, z));
    p.restore();
    glow(p, cam.at(x, hang - 1.0 * scale, z), cam.size(4.2 * scale, z), light, 0.42);
    struct Tier {
        double drop, radius;
        int crystals;
    };
    const Tier tiers[] = {{0.15, 0.35, 10}, {0.55, 0.75, 16}, {0.95, 1.05, 22}, {1.35, 0.8, 18}, {1.7, 0.4, 10}};
    for (const Tier &tier : tiers) {
        const double y = hang - tier.drop * scale;
        const double r = tier.radius * scale;
        // The gilded ring of the tier, then its crystals, the front ones brighter.
        p.save();
        p.setPen(QPen(QColor(235, 200, 130, 150), std::max(0.8, cam.size(0.025, z))));
        p.setBrush(Qt::NoBrush);
        const QPointF centre = cam.at(x, y, z);
        p.drawEllipse(centre, cam.size(r, z), cam.size(r, z) * (cam.eye - y) / z);
        p.restore();
        for (int i = 0; i < tier.crystals; ++i) {
            const double a = 2 * pi * i / tier.crystals;
            // Crystals with a negative sine are nearer the camera. This runs from 0.1 at the back
            // to 1.0 at the front, so the sparkle's strength goes from 0.55 to 1.0 and the ring
            // gains depth.
            const double front = 0.55 - 0.45 * std::sin(a);
            const QPointF at = cam.at(x + r * std::cos(a), y, z + r * std::sin(a));
            sparkle(p, at, cam.size(0.045, z), light, 0.5 + 0.5 * front);
            // Drops hanging under the lower tiers.
            if (tier.drop > 0.9) {
                for (int k = 1; k <= 2; ++k)
                    sparkle(p, cam.at(x + r * std::cos(a), y - 0.14 * k * scale, z + r * std::sin(a)), cam.size(0.03, z),
                            light, 0.35 * front);
            }
        }
    }
    // Added after the crystals, so the heart of the chandelier brightens them too.
    glow(p, cam.at(x, hang - 0.9 * scale, z), cam.size(0.8 * scale, z), mix(light, Qt::white, 0.5), 0.7);
}

void paintSunsetView(QPainter &p, const QRectF &area, double horizonY, double sunX, quint32 seed)
{
    // The order matters: clouds need the sky behind them, the sun shines over both, and the sea
    // then covers what dips below the horizon. The sun's centre is 14 pixels above that line with
    // a radius of 22, so its lowest 8 pixels vanish behind the water.
    paintSky(p, area, horizonY, {rgb(0x3B3566), rgb(0x8C4E7A), rgb(0xE9825B), rgb(0xFBC27A)});
    paintClouds(p, area, horizonY, seed, rgb(0xFFB07A), rgb(0x6A4A78));
    paintSun(p, QPointF(sunX, horizonY - 14), 22);
    paintSea(p, area, horizonY, sunX, seed + 7);
}

// Builds the room as a stack of layers: ceiling, side walls, far wall, floor, light on the floor,
// stage, then the tables and chandeliers sorted by distance, and finally the lens effects. Moving
// a layer changes what it hides, and most layers after the walls also draw from the same dice.
void paintHall(QPainter &p, const HallLook &look, const Camera &cam)
{
    Dice dice(look.seed);
    const double hw = look.halfWidth;
    const double zb = look.depth;
    const double ch = look.ceiling_;
    // The nearest distance drawn. The room cannot start at the camera itself, where the projection
    // divides by zero; at 1.2 metres its sides already run far outside the picture.
    const double zn = 1.2;
    const QRectF frame(0, 0, DemoPhotos::width, DemoPhotos::height);

    // Ceiling, with its coffers and the cove light along both sides.
    p.fillRect(frame, look.ceiling);
    QLinearGradient ceilingShade(QPointF(0, 0), QPointF(0, cam.at(0, ch, zb).y()));
    ceilingShade.setColorAt(0.0, look.ceiling.darker(150));
    ceilingShade.setColorAt(1.0, look.ceiling.lighter(115));
    fillPolygon(p, {cam.at(-hw, ch, zn), cam.at(hw, ch, zn), cam.at(hw, ch, zb), cam.at(-hw, ch, zb)}, ceilingShade);
    p.save();
    p.setPen(QPen(withAlpha(look.trim, 70), 1.2));
    // The small allowance keeps the line along the right wall even when adding up the steps has
    // rounded slightly above the half-width.
    for (double x = -hw; x <= hw + 0.01; x += 3.0)
        p.drawLine(cam.at(x, ch, zn), cam.at(x, ch, zb));
    // Growing the distance by a factor (3, 3.96, 5.23 and so on) keeps the cross beams from
    // crowding together near the far wall.
    for (double z = 3; z < zb; z *= 1.32)
        p.drawLine(cam.at(-hw, ch, z), cam.at(hw, ch, z));
    p.restore();
    for (const double side : {-1.0, 1.0}) {
        // Each light is very weak, but they stand half a metre apart and add up, so they merge
        // into one continuous strip.
        for (double z = 2.0; z < zb; z += 0.5)
            glow(p, cam.at(side * (hw - 0.3), ch - 0.05, z), cam.size(0.9, z), look.table.light, 0.10);
    }

    // Side walls: panels between pilasters, a dado rail and sconces.
    for (const double side : {-1.0, 1.0}) {
        QLinearGradient wall(cam.at(side * hw, ch / 2, zn), cam.at(side * hw, ch / 2, zb));
        wall.setColorAt(0.0, look.sideWall.darker(170));
        wall.setColorAt(1.0, look.sideWall);
        fillPolygon(p, {cam.at(side * hw, 0, zn), cam.at(side * hw, ch, zn), cam.at(side * hw, ch, zb), cam.at(side * hw, 0, zb)},
                    wall);
        p.save();
        p.setPen(QPen(withAlpha(look.trim, 120), 1.4));
        p.drawLine(cam.at(side * hw, 1.1, zn), cam.at(side * hw, 1.1, zb));
        p.drawLine(cam.at(side * hw, ch - 0.5, zn), cam.at(side * hw, ch - 0.5, zb));
        p.restore();
        // Bays of four metres: the pilaster takes the first 0.7, the drape runs from 1.0 to 3.4,
        // and the sconce sits at 2.2, in the drape's middle. The last bay may reach past the far
        // wall, in a room 34 deep to 34.4; the far wall is painted later and covers the excess.
        for (double z = 3.0; z < zb - 1; z += 4.0) {
            fillPolygon(p, {cam.at(side * hw, 0, z), cam.at(side * hw, ch, z), cam.at(side * hw, ch, z + 0.7),
                            cam.at(side * hw, 0, z + 0.7)},
                        withAlpha(look.trim.lighter(110), 70));
            if (look.drapes) {
                QLinearGradient drape(cam.at(side * hw, 0, z + 0.9), cam.at(side * hw, 0, z + 3.5));
                for (int k = 0; k <= 8; ++k)
                    drape.setColorAt(k / 8.0, k % 2 ? look.wallBottom.darker(135) : look.wallBottom.darker(110));
                fillPolygon(p, {cam.at(side * hw, 0, z + 1.0), cam.at(side * hw, ch - 0.6, z + 1.0),
                                cam.at(side * hw, ch - 0.6, z + 3.4), cam.at(side * hw, 0, z + 3.4)},
                            drape);
            }
            glow(p, cam.at(side * (hw - 0.15), 3.2, z + 2.2), cam.size(1.8, z + 2.2), look.table.light, 0.35);
            sparkle(p, cam.at(side * (hw - 0.15), 3.2, z + 2.2), cam.size(0.08, z + 2.2), look.table.light, 0.9);
        }
    }

    // The far wall: tall arched windows on the sea, or panels and drapes around the stage.
    const QPointF wallTopLeft = cam.at(-hw, ch, zb);
    const QPointF wallBottomRight = cam.at(hw, 0, zb);
    // Everything on the far wall is at one distance, so in the picture the wall is an upright
    // rectangle and two opposite corners are enough.
    const QRectF wall(wallTopLeft, wallBottomRight);
    QLinearGradient wallShade(wall.topLeft(), wall.bottomLeft());
    wallShade.setColorAt(0.0, look.wallTop);
    wallShade.setColorAt(1.0, look.wallBottom);
    p.fillRect(wall, wallShade);
    if (look.seaWindows) {
        const int windows = 5;
        const double gap = wall.width() * 0.03;
        // Five windows share the wall with six gaps of 3 percent, which leaves each window 16.4
        // percent of the width.
        const double w = (wall.width() - gap * (windows + 1)) / windows;
        for (int i = 0; i < windows; ++i) {
            const QRectF pane(wall.left() + gap + i * (w + gap), wall.top() + wall.height() * 0.12, w, wall.height() * 0.86);
            QPainterPath arch;
            arch.moveTo(pane.bottomLeft());
            arch.lineTo(pane.left(), pane.top() + w / 2);
            arch.arcTo(QRectF(pane.left(), pane.top(), w, w), 180, -180);
            arch.lineTo(pane.bottomRight());
            arch.closeSubpath();
            p.save();
            p.setClipPath(arch);
            // Each pane paints the view for the whole wall with the same seed, clipped to its own
            // arch. The five views are identical, so sun, clouds and shoreline run on from one
            // window to the next.
            paintSunsetView(p, QRectF(wall.left(), wall.top(), wall.width(), wall.height()), wall.top() + wall.height() * 0.62,
                            wall.center().x() + wall.width() * 0.12, look.seed);
            p.restore();
            // The restore just before has lifted the clip; with it still in force, the outer half
            // of the frame's stroke would be cut off.
            p.save();
            p.setPen(QPen(look.trim, std::max(1.5, w * 0.04)));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arch);
            p.setPen(QPen(withAlpha(look.trim, 180), std::max(1.0, w * 0.015)));
            p.drawLine(QPointF(pane.center().x(), pane.top() + w * 0.05), QPointF(pane.center().x(), pane.bottom()));
            p.drawLine(QPointF(pane.left(), pane.top() + pane.height() * 0.55), QPointF(pane.right(), pane.top() + pane.height() * 0.55));
            p.restore();
        }
    } else {
        const int arches = 7;
        const double w = wall.width() / arches;
        for (int i = 0; i < arches; ++i) {
            const QRectF panel(wall.left() + i * w + w * 0.14, wall.top() + wall.height() * 0.14, w * 0.72, wall.height() * 0.78);
            QPainterPath arch;
            arch.moveTo(panel.bottomLeft());
            arch.lineTo(panel.left(), panel.top() + panel.width() * 0.5);
            arch.quadTo(panel.left(), panel.top(), panel.center().x(), panel.top() - panel.width() * 0.12);
            arch.quadTo(panel.right(), panel.top(), panel.right(), panel.top() + panel.width() * 0.5);
            arch.lineTo(panel.bottomRight());
            arch.closeSubpath();
            QLinearGradient inner(panel.topLeft(), panel.bottomLeft());
            inner.setColorAt(0.0, look.wallTop.lighter(112));
            inner.setColorAt(1.0, look.wallBottom.darker(108));
            p.save();
            p.setBrush(inner);
            p.setPen(QPen(withAlpha(look.trim, 190), std::max(1.0, w * 0.018)));
            p.drawPath(arch);
            p.restore();
            glow(p, QPointF(panel.center().x(), panel.bottom()), panel.width() * 0.9, look.table.light, 0.22, 1.6);
        }
    }

    // Floor: polished stone in large tiles, darker towards the camera.
    QLinearGradient floorShade(QPointF(0, wall.bottom()), QPointF(0, frame.bottom()));
    // Far colour first: the gradient starts where the far wall meets the floor and ends at the
    // lower edge of the picture.
    floorShade.setColorAt(0.0, look.floorFar);
    floorShade.setColorAt(1.0, look.floorNear);
    fillPolygon(p, {cam.at(-hw, 0, zn), cam.at(hw, 0, zn), cam.at(hw, 0, zb), cam.at(-hw, 0, zb)}, floorShade);
    p.save();
    p.setPen(QPen(withAlpha(look.trim, 40), 1.0));
    for (double x = -hw; x <= hw + 0.01; x += 1.5)
        p.drawLine(cam.at(x, 0, zn), cam.at(x, 0, zb));
    for (double z = 2.0; z < zb; z += 1.5)
        p.drawLine(cam.at(-hw, 0, z), cam.at(hw, 0, z));
    p.restore();
    if (look.aisle) {
        // The runner stops 4.5 metres before the far wall, which is 0.7 metres short of the
        // platform's front when there is a stage.
        fillPolygon(p, {cam.at(-1.1, 0, zn), cam.at(1.1, 0, zn), cam.at(1.1, 0, zb - 4.5), cam.at(-1.1, 0, zb - 4.5)},
                    look.aisleColour);
        p.save();
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 260; ++i) {
            const double z = dice.range(2.5, zb - 5);
            // Seven petals in ten land within a metre of the middle. The others may land up to
            // 1.25 metres out, past the runner's edge at 1.1, so some lie on the bare floor.
            const double x = dice.range(-1.0, 1.0) * (dice.unit() < 0.7 ? 1.0 : 1.25);
            p.setBrush(withAlpha(look.table.flowers.at(dice.below(int(look.table.flowers.size()))), 220));
            const QPointF at = cam.at(x, 0, z);
            const double s = cam.size(0.06, z);
            p.drawEllipse(at, s, s * 0.5);
        }
        p.restore();
    }

    // Chandelier positions, and their reflections in the floor.
    std::vector<std::pair<double, double>> chandeliers;
    for (int r = 0; r < look.chandelierRows; ++r) {
        // Spreads the rows evenly from two metres behind the first tables to four metres before
        // the far wall. A depth of 34, a start of 6.5 and three rows give 8.5, 19.25 and 30. The
        // lower limit of 1 covers a single row, which stays at the first distance.
        const double z = look.tableStart + 2.0 + r * (zb - look.tableStart - 6.0) / std::max(1, look.chandelierRows - 1);
        for (int c = 0; c < look.chandelierColumns; ++c) {
            // A single column hangs in the middle, which also avoids dividing by zero. Three
            // columns in a room of half-width 9 hang at -4.95, 0 and 4.95.
            const double x = look.chandelierColumns == 1 ? 0.0 : -hw * 0.55 + c * (hw * 1.1) / (look.chandelierColumns - 1);
            chandeliers.emplace_back(x, z);
        }
    }
    // The reflections go on the floor now, before the stage and the tables, so that these stand on
    // top of them. The chandeliers themselves are painted later from the same list.
    for (const auto &[x, z] : chandeliers)
        glow(p, cam.at(x, 0, z), cam.size(1.4 * look.chandelierScale, z), look.table.light, 0.28, 2.6);

    // The stage for the couple: a floral wall, the sofa and the flower stands.
    const double stageZ = zb - 0.6;
    if (look.kosha) {
        // The platform keeps a metre free to each side wall and is at most 12 metres wide: a
        // half-width of 9 gives 6 to each side, one of 6 gives 5.
        const double sw = std::min(hw - 1.0, 6.0);
        const QPointF archBase = cam.at(0, 0.7, stageZ);
        const double aw = cam.size(sw * 1.5, stageZ);
        const double ah = cam.size(5.2, stageZ);
        QPainterPath backdrop;
        backdrop.moveTo(archBase.x() - aw / 2, archBase.y());
        backdrop.lineTo(archBase.x() - aw / 2, archBase.y() - ah * 0.6);
        backdrop.quadTo(archBase.x() - aw / 2, archBase.y() - ah, archBase.x(), archBase.y() - ah * 1.05);
        backdrop.quadTo(archBase.x() + aw / 2, archBase.y() - ah, archBase.x() + aw / 2, archBase.y() - ah * 0.6);
        backdrop.lineTo(archBase.x() + aw / 2, archBase.y());
        backdrop.closeSubpath();
        QLinearGradient back(QPointF(0, archBase.y() - ah), QPointF(0, archBase.y()));
        back.setColorAt(0.0, look.wallTop.lighter(120));
        back.setColorAt(1.0, look.wallBottom.lighter(112));
        p.save();
        p.setPen(QPen(look.trim, std::max(1.5, aw * 0.01)));
        p.setBrush(back);
        p.drawPath(backdrop);
        p.restore();
        glow(p, QPointF(archBase.x(), archBase.y() - ah * 0.45), aw * 0.55, look.table.light, 0.45, 1.1);
        // Flowers climbing both sides of the arch and across its crown.
        p.save();
        // Flower balls near the edge are cut by the arch's outline, so none spill over the wall
        // behind.
        p.setClipPath(backdrop);
        for (int i = 0; i < 90; ++i) {
            const double t = dice.unit();
            const double side = dice.unit() < 0.5 ? -1.0 : 1.0;
            QPointF at;
            // A little over half of the flowers climb the sides, their height rising with `t` to
            // about 60 percent of the arch; the rest lie across the crown. `side` is drawn in both
            // cases, although only the first one uses it.
            if (t < 0.55)
                at = QPointF(archBase.x() + side * aw * dice.range(0.36, 0.5), archBase.y() - ah * t * 1.1);
            else
                at = QPointF(archBase.x() + dice.range(-0.42, 0.42) * aw, archBase.y() - ah * dice.range(0.78, 1.0));
            paintFlowerBall(p, at, aw * dice.range(0.035, 0.06), look.table.flowers, dice);
        }
        p.restore();
        // The platform.
        const QPointF leftFront = cam.at(-sw, 0.7, stageZ - 3.2);
        const QPointF rightFront = cam.at(sw, 0.7, stageZ - 3.2);
        const QPointF leftFloor = cam.at(-sw, 0, stageZ - 3.2);
        // Top first, then the front face, and the trim on their shared edge last. The platform is
        // 0.7 metres high and 3.2 deep; sofa and flower stands are placed at that height so they
        // stand on it.
        fillPolygon(p, {leftFront, rightFront, cam.at(sw, 0.7, stageZ), cam.at(-sw, 0.7, stageZ)}, look.floorFar.lighter(125));
        QLinearGradient face(leftFront, leftFloor);
        face.setColorAt(0.0, look.table.cloth);
        face.setColorAt(1.0, look.table.clothShade);
        p.fillRect(QRectF(leftFront, QPointF(rightFront.x(), leftFloor.y())), face);
        p.save();
        p.setPen(QPen(look.trim, std::max(1.2, cam.size(0.04, stageZ - 3.2))));
        p.drawLine(leftFront, rightFront);
        p.restore();
        // The sofa.
        const QPointF seat = cam.at(0, 1.2, stageZ - 1.2);
        const double sofaW = cam.size(2.4, stageZ - 1.2);
        const double sofaH = cam.size(1.3, stageZ - 1.2);
        QPainterPath sofa;
        // Drawn from the lower left corner up, with one curve for the raised back, then down to
        // the lower right. Its distances are fractions of the projected size, so the shape holds
        // at any focal length.
        sofa.moveTo(seat.x() - sofaW / 2, seat.y() + sofaH * 0.35);
        sofa.lineTo(seat.x() - sofaW / 2, seat.y() - sofaH * 0.3);
        sofa.cubicTo(seat.x() - sofaW * 0.3, seat.y() - sofaH * 0.75, seat.x() + sofaW * 0.3, seat.y() - sofaH * 0.75,
                     seat.x() + sofaW / 2, seat.y() - sofaH * 0.3);
        sofa.lineTo(seat.x() + sofaW / 2, seat.y() + sofaH * 0.35);
        sofa.closeSubpath();
        p.save();
        p.setPen(QPen(look.trim.lighter(115), std::max(1.5, sofaW * 0.03)));
        p.setBrush(look.table.cloth.lighter(104));
        p.drawPath(sofa);
        p.restore();
        for (const double side : {-1.0, 1.0}) {
            const double sx = side * (sw - 0.8);
            const QPointF stand = cam.at(sx, 0.7, stageZ - 2.4);
            const QPointF top = cam.at(sx, 2.6, stageZ - 2.4);
            p.save();
            p.setPen(QPen(look.trim, std::max(1.5, cam.size(0.06, stageZ - 2.4))));
            p.drawLine(stand, top);
            p.restore();
            paintFlowerBall(p, top, cam.size(0.6, stageZ - 2.4), look.table.flowers, dice);
            glow(p, stand, cam.size(2.0, stageZ - 2.4), look.table.light, 0.3);
        }
    }

    // The tables, from the back to the front, with the chandeliers hung in between.
    struct Placed {
        // The distance the item is sorted by. The painting is put off in `paint`, because tables
        // and chandeliers hide one another by distance, not in the order they are laid out.
        double z;
        std::function<void()> paint;
    };
    std::vector<Placed> items;
    for (int r = 0; r < look.tableRows; ++r) {
        const double z = look.tableStart + r * look.tableGap;
        // Leaves the space before the stage free. The limit is 1.8 metres in front of the
        // platform, more than the 1.28 metres at which a table's chairs stand.
        if (look.kosha && z > stageZ - 5.0)
            continue;
        // Each second row moves by half a table spacing, so its tables show through the gaps of
        // the row before.
        const double stagger = (r % 2) ? look.tableSpread * 0.5 : 0.0;
        for (int c = -look.tableColumns; c <= look.tableColumns; ++c) {
            double x = c * look.tableSpread + stagger;
            if (look.aisle && std::abs(x) < 2.2)
                continue;
            // Without an aisle, an even column count leaves out the middle table of the first row,
            // which would otherwise block the view into the room.
            if (!look.aisle && look.tableColumns % 2 == 0 && c == 0 && stagger == 0.0 && r == 0)
                continue;
            // Keeps 1.6 metres to the side walls. In a room of half-width 9 with a spacing of 3.9,
            // the first row keeps the tables at -3.9 and 3.9; those at 7.8 are past the limit of
            // 7.4.
            if (std::abs(x) > hw - 1.6)
                continue;
            // The position is copied, but painter, camera, look and dice are held by reference.
            // That works because the items are run before this function returns, and it means the
            // flowers are drawn from the dice in painting order.
            items.push_back({z, [&p, &cam, x, z, &look, &dice] { paintRoundTable(p, cam, x, z, look.table, dice); }});
        }
    }
    for (const auto &[x, z] : chandeliers)
        items.push_back({z - 0.01, [&p, &cam, x = x, z = z, &look, ch] {
                             // The chandelier's sorting distance is a centimetre less than its
                             // real one, so it comes after a table at the same distance and is
                             // painted over it.
                             paintChandelier(p, cam, x, z, ch, look.chandelierScale, look.table.light);
                         }});
    // Farthest first, so nearer things cover what is behind them.
    std::sort(items.begin(), items.end(), [](const Placed &a, const Placed &b) { return a.z > b.z; });
    for (const Placed &item : items)
        item.paint();

    // The warm haze of a lit room, out-of-focus lights near the lens, and the lens' fall-off.
    glow(p, QPointF(cam.cx, cam.horizon - 40), DemoPhotos::width * 0.55, look.table.light, 0.16, 0.7);
    for (int i = 0; i < 7; ++i) {
        // Picks the left or the right edge, then a place within the outer 18 percent, so these
        // blurred lights frame the room and leave its middle clear.
        const double x = dice.unit() < 0.5 ? dice.range(0, DemoPhotos::width * 0.18) : dice.range(DemoPhotos::width * 0.82, DemoPhotos::width);
        glow(p, QPointF(x, dice.range(0, DemoPhotos::height * 0.25)), dice.range(30, 70), look.table.light, 0.18);
    }
    // Last, so that it darkens the lights as well as the room.
    vignette(p, 0.55);
}

// ---- Outdoor scenes ------------------------------------------------------------------------

void paintSkyline(QPainter &p, double horizonY, const QColor &colour, quint32 seed)
{
    Dice dice(seed);
    p.save();
    p.setPen(Qt::NoPen);
    // The step is at the end of the body and depends on the block's width. It is at least 14
    // pixels, so the loop ends; a negative gap lets neighbours overlap by up to 4 pixels. Starting
    // outside the picture avoids a gap at the edge.
    for (double x = -20; x < DemoPhotos::width + 20;) {
        const double w = dice.range(18, 60);
        // About one block in seven is stretched to 2.2 times its height, which breaks up an
        // otherwise even row.
        const double h = dice.range(12, 60) * (dice.unit() < 0.15 ? 2.2 : 1.0);
        p.setBrush(colour);
        p.drawRect(QRectF(x, horizonY - h, w, h + 2));
        // The number of lit windows follows the area: a block 40 wide and 35 high gets 10.
        for (int i = 0; i < int(w * h / 140); ++i) {
            p.setBrush(QColor(255, 214, 150, int(dice.range(90, 200))));
            p.drawRect(QRectF(x + dice.range(2, w - 4), horizonY - dice.range(4, h - 2), 2, 2));
        }
        x += w + dice.range(-4, 6);
    }
    // A tall tower with an open arch near its top, catching the last light.
    const double towerX = DemoPhotos::width * 0.71;
    const double towerH = 150;
    QPainterPath tower;
    tower.moveTo(towerX - 16, horizonY);
    tower.lineTo(towerX - 9, horizonY - towerH);
    tower.quadTo(towerX, horizonY - towerH - 14, towerX + 9, horizonY - towerH);
    tower.lineTo(towerX + 16, horizonY);
    tower.closeSubpath();
    QPainterPath opening;
    opening.moveTo(towerX - 6, horizonY - towerH + 4);
    opening.quadTo(towerX, horizonY - towerH + 38, towerX + 6, horizonY - towerH + 4);
    opening.closeSubpath();
    p.setBrush(colour);
    // The opening is cut out of the shape rather than painted over it, so the sky that is already
    // there shows through.
    p.drawPath(tower.subtracted(opening));
    p.restore();
    sparkle(p, QPointF(towerX, horizonY - towerH - 12), 2.5, rgb(0xFF5A5A), 0.8);
}

void paintStringLights(QPainter &p, const Camera &cam, double x1, double z1, double x2, double z2, double height, double sag,
                       const QColor &light)
{
    const int bulbs = 26;
    QPainterPath wire;
    for (int i = 0; i <= bulbs; ++i) {
        const double t = double(i) / bulbs;
        const double x = x1 + (x2 - x1) * t;
        const double z = z1 + (z2 - z1) * t;
        // The wire hangs in a parabola: the product is 0 at both ends and 1 in the middle. With a
        // height of 4.2 and a sag of 0.9 it drops to 3.3 halfway.
        const double y = height - sag * 4 * t * (1 - t);
        const QPointF at = cam.at(x, y, z);
        if (i == 0)
            wire.moveTo(at);
        else
            wire.lineTo(at);
    }
    p.save();
    p.setPen(QPen(QColor(20, 16, 14, 160), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wire);
    p.restore();
    // The first and last points are skipped because the wire is fastened there, leaving 25 bulbs.
    // They hang 8 centimetres below the wire and keep a minimum size so that distant ones remain
    // visible.
    for (int i = 1; i < bulbs; ++i) {
        const double t = double(i) / bulbs;
        const double z = z1 + (z2 - z1) * t;
        const QPointF at = cam.at(x1 + (x2 - x1) * t, height - sag * 4 * t * (1 - t) - 0.08, z);
        sparkle(p, at, std::max(1.2, cam.size(0.07, z)), light, 0.95);
    }
}

void paintTree(QPainter &p, QPointF base, double size, const QColor &colour, Dice &dice)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(130));
    p.drawRect(QRectF(base.x() - size * 0.05, base.y() - size * 0.5, size * 0.1, size * 0.5));
    // The crown is a heap of 16 overlapping ellipses in slightly different shades. They come from
    // the caller's dice, so trees painted from one generator differ from each other.
    for (int i = 0; i < 16; ++i) {
        const QPointF at = base + QPointF(dice.range(-0.4, 0.4) * size, -size * dice.range(0.5, 1.1));
        p.setBrush(mix(colour, colour.lighter(125), dice.unit() * 0.6));
        p.drawEllipse(at, size * dice.range(0.18, 0.3), size * dice.range(0.16, 0.26));
    }
    p.restore();
}

struct TerraceLook {
    Camera cam;
    SkyColours sky;
    QColor lawnFar, lawnNear, deck;
    TableLook table;
    bool skyline = true;
    bool pergola = true;
    quint32 seed = 3;
};

// Paints from the sky forward: clouds, skyline, trees, lawn, stone floor and flower beds, then
// poles and tables sorted by distance, then the strings of lights and the two near palms. The look
// carries its own camera, and the sky ends at that camera's horizon.
void paintTerrace(QPainter &p, const TerraceLook &look)
{
    const Camera &cam = look.cam;
    Dice dice(look.seed);
    const QRectF frame(0, 0, DemoPhotos::width, DemoPhotos::height);
    paintSky(p, frame, cam.horizon, look.sky);
    paintClouds(p, frame, cam.horizon, look.seed, rgb(0xF7A86B), rgb(0x51406E));
    glow(p, QPointF(DemoPhotos::width * 0.3, cam.horizon), 420, rgb(0xFF9A55), 0.35, 0.45);
    if (look.skyline)
        paintSkyline(p, cam.horizon + 2, rgb(0x2B2B48), look.seed + 1);
    // Trees closing the garden, then the lawn.
    for (double x = -30; x < DemoPhotos::width + 30; x += dice.range(40, 80))
        paintTree(p, QPointF(x, cam.horizon + 18), dice.range(60, 110), rgb(0x1F3226), dice);
    QLinearGradient lawn(QPointF(0, cam.horizon), QPointF(0, frame.bottom()));
    lawn.setColorAt(0.0, look.lawnFar);
    lawn.setColorAt(1.0, look.lawnNear);
    // Starts 2 pixels above the foot of the trees, so the grass covers the ends of the trunks. The
    // rectangle runs past the bottom of the picture, where it is simply cut.
    p.fillRect(QRectF(0, cam.horizon + 16, frame.width(), frame.height()), lawn);
    // The stone terrace.
    const double hw = 8;
    fillPolygon(p, {cam.at(-hw, 0, 2.5), cam.at(hw, 0, 2.5), cam.at(hw, 0, 26), cam.at(-hw, 0, 26)}, look.deck);
    p.save();
    p.setPen(QPen(QColor(60, 40, 30, 60), 1.0));
    for (double x = -hw; x <= hw; x += 1.0)
        p.drawLine(cam.at(x, 0, 2.5), cam.at(x, 0, 26));
    for (double z = 3; z < 26; z += 1.0)
        p.drawLine(cam.at(-hw, 0, z), cam.at(hw, 0, z));
    p.restore();
    // Warm light pooled under the strings.
    for (double z = 5; z < 26; z += 4)
        glow(p, cam.at(0, 0, z), cam.size(6, z), look.table.light, 0.22, 0.35);
    // Flower beds along the edges.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 420; ++i) {
        const double side = dice.unit() < 0.5 ? -1.0 : 1.0;
        const double z = dice.range(3, 26);
        const QPointF at = cam.at(side * (hw + dice.range(0.1, 1.2)), dice.range(0, 0.6), z);
        // About a third of the dots are leaves and the rest take a colour from the table's
        // flowers. A leaf skips the second draw, so a changed share of leaves also moves all the
        // dots after it.
        p.setBrush(withAlpha(dice.unit() < 0.35 ? rgb(0x2E4A2E) : look.table.flowers.at(dice.below(int(look.table.flowers.size()))), 230));
        const double s = cam.size(0.12, z);
        p.drawEllipse(at, s, s);
    }
    p.restore();
    // Poles carrying the strings of lights.
    std::vector<std::pair<double, std::function<void()>>> items;
    // Poles and strings share this height, so the wires painted later meet the tops of the poles.
    const double poleH = 4.2;
    for (double z = 5; z <= 25; z += 5) {
        for (const double side : {-1.0, 1.0}) {
            items.emplace_back(z, [&p, &cam, side, z, hw, poleH] {
                p.save();
                p.setPen(QPen(rgb(0x2A1E18), std::max(1.5, cam.size(0.12, z))));
                p.drawLine(cam.at(side * hw, 0, z), cam.at(side * hw, poleH, z));
                p.restore();
            });
        }
    }
    for (int r = 0; r < 5; ++r) {
        const double z = 6.5 + r * 4.0;
        const double stagger = (r % 2) ? 1.7 : 0.0;
        for (int c = -2; c <= 2; ++c) {
            const double x = c * 3.4 + stagger;
            // Tables must keep 1.5 metres to the terrace's edge. Rows without a shift keep three,
            // at -3.4, 0 and 3.4; shifted rows keep four, at -5.1, -1.7, 1.7 and 5.1.
            if (std::abs(x) > hw - 1.5)
                continue;
            items.emplace_back(z, [&p, &cam, x, z, &look, &dice] { paintRoundTable(p, cam, x, z, look.table, dice); });
        }
    }
    // Poles and tables are mixed in one list, and painting it from far to near lets a near table
    // hide a far pole and the other way round.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &item : items)
        item.second();
    // Each bay of 5 metres gets two strings that cross from side to side, both ending at poles.
    // They are painted over all the tables, including near ones.
    for (double z = 5; z < 25; z += 5) {
        paintStringLights(p, cam, -hw, z, hw, z + 5, poleH, 0.9, look.table.light);
        paintStringLights(p, cam, hw, z, -hw, z + 5, poleH, 0.9, look.table.light);
    }
    // Dark silhouettes close to the camera: their feet are below the picture, so they read as a
    // frame and need no ground to stand on.
    paintPalm(p, QPointF(DemoPhotos::width * 0.04, frame.bottom() + 30), 720, 0.08, rgb(0x141414), look.seed + 11);
    paintPalm(p, QPointF(DemoPhotos::width * 0.97, frame.bottom() + 40), 640, -0.1, rgb(0x141414), look.seed + 12);
    vignette(p, 0.45);
}

struct SeaLook {
    Camera cam;
    // A pixel column, not metres: it places the sun in the sky and tells on which side of the deck
    // its warm light falls.
    double sunX = DemoPhotos::width * 0.58;
    TableLook table;
    bool boats = true;
    bool building = false;
    quint32 seed = 5;
};

// `at` is the middle of the hull's upper edge and `size` the hull's length in pixels. The two
// sails leave a thin gap where the mast would be.
void paintSailboat(QPainter &p, QPointF at, double size)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 22, 38, 235));
    QPainterPath hull;
    hull.moveTo(at.x() - size * 0.5, at.y());
    hull.lineTo(at.x() + size * 0.5, at.y());
    hull.lineTo(at.x() + size * 0.38, at.y() + size * 0.12);
    hull.lineTo(at.x() - size * 0.4, at.y() + size * 0.12);
    hull.closeSubpath();
    p.drawPath(hull);
    QPainterPath sail;
    sail.moveTo(at.x() - size * 0.02, at.y() - size * 1.1);
    sail.lineTo(at.x() - size * 0.02, at.y() - size * 0.05);
    sail.lineTo(at.x() - size * 0.42, at.y() - size * 0.05);
    sail.closeSubpath();
    p.drawPath(sail);
    QPainterPath jib;
    jib.moveTo(at.x() + size * 0.02, at.y() - size * 0.95);
    jib.lineTo(at.x() + size * 0.36, at.y() - size * 0.05);
    jib.lineTo(at.x() + size * 0.02, at.y() - size * 0.05);
    jib.closeSubpath();
    p.drawPath(jib);
    p.restore();
}

// Puts the sunset over the whole picture first, then shore, boats, deck, railing, tables, lights
// and palm. Unlike the halls it needs no sorting, because the tables are listed from far to near.
void paintSeaTerrace(QPainter &p, const SeaLook &look)
{
    const Camera &cam = look.cam;
    Dice dice(look.seed);
    const QRectF frame(0, 0, DemoPhotos::width, DemoPhotos::height);
    paintSunsetView(p, frame, cam.horizon, look.sunX, look.seed);
    // A far shore and a breakwater with its lights.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x2C2440));
    QPainterPath shore;
    shore.moveTo(0, cam.horizon + 1);
    for (double x = 0; x <= DemoPhotos::width * 0.35; x += 20)
        shore.lineTo(x, cam.horizon - 8 - 10 * std::sin(x / 70.0) - (DemoPhotos::width * 0.35 - x) / 25);
    shore.lineTo(DemoPhotos::width * 0.38, cam.horizon + 1);
    shore.closeSubpath();
    p.drawPath(shore);
    p.restore();
    for (double x = 20; x < DemoPhotos::width * 0.34; x += dice.range(12, 30))
        sparkle(p, QPointF(x, cam.horizon - dice.range(2, 14)), 1.3, rgb(0xFFD08A), 0.7);
    if (look.boats) {
        // The boats shrink as they near the horizon: 46 pixels long at 24 below it, 30 at 14 and
        // 18 at 8, which makes them seem to lie at different distances.
        paintSailboat(p, QPointF(DemoPhotos::width * 0.3, cam.horizon + 24), 46);
        paintSailboat(p, QPointF(DemoPhotos::width * 0.82, cam.horizon + 14), 30);
        paintSailboat(p, QPointF(DemoPhotos::width * 0.47, cam.horizon + 8), 18);
    }
    // The wooden deck and its glass railing.
    const double hw = 9;
    const double edge = 9.0;
    QLinearGradient deck(cam.at(0, 0, edge), cam.at(0, 0, 2.0));
    deck.setColorAt(0.0, rgb(0x8A5A3C));
    deck.setColorAt(1.0, rgb(0x3A2418));
    fillPolygon(p, {cam.at(-hw, 0, 2.0), cam.at(hw, 0, 2.0), cam.at(hw, 0, edge), cam.at(-hw, 0, edge)}, deck);
    p.save();
    p.setPen(QPen(QColor(30, 16, 10, 110), 1.2));
    for (double x = -hw; x <= hw; x += 0.35)
        p.drawLine(cam.at(x, 0, 2.0), cam.at(x, 0, edge));
    p.restore();
    // Puts the reflected light on the deck on the same side of the view as the sun, so both must
    // be judged against the camera's centre column.
    glow(p, cam.at(look.sunX > cam.cx ? 2 : -2, 0, edge - 1), cam.size(10, edge), rgb(0xFF9A55), 0.35, 0.3);
    const QPointF railLeft = cam.at(-hw, 1.05, edge);
    const QPointF railRight = cam.at(hw, 1.05, edge);
    const QPointF baseLeft = cam.at(-hw, 0, edge);
    // The glass and its posts come before the tables. The farthest tables stand at 7.5 metres with
    // chairs to about 8.8, short of the railing at 9, so nothing on the deck is ever behind it.
    p.fillRect(QRectF(railLeft, QPointF(railRight.x(), baseLeft.y())), QColor(200, 220, 255, 26));
    p.save();
    p.setPen(QPen(rgb(0x1E1620), std::max(2.0, cam.size(0.06, edge))));
    p.drawLine(railLeft, railRight);
    for (double x = -hw; x <= hw; x += 1.5)
        p.drawLine(cam.at(x, 0, edge), cam.at(x, 1.05, edge));
    p.restore();
    // Tables set for dinner on the deck, far ones first.
    std::vector<std::pair<double, double>> tables;
    // Gives two rows, at 7.5 and 4.1 metres. The nearer row is moved 2.2 metres to the right so
    // that it does not hide the farther one.
    for (double z = 7.5; z >= 4.0; z -= 3.4) {
        for (double x = -6.8; x <= 6.8; x += 4.5)
            tables.emplace_back(x + (z < 6 ? 2.2 : 0), z);
    }
    for (const auto &[x, z] : tables) {
        // Drops the table the shift has pushed to 8.9, past the limit of 7.8; four tables remain
        // in the far row and three in the near one.
        if (std::abs(x) < hw - 1.2)
            paintRoundTable(p, cam, x, z, look.table, dice);
    }
    // Strings of lights from the roof edge.
    paintStringLights(p, cam, -hw, 2.4, -hw * 0.2, edge, 4.0, 0.7, look.table.light);
    paintStringLights(p, cam, hw, 2.4, hw * 0.2, edge, 4.0, 0.7, look.table.light);
    paintPalm(p, QPointF(DemoPhotos::width * 0.95, frame.bottom() + 20), 760, -0.12, rgb(0x120E14), look.seed + 3);
    vignette(p, 0.45);
}

// ---- Venue exteriors -------------------------------------------------------------------------

void paintFacade(QPainter &p, const QRectF &body, const QColor &stone, const QColor &glowColour)
{
    // Stone lit from below, brighter at its foot.
    QLinearGradient lit(body.bottomLeft(), body.topLeft());
    lit.setColorAt(0.0, stone.lighter(130));
    lit.setColorAt(1.0, stone.darker(160));
    p.fillRect(body, lit);
    // Crenellations along the top.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(stone.darker(150));
    const double step = 26;
    // One pointed merlon every 26 pixels. They rise 20 pixels above the top of `body`, so the
    // caller needs that much free space over the rectangle.
    for (double x = body.left(); x < body.right() - 4; x += step) {
        QPainterPath merlon;
        merlon.moveTo(x + 3, body.top());
        merlon.lineTo(x + 3, body.top() - 10);
        merlon.lineTo(x + step / 2, body.top() - 20);
        merlon.lineTo(x + step - 3, body.top() - 10);
        merlon.lineTo(x + step - 3, body.top());
        merlon.closeSubpath();
        p.drawPath(merlon);
    }
    p.restore();
    // Two rows of pointed arches, glowing from inside.
    for (int row = 0; row < 2; ++row) {
        const double top = body.top() + body.height() * (row == 0 ? 0.12 : 0.52);
        const double h = body.height() * (row == 0 ? 0.3 : 0.4);
        const int count = 9;
        const double w = body.width() / count;
        for (int i = 0; i < count; ++i) {
            // The middle bay of the lower row stays empty for a door that the caller paints. On a
            // wall 1000 wide starting at 140, that bay runs from about 584 to 696, and the
            // palace's portal from 590 to 690 fits in it.
            if (row == 1 && i == count / 2)
                continue; // the portal stands here
            const QRectF bay(body.left() + i * w + w * 0.22, top, w * 0.56, h);
            QPainterPath arch;
            arch.moveTo(bay.bottomLeft());
            arch.lineTo(bay.left(), bay.top() + bay.width() * 0.55);
            arch.quadTo(bay.left(), bay.top() + bay.width() * 0.1, bay.center().x(), bay.top() - bay.width() * 0.2);
            arch.quadTo(bay.right(), bay.top() + bay.width() * 0.1, bay.right(), bay.top() + bay.width() * 0.55);
            arch.lineTo(bay.bottomRight());
            arch.closeSubpath();
            QLinearGradient inside(bay.topLeft(), bay.bottomLeft());
            inside.setColorAt(0.0, glowColour.lighter(125));
            inside.setColorAt(1.0, glowColour.darker(115));
            p.save();
            p.setPen(QPen(stone.lighter(140), 2));
            p.setBrush(inside);
            p.drawPath(arch);
            p.restore();
            glow(p, bay.center(), bay.width() * 1.2, glowColour, 0.22);
        }
    }
}

void paintPalaceFacade(QPainter &p, quint32 seed)
{
    Dice dice(seed);
    const QRectF frame(0, 0, DemoPhotos::width, DemoPhotos::height);
    const double horizon = DemoPhotos::height * 0.7;
    paintSky(p, frame, horizon, {rgb(0x0B1230), rgb(0x1C2C5C), rgb(0x3D4E86), rgb(0x8C6E8E)});
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        p.setBrush(QColor(255, 255, 255, int(dice.range(60, 200))));
        const double s = dice.range(0.6, 1.6);
        p.drawEllipse(QPointF(dice.range(0, frame.width()), dice.range(0, horizon * 0.55)), s, s);
    }
    // A crescent moon.
    QPainterPath moon;
    moon.addEllipse(QPointF(1040, 140), 34, 34);
    QPainterPath bite;
    bite.addEllipse(QPointF(1056, 128), 30, 30);
    p.setBrush(rgb(0xFFF3D6));
    // Cutting a smaller, shifted circle out of the disc leaves the crescent, with the night sky
    // untouched in the cut.
    p.drawPath(moon.subtracted(bite));
    p.restore();
    glow(p, QPointF(1040, 140), 120, rgb(0xFFE9B8), 0.18);

    // The palace: wings, the central block with its portal and dome.
    QImage building(DemoPhotos::width, DemoPhotos::height, QImage::Format_ARGB32_Premultiplied);
    // The building goes on a transparent layer of its own, because it is needed twice: mirrored in
    // the water and then upright.
    building.fill(Qt::transparent);
    {
        // The block around this painter ends it before the layer is drawn into the picture.
        // Smoothing is switched on again because a new painter does not take over the settings of
        // `p`.
        QPainter b(&building);
        b.setRenderHint(QPainter::Antialiasing);
        const QColor stone = rgb(0xC89E6A);
        const QColor lamp = rgb(0xFFC46E);
        paintFacade(b, QRectF(140, 400, 1000, horizon - 400), stone, lamp);
        // The central block is painted over the wings, and the dome starts at its top edge. The
        // coordinates of the dome, portal and towers are fixed pixels that belong together, so one
        // cannot be moved alone.
        paintFacade(b, QRectF(470, 300, 340, horizon - 300), stone.lighter(106), lamp);
        // The dome.
        QPainterPath dome;
        dome.moveTo(530, 300);
        dome.cubicTo(530, 170, 750, 170, 750, 300);
        dome.closeSubpath();
        QLinearGradient gold(QPointF(530, 190), QPointF(750, 300));
        gold.setColorAt(0.0, rgb(0xF3D48A));
        gold.setColorAt(0.5, rgb(0xC7923F));
        gold.setColorAt(1.0, rgb(0x6E4A22));
        b.setPen(Qt::NoPen);
        b.setBrush(gold);
        b.drawPath(dome);
        b.fillRect(QRectF(636, 150, 8, 50), rgb(0xE8C47A));
        b.setBrush(rgb(0xF3D48A));
        b.drawEllipse(QPointF(640, 150), 9, 9);
        // The portal: a tall pointed arch full of light.
        QPainterPath portal;
        portal.moveTo(590, horizon);
        portal.lineTo(590, 470);
        portal.quadTo(590, 420, 640, 395);
        portal.quadTo(690, 420, 690, 470);
        portal.lineTo(690, horizon);
        portal.closeSubpath();
        QLinearGradient inside(QPointF(0, 395), QPointF(0, horizon));
        inside.setColorAt(0.0, rgb(0xFFE2A8));
        inside.setColorAt(1.0, rgb(0xF0A050));
        b.setBrush(inside);
        b.setPen(QPen(rgb(0xF1D6A6), 4));
        b.drawPath(portal);
        // Towers at both ends.
        for (const double x : {110.0, 1120.0}) {
            QLinearGradient tower(QPointF(0, horizon), QPointF(0, 250));
            tower.setColorAt(0.0, stone.lighter(125));
            tower.setColorAt(1.0, stone.darker(170));
            b.fillRect(QRectF(x, 250, 50, horizon - 250), tower);
            QPainterPath cap;
            cap.moveTo(x - 6, 250);
            cap.lineTo(x + 25, 200);
            cap.lineTo(x + 56, 250);
            cap.closeSubpath();
            b.setBrush(gold);
            b.setPen(Qt::NoPen);
            b.drawPath(cap);
        }
    }
    // Its reflection in the pool, then the palace itself.
    p.save();
    // Shift and flip together send a row y to 2 * horizon - y: the waterline stays where it is and
    // a point 100 pixels above it lands 100 below. With the two calls swapped the image would end
    // up elsewhere.
    p.translate(0, 2 * horizon);
    p.scale(1, -1);
    p.setOpacity(0.38);
    p.drawImage(0, 0, building);
    p.restore();
    QLinearGradient pool(QPointF(0, horizon), QPointF(0, frame.bottom()));
    // The water goes over the reflection and grows denser downward, from an alpha of 90 to 230, so
    // the mirrored palace fades out toward the viewer.
    pool.setColorAt(0.0, QColor(12, 20, 48, 90));
    pool.setColorAt(1.0, QColor(6, 10, 26, 230));
    p.fillRect(QRectF(0, horizon, frame.width(), frame.height() - horizon), pool);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < 220; ++i) {
        const double y = horizon + 4 + std::pow(dice.unit(), 1.3) * (frame.height() - horizon);
        const double x = dice.range(100, 1180);
        p.setPen(QPen(QColor(255, 190, 110, int(dice.range(15, 60))), 1.2));
        p.drawLine(QPointF(x, y), QPointF(x + dice.range(8, 40), y));
    }
    p.restore();
    // The upright palace comes after the pool and its glints, so its lower edge stays crisp
    // against them.
    p.drawImage(0, 0, building);
    // Up-lights along the foot of the walls.
    for (double x = 170; x < 1130; x += 60)
        glow(p, QPointF(x, horizon - 4), 46, rgb(0xFFB85C), 0.45, 1.8);
    // The pool's rim and the palms that flank it.
    p.fillRect(QRectF(0, horizon - 2, frame.width(), 6), rgb(0x8A6E52));
    // Two large palms whose feet lie below the picture frame the view, and two small ones stand at
    // the waterline beside the palace. Each has its own seed so the fronds differ.
    paintPalm(p, QPointF(60, frame.bottom() + 40), 800, 0.06, rgb(0x0A0C16), seed + 1);
    paintPalm(p, QPointF(1230, frame.bottom() + 40), 760, -0.08, rgb(0x0A0C16), seed + 2);
    paintPalm(p, QPointF(250, horizon + 10), 330, -0.04, rgb(0x101426), seed + 3);
    paintPalm(p, QPointF(1030, horizon + 10), 320, 0.05, rgb(0x101426), seed + 4);
    vignette(p, 0.5);
}

void paintGardensEntrance(QPainter &p, quint32 seed)
{
    Dice dice(seed);
    Camera cam;
    // A lower eye and a lower horizon than the default camera's, so the path is seen as by someone
    // standing on it.
    cam.horizon = DemoPhotos::height * 0.46;
    cam.eye = 1.7;
    cam.focal = 820;
    const QRectF frame(0, 0, DemoPhotos::width, DemoPhotos::height);
    paintSky(p, frame, cam.horizon, {rgb(0x1E2A56), rgb(0x4B4A86), rgb(0xD98A7A), rgb(0xF6C48E)});
    paintClouds(p, frame, cam.horizon, seed, rgb(0xF7A98A), rgb(0x4E4780));
    for (double x = -30; x < DemoPhotos::width + 30; x += dice.range(30, 60))
        paintTree(p, QPointF(x, cam.horizon + 26), dice.range(90, 150), rgb(0x1C2E24), dice);
    QLinearGradient lawn(QPointF(0, cam.horizon), QPointF(0, frame.bottom()));
    lawn.setColorAt(0.0, rgb(0x2F4A2C));
    lawn.setColorAt(1.0, rgb(0x1A2A18));
    p.fillRect(QRectF(0, cam.horizon + 20, frame.width(), frame.height()), lawn);
    // The white pavilion at the end of the path.
    const QPointF base = cam.at(0, 0, 30);
    const double w = cam.size(12, 30);
    const double h = cam.size(6, 30);
    // The pavilion stands 30 metres away, where its 12 by 6 metres become 328 by 164 pixels. It is
    // drawn as a flat front, since its sides would hardly show at that distance.
    const QRectF pavilion(base.x() - w / 2, base.y() - h, w, h);
    p.fillRect(pavilion, rgb(0xE9E1D2));
    for (int i = 0; i < 5; ++i) {
        // Five arches of 14 percent at a pitch of 19 percent leave 5 percent free at each end, so
        // the row is centred.
        const QRectF bay(pavilion.left() + w * (0.05 + i * 0.19), pavilion.top() + h * 0.25, w * 0.14, h * 0.75);
        QPainterPath arch;
        arch.moveTo(bay.bottomLeft());
        arch.lineTo(bay.left(), bay.top() + bay.width() / 2);
        arch.arcTo(QRectF(bay.left(), bay.top(), bay.width(), bay.width()), 180, -180);
        arch.lineTo(bay.bottomRight());
        arch.closeSubpath();
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xFFCB7A));
        p.drawPath(arch);
        p.restore();
        glow(p, bay.center(), bay.width() * 1.5, rgb(0xFFB860), 0.3);
    }
    QPainterPath roof;
    roof.moveTo(pavilion.left() - w * 0.04, pavilion.top());
    roof.lineTo(pavilion.center().x(), pavilion.top() - h * 0.45);
    roof.lineTo(pavilion.right() + w * 0.04, pavilion.top());
    roof.closeSubpath();
    fillPolygon(p, roof.toFillPolygon().toList(), rgb(0xB89C7A));
    // The path, its lanterns and the flower borders.
    fillPolygon(p, {cam.at(-1.6, 0, 1.5), cam.at(1.6, 0, 1.5), cam.at(1.6, 0, 30), cam.at(-1.6, 0, 30)}, rgb(0xB7A48C));
    p.save();
    p.setPen(QPen(QColor(80, 60, 40, 70), 1.0));
    for (double z = 2; z < 30; z += 0.8)
        p.drawLine(cam.at(-1.6, 0, z), cam.at(1.6, 0, z));
    p.restore();
    // From far to near in half-metre steps, so closer flowers cover those behind. 52 steps, two
    // sides and six dots make 624 in all.
    for (double z = 28; z >= 2.5; z -= 0.5) {
        for (const double side : {-1.0, 1.0}) {
            for (int k = 0; k < 6; ++k) {
                // The border starts 1.8 metres from the middle and the path ends at 1.6, so the
                // flowers leave its edge visible.
                const double x = side * (1.8 + dice.range(0, 1.4));
                const QList<QColor> colours{rgb(0xF4A6B8), rgb(0xFFFFFF), rgb(0xE05A7A), rgb(0xFFD27A), rgb(0x2F5A30)};
                p.save();
                p.setPen(Qt::NoPen);
                p.setBrush(colours.at(dice.below(int(colours.size()))));
                const double s = cam.size(dice.range(0.08, 0.16), z);
                p.drawEllipse(cam.at(x, dice.range(0.05, 0.5), z), s, s);
                p.restore();
            }
        }
    }
    for (double z = 27; z >= 3; z -= 3) {
        for (const double side : {-1.0, 1.0}) {
            // The lanterns stand at 1.9 metres, just inside the border, and are painted after all
            // the flowers, so none of them is hidden.
            const QPointF foot = cam.at(side * 1.9, 0, z);
            const QPointF top = cam.at(side * 1.9, 1.0, z);
            p.save();
            p.setPen(QPen(rgb(0x2A2018), std::max(1.0, cam.size(0.06, z))));
            p.drawLine(foot, top);
            p.restore();
            glow(p, top, cam.size(1.6, z), rgb(0xFFB45A), 0.4);
            sparkle(p, top, cam.size(0.09, z), rgb(0xFFC878), 1.0);
            // A flat pool of light on the path beside each lantern; squashing it to 0.35 makes it
            // lie on the ground.
            glow(p, cam.at(side * 1.3, 0, z), cam.size(1.3, z), rgb(0xFFB45A), 0.2, 0.35);
        }
    }
    paintStringLights(p, cam, -5, 6, 5, 14, 4.5, 1.0, rgb(0xFFC070));
    paintStringLights(p, cam, 5, 10, -5, 20, 4.5, 1.0, rgb(0xFFC070));
    paintPalm(p, QPointF(90, frame.bottom() + 30), 780, 0.06, rgb(0x0E120E), seed + 5);
    paintPalm(p, QPointF(1200, frame.bottom() + 30), 700, -0.07, rgb(0x0E120E), seed + 6);
    vignette(p, 0.5);
}

void paintSeasideExterior(QPainter &p, quint32 seed)
{
    Dice dice(seed);
    const QRectF frame(0, 0, DemoPhotos::width, DemoPhotos::height);
    const double horizon = DemoPhotos::height * 0.5;
    // The sunset fills the whole picture, and the land is painted over the sea's left and lower
    // part. The front of the venue then stands on that land.
    paintSunsetView(p, frame, horizon, DemoPhotos::width * 0.72, seed);
    // The corniche: a promenade along the water and the venue's glass front.
    QPainterPath land;
    land.moveTo(0, horizon + 40);
    land.lineTo(DemoPhotos::width * 0.55, horizon + 60);
    land.lineTo(DemoPhotos::width * 1.0, frame.bottom() - 120);
    land.lineTo(DemoPhotos::width, frame.bottom());
    land.lineTo(0, frame.bottom());
    land.closeSubpath();
    QLinearGradient ground(QPointF(0, horizon), QPointF(0, frame.bottom()));
    ground.setColorAt(0.0, rgb(0x6E5A5A));
    ground.setColorAt(1.0, rgb(0x2A2020));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawPath(land);
    p.restore();
    const QRectF block(60, horizon - 200, 560, 250);
    QLinearGradient white(block.topLeft(), block.bottomLeft());
    white.setColorAt(0.0, rgb(0xE4D6D0));
    white.setColorAt(1.0, rgb(0xB89E96));
    p.fillRect(block, white);
    p.fillRect(QRectF(40, block.top() - 18, 600, 20), rgb(0xF2E8E2));
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 8; ++i) {
            // Eight panes of 56 at a pitch of 67 end at 543 of the block's 560 pixels, and two
            // rows end at 228 of 250. Resizing the block means choosing these numbers anew.
            const QRectF pane(block.left() + 18 + i * 67, block.top() + 24 + row * 112, 56, 92);
            QLinearGradient lit(pane.topLeft(), pane.bottomLeft());
            lit.setColorAt(0.0, rgb(0xFFD89A));
            lit.setColorAt(1.0, rgb(0xF29A50));
            p.fillRect(pane, lit);
            glow(p, pane.center(), 60, rgb(0xFFB860), 0.22);
        }
    }
    // Lamp posts and palms along the promenade.
    for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0;
        // Perspective is imitated here without a camera: sideways steps are even, while the drop
        // and the lamp's height grow with the square of `t`. From first to last, the foot goes
        // from 70 to 330 pixels below the horizon and the post from 90 to 350 pixels tall. The
        // near lamps come last.
        const QPointF foot(700 + t * 520, horizon + 70 + t * t * 260);
        const double h = 90 + 260 * t * t;
        p.save();
        p.setPen(QPen(rgb(0x1A1418), 2 + 4 * t));
        p.drawLine(foot, foot - QPointF(0, h));
        p.restore();
        // Half-size, thickness and glow grow along with the post, so a nearer lamp is brighter as
        // well as taller.
        sparkle(p, foot - QPointF(0, h), 3 + 6 * t, rgb(0xFFD08A), 1.0);
        glow(p, foot - QPointF(0, h), 40 + 90 * t, rgb(0xFFB060), 0.3);
        if (i % 2 == 0)
            paintPalm(p, foot + QPointF(-40 - 50 * t, 0), 220 + 520 * t * t, -0.05, rgb(0x140E14), seed + i);
    }
    vignette(p, 0.45);
}

// ---- The scenes --------------------------------------------------------------------------------

TableLook ivoryTable(const QColor &light)
{
    // The common starting point of the table settings. Scenes replace single colours or the
    // centrepiece afterwards, so assigning a fresh result to a look's table discards whatever was
    // changed in it before.
    TableLook t;
    t.cloth = rgb(0xF6EFE2);
    t.clothShade = rgb(0xB9A88E);
    t.chair = rgb(0xEFE6D6);
    t.sash = rgb(0xC9A45C);
    t.flowers = {rgb(0xFFFFFF), rgb(0xF7E7D4), rgb(0xE8C7A8), rgb(0xD9A2A8)};
    t.light = light;
    return t;
}

using Painter = std::function<void(QPainter &)>;

const std::vector<std::pair<QString, Painter>> &sceneTable()
{
    // Built once, on the first call, and the language makes that first call thread-safe. The looks
    // are locals of this builder, so each scene's function captures its own copy, and later edits
    // to a look do not reach scenes already added.
    static const std::vector<std::pair<QString, Painter>> table = [] {
        std::vector<std::pair<QString, Painter>> scenes;
        const QColor warm = rgb(0xFFC878);

        HallLook crystal;
        crystal.wallTop = rgb(0x8A6A48);
        crystal.wallBottom = rgb(0x5A3E28);
        crystal.sideWall = rgb(0x6E5036);
        crystal.trim = rgb(0xE3BE7A);
        crystal.ceiling = rgb(0x3A2A1E);
        crystal.floorFar = rgb(0xB89878);
        crystal.floorNear = rgb(0x3E2C20);
        crystal.table = ivoryTable(warm);
        crystal.seed = 11;
        scenes.emplace_back(QStringLiteral("crystal-wide"), [crystal](QPainter &p) { paintHall(p, crystal, Camera{}); });
        scenes.emplace_back(QStringLiteral("crystal-tables"), [crystal](QPainter &p) {
            Camera cam;
            cam.cx = DemoPhotos::width * 0.34;
            cam.eye = 1.9;
            cam.horizon = DemoPhotos::height * 0.36;
            // The captured look stays as it is; the scene changes a copy, so painting it again
            // starts from the same values.
            HallLook look = crystal;
            look.tableStart = 4.6;
            look.seed = 12;
            paintHall(p, look, cam);
        });
        scenes.emplace_back(QStringLiteral("crystal-stage"), [crystal](QPainter &p) {
            Camera cam;
            // A longer focal length brings the stage closer without moving the camera. The one row
            // of tables starts 20 metres away, leaving the foreground empty.
            cam.focal = 1250;
            cam.eye = 2.2;
            cam.horizon = DemoPhotos::height * 0.46;
            HallLook look = crystal;
            look.tableRows = 1;
            look.tableStart = 20;
            look.seed = 13;
            paintHall(p, look, cam);
        });

        HallLook pearl;
        pearl.wallTop = rgb(0xB9B6B4);
        pearl.wallBottom = rgb(0x7A7C86);
        pearl.sideWall = rgb(0x8C8E98);
        pearl.trim = rgb(0xE8E4DA);
        pearl.ceiling = rgb(0x34384A);
        pearl.floorFar = rgb(0xC8C4C0);
        pearl.floorNear = rgb(0x3C3E48);
        pearl.table = ivoryTable(rgb(0xFFE2B8));
        pearl.table.cloth = rgb(0xF4F3F0);
        pearl.table.clothShade = rgb(0x9A9CA8);
        pearl.table.chair = rgb(0xD8D8DC);
        pearl.table.sash = rgb(0x9FB4CF);
        pearl.table.flowers = {rgb(0xFFFFFF), rgb(0xDCE6F2), rgb(0xB8C8E0), rgb(0xF2E6F0)};
        pearl.halfWidth = 7;
        pearl.depth = 26;
        pearl.ceiling_ = 6.5;
        pearl.chandelierColumns = 2;
        pearl.tableRows = 4;
        pearl.tableColumns = 3;
        // No stage here, so the rows are not held back from the far wall and its arched panels
        // stay visible.
        pearl.kosha = false;
        pearl.seed = 21;
        scenes.emplace_back(QStringLiteral("pearl-wide"), [pearl](QPainter &p) { paintHall(p, pearl, Camera{}); });
        scenes.emplace_back(QStringLiteral("pearl-tables"), [pearl](QPainter &p) {
            Camera cam;
            cam.cx = DemoPhotos::width * 0.64;
            cam.eye = 1.8;
            HallLook look = pearl;
            look.tableStart = 4.8;
            look.seed = 22;
            paintHall(p, look, cam);
        });

        TerraceLook terrace;
        terrace.cam.horizon = DemoPhotos::height * 0.42;
        terrace.cam.eye = 2.4;
        terrace.sky = {rgb(0x15204A), rgb(0x3F3C78), rgb(0xE0866A), rgb(0xF9C27E)};
        terrace.lawnFar = rgb(0x344C30);
        terrace.lawnNear = rgb(0x16220F);
        terrace.deck = rgb(0x7A6452);
        terrace.table = ivoryTable(warm);
        // The lantern alone would decide the centrepiece; outdoors the tall stands are switched
        // off as well.
        terrace.table.tallCentrepiece = false;
        terrace.table.lantern = true;
        terrace.table.chair = rgb(0xD8CBB4);
        terrace.table.sash = rgb(0x8FA070);
        terrace.table.flowers = {rgb(0xFFFFFF), rgb(0xB9D39A), rgb(0xF2D28A)};
        terrace.seed = 31;
        scenes.emplace_back(QStringLiteral("terrace-dusk"), [terrace](QPainter &p) { paintTerrace(p, terrace); });
        scenes.emplace_back(QStringLiteral("terrace-lounge"), [terrace](QPainter &p) {
            TerraceLook look = terrace;
            look.cam.cx = DemoPhotos::width * 0.62;
            look.cam.eye = 1.7;
            look.cam.horizon = DemoPhotos::height * 0.47;
            look.sky = {rgb(0x0F1838), rgb(0x2D2F66), rgb(0xB5607A), rgb(0xEE9E72)};
            look.seed = 32;
            paintTerrace(p, look);
        });

        // Takes over the size, rows and stage of the crystal hall and changes its colours.
        // Anything altered in `crystal` above this line changes this hall and the coral one too.
        HallLook rose = crystal;
        rose.wallTop = rgb(0xC89A9A);
        rose.wallBottom = rgb(0x7A4A50);
        rose.sideWall = rgb(0x8E5E62);
        rose.trim = rgb(0xF0CFA0);
        rose.ceiling = rgb(0x3E2428);
        rose.floorFar = rgb(0xD8B8B0);
        rose.floorNear = rgb(0x3A2226);
        rose.table = ivoryTable(rgb(0xFFC6A0));
        rose.table.sash = rgb(0xE09AA8);
        rose.table.flowers = {rgb(0xF7C6D0), rgb(0xE8849A), rgb(0xFFFFFF), rgb(0xC0506A)};
        rose.aisle = true;
        rose.aisleColour = rgb(0xF3E6E2);
        rose.seed = 41;
        scenes.emplace_back(QStringLiteral("rose-wide"), [rose](QPainter &p) { paintHall(p, rose, Camera{}); });
        scenes.emplace_back(QStringLiteral("rose-aisle"), [rose](QPainter &p) {
            Camera cam;
            cam.eye = 1.6;
            cam.horizon = DemoPhotos::height * 0.44;
            cam.focal = 980;
            HallLook look = rose;
            look.seed = 42;
            paintHall(p, look, cam);
        });

        HallLook jasmine = pearl;
        // A copy of the pearl hall cut down to a small room. The table is set up anew, so none of
        // the pearl's table colours remain.
        jasmine.wallTop = rgb(0xE2DDCC);
        jasmine.wallBottom = rgb(0x8E8A72);
        jasmine.sideWall = rgb(0xA4A088);
        jasmine.trim = rgb(0xE8DDB0);
        jasmine.ceiling = rgb(0x3A3A2C);
        jasmine.floorFar = rgb(0xCFC6AE);
        jasmine.floorNear = rgb(0x3A3628);
        jasmine.table = ivoryTable(warm);
        jasmine.table.sash = rgb(0x9DB27E);
        jasmine.table.tallCentrepiece = false;
        jasmine.table.flowers = {rgb(0xFFFFFF), rgb(0xF3F0D8), rgb(0xBFD49A), rgb(0xFFF4C2)};
        jasmine.halfWidth = 6;
        jasmine.depth = 20;
        jasmine.ceiling_ = 5;
        jasmine.chandelierColumns = 1;
        jasmine.chandelierRows = 2;
        jasmine.chandelierScale = 0.8;
        // With a depth of 20 and the usual first row, the third row would stand at 15.7 and is
        // dropped for the stage, whose limit is 14.4. The detail scene starts at 4.2 and keeps all
        // three.
        jasmine.tableRows = 3;
        jasmine.tableColumns = 2;
        jasmine.tableSpread = 3.6;
        jasmine.kosha = true;
        jasmine.seed = 51;
        scenes.emplace_back(QStringLiteral("jasmine-wide"), [jasmine](QPainter &p) {
            Camera cam;
            cam.eye = 2.2;
            paintHall(p, jasmine, cam);
        });
        scenes.emplace_back(QStringLiteral("jasmine-detail"), [jasmine](QPainter &p) {
            Camera cam;
            cam.cx = DemoPhotos::width * 0.3;
            cam.eye = 1.5;
            cam.focal = 1100;
            cam.horizon = DemoPhotos::height * 0.42;
            HallLook look = jasmine;
            look.tableStart = 4.2;
            look.seed = 52;
            paintHall(p, look, cam);
        });

        HallLook coral = crystal;
        coral.wallTop = rgb(0xD8B8A0);
        coral.wallBottom = rgb(0x8A5E4C);
        coral.sideWall = rgb(0x9A6E5A);
        coral.trim = rgb(0xF3DCC0);
        coral.ceiling = rgb(0x3C2A2A);
        coral.floorFar = rgb(0xE0B8A0);
        coral.floorNear = rgb(0x3A2420);
        coral.table = ivoryTable(rgb(0xFFC08A));
        coral.table.sash = rgb(0xF08A6A);
        coral.table.flowers = {rgb(0xFF9E80), rgb(0xFFFFFF), rgb(0xF6C9A8), rgb(0xE8705A)};
        coral.kosha = false;
        // The windows take the place of the arched panels on the far wall, so the stage is
        // switched off: its backdrop would stand in front of the view.
        coral.seaWindows = true;
        coral.drapes = false;
        coral.depth = 28;
        coral.seed = 61;
        scenes.emplace_back(QStringLiteral("coral-sea-view"), [coral](QPainter &p) { paintHall(p, coral, Camera{}); });
        scenes.emplace_back(QStringLiteral("coral-wide"), [coral](QPainter &p) {
            Camera cam;
            cam.cx = DemoPhotos::width * 0.62;
            cam.eye = 1.8;
            cam.horizon = DemoPhotos::height * 0.38;
            HallLook look = coral;
            look.tableStart = 5.0;
            look.seed = 62;
            paintHall(p, look, cam);
        });

        SeaLook marina;
        marina.cam.horizon = DemoPhotos::height * 0.44;
        marina.cam.eye = 1.9;
        marina.table = ivoryTable(warm);
        marina.table.tallCentrepiece = false;
        marina.table.lantern = true;
        marina.table.chair = rgb(0xE9E2D8);
        marina.table.sash = rgb(0x6A8FB0);
        marina.table.flowers = {rgb(0xFFFFFF), rgb(0xBFD6EE), rgb(0xF6C9A8)};
        marina.seed = 71;
        scenes.emplace_back(QStringLiteral("marina-sunset"), [marina](QPainter &p) { paintSeaTerrace(p, marina); });
        scenes.emplace_back(QStringLiteral("marina-room"), [marina](QPainter &p) {
            SeaLook look = marina;
            look.cam.cx = DemoPhotos::width * 0.36;
            look.cam.eye = 1.5;
            // The sun moves to the left along with the camera's centre and stays to the left of
            // it, so the light on the deck falls on the left.
            look.sunX = DemoPhotos::width * 0.3;
            look.seed = 72;
            paintSeaTerrace(p, look);
        });

        scenes.emplace_back(QStringLiteral("palace-facade"), [](QPainter &p) { paintPalaceFacade(p, 81); });
        scenes.emplace_back(QStringLiteral("gardens-entrance"), [](QPainter &p) { paintGardensEntrance(p, 91); });
        scenes.emplace_back(QStringLiteral("seaside-sunset"), [](QPainter &p) { paintSeasideExterior(p, 101); });
        return scenes;
    }();
    return table;
}

// The pointer leads into the static table, which is not changed after it is built, so it stays
// valid until the program ends. Null means an unknown scene; if two scenes had the same name, the
// first would win.
const Painter *painterOf(const QString &scene)
{
    for (const auto &[name, painter] : sceneTable()) {
        if (name == scene)
            return &painter;
    }
    return nullptr;
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(86);
    // Smaller files in return for more encoding work, which the cache makes a one-time cost per
    // scene and size. Progressive data lets a viewer show a coarse picture before all of it has
    // arrived.
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

struct Kept {
    // Guards `bytes`; every read and insert must hold it.
    QMutex lock;
    QHash<QString, QByteArray> bytes;
};

Kept &kept()
{
    // A local static is created on first use, so the cache is ready whenever the first picture is
    // asked for, whatever the start-up order of other globals.
    static Kept store;
    return store;
}

} // namespace

namespace DemoPhotos {

QStringList scenes()
{
    // In the order the scenes were added to the table.
    QStringList names;
    for (const auto &[name, painter] : sceneTable())
        names.append(name);
    return names;
}

bool exists(const QString &scene)
{
    return painterOf(scene) != nullptr;
}

QImage draw(const QString &scene)
{
    // An unknown name gives a null image, which `jpeg` takes as its signal to answer with no
    // bytes.
    const Painter *painter = painterOf(scene);
    if (!painter)
        return {};
    // 32 bits per pixel, which `grain` relies on. The fill is needed because a new image holds
    // undefined pixels and a painter need not cover all of them.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before `grain` writes to the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        (*painter)(p);
    }
    // The seed follows from the name, so scenes do not share one grain pattern. It comes after
    // everything else, so it lies over the vignette as well.
    grain(image, quint32(qHash(scene)), 3);
    return image;
}

QByteArray jpeg(const QString &scene, bool thumbnail)
{
    // No scene name in the table contains a "#", so the two sizes cannot collide in the one cache.
    const QString key = thumbnail ? scene + QStringLiteral("#thumbnail") : scene;
    {
        // The lock is held for the lookup alone and released before the slow drawing. Two threads
        // may therefore draw the same scene at the same time; each then stores its result under
        // the same keys, and the later one replaces the other.
        QMutexLocker locker(&kept().lock);
        const auto found = kept().bytes.constFind(key);
        if (found != kept().bytes.constEnd())
            return *found;
    }
    const QImage full = draw(scene);
    // Unknown names are not stored, so requests for made-up scenes do not grow the cache. It holds
    // at most two entries per scene of the table, and nothing is removed from it.
    if (full.isNull())
        return {};
    const QByteArray fullBytes = encodeJpeg(full);
    // Both sizes are made from the one drawing, whichever was asked for, so a later request for
    // the other is answered from the cache. The height is multiplied before it is divided, because
    // dividing whole numbers first would lose the ratio.
    const QByteArray thumbnailBytes =
        encodeJpeg(full.scaled(thumbnailWidth, thumbnailWidth * height / width, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QMutexLocker locker(&kept().lock);
    kept().bytes.insert(scene, fullBytes);
    kept().bytes.insert(scene + QStringLiteral("#thumbnail"), thumbnailBytes);
    return thumbnail ? thumbnailBytes : fullBytes;
}

} // namespace DemoPhotos

} // namespace velmora::demo

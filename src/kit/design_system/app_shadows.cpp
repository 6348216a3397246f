#include "kit/design_system/app_shadows.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/velmora_brand.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace velmora {
namespace {

// ---- the per-brand cache --------------------------------------------------------------------

struct CacheEntry {
    std::weak_ptr<const VelmoraBrand> brand;
    std::shared_ptr<const AppShadowList> shadows;
};

std::unordered_map<const VelmoraBrand *, CacheEntry> &brandCache()
{
    static std::unordered_map<const VelmoraBrand *, CacheEntry> cache;
    return cache;
}

std::shared_ptr<const AppShadowList> buildCardShadows(const VelmoraBrand &brand)
{
    return std::make_shared<const AppShadowList>(AppShadowList{
        {AppColors::withOpacity(AppColors::ink, 0.03), QPointF(0, 1), 2, 0},
        {[&] {
             QColor c = brand.brand;
             c.setAlphaF(0.05f);
             return c;
         }(),
         QPointF(0, 8), 24, -6},
    });
}

// ---- blurring --------------------------------------------------------------------------------

// The toolkit's conversion of a blur radius to a Gaussian sigma.
double sigmaOf(double blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

int padOf(double sigma)
{
    return int(std::ceil(sigma * 3));
}

// One box pass of radius `r` along rows (horizontal) or columns over an 8-bit alpha image. The
// pixels are reached through the image's bits directly: asking the image for a line per pixel
// (which checks for sharing each time) cost several times the pass itself.
void boxPass(QImage &image, int r, bool horizontal)
{
    if (r <= 0)
        return;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    const qsizetype along = horizontal ? 1 : stride; // from one pixel of a line to the next
    const qsizetype across = horizontal ? stride : 1; // from one line to the next
    std::vector<uchar> buffer(static_cast<size_t>(length));
    const int window = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        uchar *const first = bits + line * across;
        for (int i = 0; i < length; ++i)
            buffer[size_t(i)] = first[i * along];
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? buffer[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            first[i * along] = uchar((sum + window / 2) / window);
            const int out = i - r;
            const int in = i + r + 1;
            if (out >= 0)
                sum -= buffer[size_t(out)];
            if (in < length)
                sum += buffer[size_t(in)];
        }
    }
}

// Three box passes each way approximate a Gaussian blur of `sigma`.
void gaussianBlur(QImage &alpha, double sigma)
{
    if (sigma <= 0)
        return;
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
        / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    for (int i = 0; i < passes; ++i) {
        const int size = i < m ? lower : upper;
        const int r = (size - 1) / 2;
        boxPass(alpha, r, true);
        boxPass(alpha, r, false);
    }
}

// A blurred, tinted rounded rectangle `shape` wide and high, with `pad` of blur room on each side.
QPixmap blurredShape(QSizeF shape, double radius, double sigma, const QColor &color)
{
    const int pad = padOf(sigma);
    const QSize size(int(std::ceil(shape.width())) + 2 * pad, int(std::ceil(shape.height())) + 2 * pad);
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const double r = std::min({radius, shape.width() / 2, shape.height() / 2});
        p.drawRoundedRect(QRectF(QPointF(pad, pad), shape), r, r);
    }
    gaussianBlur(alpha, sigma);
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, alpha);
    }
    return QPixmap::fromImage(std::move(tinted));
}

QCache<QString, QPixmap> &pixmapCache()
{
    static QCache<QString, QPixmap> cache(8 * 1024 * 1024); // cost in bytes
    return cache;
}

const QPixmap &cachedShape(const QString &key, QSizeF shape, double radius, double sigma, const QColor &color)
{
    QCache<QString, QPixmap> &cache = pixmapCache();
    if (QPixmap *hit = cache.object(key))
        return *hit;
    auto *pixmap = new QPixmap(blurredShape(shape, radius, sigma, color));
    const qsizetype cost = qsizetype(pixmap->width()) * pixmap->height() * 4;
    cache.insert(key, pixmap, std::max<qsizetype>(1, cost));
    return *cache.object(key);
}

// Where the pieces of a shadow's blurred image go along one axis: `count` pieces, piece i drawn
// from source [src[i], src[i + 1]) to target [to[i], to[i + 1]).
struct Slices {
    int count = 1;
    double to[4] = {};
    double src[4] = {};
};

// Along an axis whose blurred outline runs from `start` to `end`: three pieces when it is long
// enough (the ends as they are in an image `2 * corner + 1` long, the one pixel between them
// stretched: past `corner` from either end a blurred rounded rectangle is the same all along that
// axis), otherwise the whole image at its own length `length`.
Slices slicesAlong(double start, double end, int corner, bool sliced, int length)
{
    if (!sliced)
        return Slices{1, {start, start + length}, {0, double(length)}};
    const double c = corner;
    return Slices{3, {start, start + c, end - c, end}, {0, c, c + 1, 2 * c + 1}};
}

void paintOne(QPainter &painter, const QRectF &rect, double radius, const AppShadow &shadow, bool opaqueShape)
{
    if (shadow.color.alpha() == 0)
        return;
    const QRectF shape = rect.translated(shadow.offset).adjusted(-shadow.spread, -shadow.spread,
                                                                  shadow.spread, shadow.spread);
    if (shape.width() <= 0 || shape.height() <= 0)
        return;
    const double r = std::max(0.0, std::min({radius + shadow.spread, shape.width() / 2, shape.height() / 2}));
    const double sigma = sigmaOf(shadow.blurRadius);
    const int pad = padOf(sigma);
    const int corner = int(std::ceil(r)) + 2 * pad;

    // One blurred image per colour, radius, blur and length of each axis too short to slice: a
    // card as wide as a page but low (a row, a banner) keeps one image of its height however wide
    // it is made, instead of a blur of its whole size for every width (some ten milliseconds each).
    const bool sliceX = shape.width() + 2 * pad >= 2 * corner + 1;
    const bool sliceY = shape.height() + 2 * pad >= 2 * corner + 1;
    const double side = 2.0 * (corner - pad) + 1; // the shape whose blurred image is 2 * corner + 1
    const QSizeF blurred(sliceX ? side : shape.width(), sliceY ? side : shape.height());
    const QString key = QStringLiteral("%1:%2:%3:%4:%5")
                            .arg(QString::number(shadow.color.rgba(), 16))
                            .arg(r)
                            .arg(sigma)
                            .arg(sliceX ? -1.0 : shape.width())
                            .arg(sliceY ? -1.0 : shape.height());
    const QPixmap &pix = cachedShape(key, blurred, r, sigma, shadow.color);
    const QRectF outer = shape.adjusted(-pad, -pad, pad, pad);
    const Slices columns = slicesAlong(outer.left(), outer.right(), corner, sliceX, pix.width());
    const Slices rows = slicesAlong(outer.top(), outer.bottom(), corner, sliceY, pix.height());
    // On whole pixels the ends are drawn at their own size and the middles stretch a slice one
    // pixel across, which needs no smoothing: plain copies, far cheaper than smooth scaling (the
    // shadows of every card on screen are drawn on every frame of a scroll).
    const auto whole = [](double v) { return v == std::floor(v); };
    const bool aligned = whole(columns.to[0]) && whole(columns.to[columns.count]) && whole(rows.to[0])
        && whole(rows.to[rows.count]);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !aligned);
    // The middle lies wholly under the shape (at least `corner` inside the blurred outline, more
    // than the corner radius): an opaque shape painted over it hides it.
    const QRectF hidden = rect.adjusted(radius, radius, -radius, -radius);
    for (int row = 0; row < rows.count; ++row) {
        for (int col = 0; col < columns.count; ++col) {
            const QRectF target(QPointF(columns.to[col], rows.to[row]), QPointF(columns.to[col + 1], rows.to[row + 1]));
            const QRectF source(QPointF(columns.src[col], rows.src[row]),
                                QPointF(columns.src[col + 1], rows.src[row + 1]));
            if (target.width() <= 0 || target.height() <= 0)
                continue;
            if (opaqueShape && hidden.contains(target))
                continue;
            painter.drawPixmap(target, pix, source);
        }
    }
}

} // namespace

std::shared_ptr<const AppShadowList> AppShadows::cardOf(const std::shared_ptr<const VelmoraBrand> &brand)
{
    const std::shared_ptr<const VelmoraBrand> key = brand ? brand : VelmoraBrand::defaultsShared();
    auto &cache = brandCache();
    auto it = cache.find(key.get());
    if (it != cache.end() && !it->second.brand.expired() && it->second.brand.lock() == key)
        return it->second.shadows;
    // Entries of brands that are gone leave with the next new one.
    for (auto i = cache.begin(); i != cache.end();)
        i = i->second.brand.expired() ? cache.erase(i) : std::next(i);
    auto shadows = buildCardShadows(*key);
    cache[key.get()] = CacheEntry{key, shadows};
    return shadows;
}

std::shared_ptr<const AppShadowList> AppShadows::cardOf(const QWidget *)
{
    return cardOf(AppTheme::current().brand);
}

QMarginsF AppShadows::extent(const AppShadowList &shadows)
{
    QMarginsF m;
    for (const AppShadow &s : shadows) {
        const double reach = padOf(sigmaOf(s.blurRadius)) + s.spread;
        m.setLeft(std::max(m.left(), reach - s.offset.x()));
        m.setRight(std::max(m.right(), reach + s.offset.x()));
        m.setTop(std::max(m.top(), reach - s.offset.y()));
        m.setBottom(std::max(m.bottom(), reach + s.offset.y()));
    }
    return m;
}

QMargins AppShadows::pixelExtent(const AppShadowList &shadows)
{
    const QMarginsF m = extent(shadows);
    return {int(std::ceil(m.left())), int(std::ceil(m.top())), int(std::ceil(m.right())), int(std::ceil(m.bottom()))};
}

void AppShadows::paint(QPainter &painter, const QRectF &rect, double radius, const AppShadowList &shadows,
                       bool opaqueShape)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const AppShadow &s : shadows)
        paintOne(painter, rect, radius, s, opaqueShape);
    painter.restore();
}

} // namespace velmora

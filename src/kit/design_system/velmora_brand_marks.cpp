#include "kit/design_system/velmora_brand_marks.h"

#include "assets/assets.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/velmora_brand.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <optional>

namespace velmora {

namespace {
const QString watermarkAsset = QStringLiteral("brand/velmora_events_s.png");

QImage decodeBrandImage(const QString &asset)
{
    // Read with the handler its suffix names and nothing else: left to detect the format, Qt would
    // first load every image format plugin (one of them with Qt SVG) and ask each about the bytes.
    QByteArray bytes = assets::read(asset);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, QFileInfo(asset).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        qWarning("Could not read the brand image %s", qPrintable(asset));
    return image;
}

// One decode per asset, shared by everyone who asks: a view that needs an image still being decoded
// on a worker waits for that decode instead of starting a second one.
QMutex imagesLock;
QHash<QString, QFuture<QImage>> &decodedImages()
{
    static QHash<QString, QFuture<QImage>> images;
    return images;
}

QFuture<QImage> brandImageFuture(const QString &asset)
{
    QMutexLocker lock(&imagesLock);
    const auto found = decodedImages().constFind(asset);
    if (found != decodedImages().constEnd())
        return *found;
    QFuture<QImage> decoding = QtConcurrent::run(&decodeBrandImage, asset);
    decodedImages().insert(asset, decoding);
    return decoding;
}

QSize deviceSize(QSize size, qreal ratio)
{
    return {std::max(1, int(std::ceil(size.width() * ratio))), std::max(1, int(std::ceil(size.height() * ratio)))};
}

QString brandKey(const QString &asset, QSize device, const QColor &tint)
{
    return QStringLiteral("velmora-brand:%1:%2x%3:%4")
        .arg(asset)
        .arg(device.width())
        .arg(device.height())
        .arg(tint.isValid() ? tint.rgba() : 0u);
}

// Smaller renditions of the large brand images, rendered from the same drawing: a mark drawn no
// wider than `width` device pixels decodes the smaller one (every logo on screen up to twice its
// size: the logo the first screen shows decodes in a quarter of the time).
struct Rendition {
    QLatin1String asset;
    QLatin1String smaller;
    int width;
};
constexpr Rendition renditions[] = {
    {QLatin1String("brand/velmora_events_logo.png"), QLatin1String("brand/velmora_events_logo_640.png"), 640},
};

QString renditionFor(const QString &asset, int deviceWidth)
{
    for (const Rendition &rendition : renditions) {
        if (asset == rendition.asset && deviceWidth <= rendition.width)
            return rendition.smaller;
    }
    return asset;
}

// `asset` scaled to fit `device` pixels, tinted when asked; null when the asset cannot be read.
QImage scaledBrandImage(const QString &asset, QSize device, const QColor &tint)
{
    QImage image = velmoraBrandImage(renditionFor(asset, device.width()));
    if (image.isNull())
        return {};
    image = image.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (tint.isValid())
        image = tintedImage(image, tint);
    return image;
}

// Scaled images a mark started on a worker when it was made, by brandKey (under imagesLock).
QHash<QString, QFuture<QImage>> &preparedImages()
{
    static QHash<QString, QFuture<QImage>> images;
    return images;
}

// Starts making, on a worker, the image brandPixmap will need for these arguments.
void prepareBrandPixmap(const QString &asset, QSize size, qreal ratio, const QColor &tint)
{
    const QSize device = deviceSize(size, ratio);
    const QString key = brandKey(asset, device, tint);
    QMutexLocker lock(&imagesLock);
    if (!preparedImages().contains(key))
        preparedImages().insert(key, QtConcurrent::run(&scaledBrandImage, asset, device, tint));
}

// The image drawn `size` logical pixels large for the view's pixel ratio, tinted when asked.
QPixmap brandPixmap(const QString &asset, QSize size, qreal ratio, const QColor &tint)
{
    const QSize device = deviceSize(size, ratio);
    const QString key = brandKey(asset, device, tint);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    std::optional<QFuture<QImage>> prepared;
    {
        QMutexLocker lock(&imagesLock);
        const auto found = preparedImages().constFind(key);
        if (found != preparedImages().constEnd())
            prepared = *found;
    }
    QImage image = prepared ? prepared->result() : scaledBrandImage(asset, device, tint);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
} // namespace

QImage velmoraBrandImage(const QString &asset)
{
    // A decode not yet started on a worker runs here instead (Qt takes it back from the pool).
    return brandImageFuture(asset).result();
}

QImage tintedImage(const QImage &image, const QColor &color)
{
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), color);
    return tinted;
}

// ---- VelmoraEventsLogo -----------------------------------------------------------------------

VelmoraEventsLogo::VelmoraEventsLogo(std::optional<double> height, std::optional<double> width, bool onDark, QWidget *parent)
    : QWidget(parent), m_height(height), m_width(width), m_onDark(onDark)
{
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Velmora Events"));
    // The logo at the size asked for is scaled on a worker now, so its first paint only shows it
    // (shown smaller, or under another brand, it is scaled when painted).
    prepareBrandPixmap(VelmoraBrand::defaults().logoAsset, QSizeF(logoWidth(), logoHeight()).toSize(),
                       devicePixelRatioF(), onDark ? QColor(Qt::white) : QColor());
}

double VelmoraEventsLogo::logoHeight() const
{
    if (m_width)
        return *m_width / aspectRatio;
    return m_height.value_or(40);
}

QCoro::Task<void> VelmoraEventsLogo::precache()
{
    // The first screen (the splash) draws the logo, from its smaller rendition. The watermark
    // decodes when a page that shows it is made: decoding it now, beside the logo or the first
    // frame, slows both down (the threads fault in fresh memory under one lock).
    QFuture<QImage> logo = brandImageFuture(renditionFor(VelmoraBrand::defaults().logoAsset, 0));
    try {
        co_await logo;
    } catch (...) {
        // The logo is then drawn as nothing; start-up goes on.
    }
}

QImage VelmoraEventsLogo::image()
{
    return velmoraBrandImage(VelmoraBrand::defaults().logoAsset);
}

QSize VelmoraEventsLogo::sizeHint() const
{
    return {int(std::ceil(logoWidth())), int(std::ceil(logoHeight()))};
}

int VelmoraEventsLogo::heightForWidth(int width) const
{
    return int(std::ceil(std::min(logoHeight(), width / aspectRatio)));
}

void VelmoraEventsLogo::paintEvent(QPaintEvent *)
{
    // Fitted inside the box: never larger than asked, smaller when the space is.
    QSizeF size(logoWidth(), logoHeight());
    size = size.boundedTo(QSizeF(this->size())).expandedTo(QSizeF(0, 0));
    const QSizeF fitted = QSizeF(logoWidth(), logoHeight()).scaled(size, Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return;
    const QPixmap pixmap = brandPixmap(VelmoraBrand::of(this).logoAsset, fitted.toSize(), devicePixelRatioF(),
                                       m_onDark ? QColor(Qt::white) : QColor());
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

// ---- VelmoraEventsMark -----------------------------------------------------------------------

VelmoraEventsMark::VelmoraEventsMark(int size, const QString &label, QWidget *parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName(label);
}

void VelmoraEventsMark::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = brandPixmap(VelmoraBrand::of(this).iconAsset, QSize(m_size, m_size), devicePixelRatioF(), QColor());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, m_size, m_size), AppRadii::mark, AppRadii::mark);
    p.setClipPath(clip);
    p.drawPixmap(QRectF(0, 0, m_size, m_size), pixmap, QRectF(pixmap.rect()));
}

// ---- VelmoraEventsWatermark ------------------------------------------------------------------

VelmoraEventsWatermark::VelmoraEventsWatermark(int size, QColor color, QWidget *parent)
    : QWidget(parent), m_size(size), m_color(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Decoded on a worker while the page around it is laid out; its first paint waits for the rest.
    brandImageFuture(watermarkAsset);
}

void VelmoraEventsWatermark::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = brandPixmap(watermarkAsset, QSize(m_size, m_size), devicePixelRatioF(), m_color);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF(0, 0, m_size, m_size), pixmap, QRectF(pixmap.rect()));
}

} // namespace velmora

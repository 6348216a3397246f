#include "kit/design_system/app_image.h"

#include "platform/async/fire_and_forget.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/media/image_source.h"
#include "kit/media/image_sources.h"

#include <QCache>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace velmora {

namespace {
constexpr int fadeMs = 220;
constexpr int placeholderIconSize = 32;
} // namespace

// ---- AppImageLoader --------------------------------------------------------------------------

AppImageLoader::AppImageLoader(QWidget *view) : QObject(view), m_view(view) {}

void AppImageLoader::followScope()
{
    ImageSources *scope = ImageSources::scopeOf(m_view);
    if (scope == m_scope)
        return;
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (m_scope) {
        // Another resolver or other variants: load again through them.
        connect(m_scope, &ImageSources::changed, this, [this] {
            m_address.clear();
            m_decodeWidth = -1;
            request(m_requested, m_target, m_sized);
        });
    }
}

void AppImageLoader::request(const QString &address, double targetSize, bool sized)
{
    m_requested = address;
    m_target = targetSize;
    m_sized = sized;
    followScope();
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    const double ratio = m_view->devicePixelRatioF();
    const int decodeWidth = AppImage::decodeWidthFor(targetSize, ratio);
    const QString loaded = sized ? ImageSources::variantsOf(m_view).sized(trimmed, targetSize * ratio) : trimmed;
    if (loaded == m_address && decodeWidth == m_decodeWidth && m_state != State::none)
        return;
    m_address = loaded;
    m_decodeWidth = decodeWidth;
    const auto token = m_requests.next();
    const QUrl url(loaded, QUrl::StrictMode);
    if (!isLoadableImageAddress(url)) {
        // Only web addresses are loaded: a file:, data: or any other address is refused.
        set(State::failed, QImage(), false);
        return;
    }
    if (m_scope) {
        if (std::optional<QImage> kept = m_scope->loaded(url, decodeWidth)) {
            set(State::ready, std::move(*kept), true);
            return;
        }
    }
    const std::shared_ptr<ImageSource> source = ImageSources::of(m_view)->resolve(url);
    if (std::optional<QImage> ready = source->ready(decodeWidth)) {
        set(State::ready, std::move(*ready), true);
        return;
    }
    // A view that already shows this image at another width keeps it until the new one comes.
    if (m_state != State::ready)
        set(State::loading, QImage(), false);
    fireAndForget(load(source, decodeWidth, token), QStringLiteral("showing an image"));
}

QCoro::Task<void> AppImageLoader::load(std::shared_ptr<ImageSource> source, int decodeWidth, Generation::Token token)
{
    // Through the scope, which shares the load with the other views asking for the same image.
    std::optional<QImage> image;
    if (m_scope)
        image = co_await m_scope->load(source, decodeWidth);
    else
        image = co_await source->load(decodeWidth);
    if (!token)
        co_return; // the view went away, or asked for another image meanwhile
    if (image && !image->isNull())
        set(State::ready, std::move(*image), false);
    else
        set(State::failed, QImage(), false);
}

void AppImageLoader::clear()
{
    m_requests.next();
    m_address.clear();
    m_decodeWidth = -1;
    set(State::none, QImage(), false);
}

void AppImageLoader::set(State state, QImage image, bool atOnce)
{
    m_state = state;
    m_image = std::move(image);
    m_atOnce = atOnce;
    Q_EMIT changed();
}

// ---- AppImage --------------------------------------------------------------------------------

AppImage::AppImage(const QString &url, QWidget *parent)
    : QWidget(parent), m_url(url), m_loader(new AppImageLoader(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_loader, &AppImageLoader::changed, this, &AppImage::loaderChanged);
    m_fade.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
}

void AppImage::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    requestNow();
}

void AppImage::setFit(AppImageFit fit)
{
    m_fit = fit;
    update();
}

void AppImage::setBorderRadius(double radius)
{
    m_radius = std::max(0.0, radius);
    update();
}

void AppImage::setPlaceholderIcon(const AppIcon &icon)
{
    m_placeholderIcon = icon;
    update();
}

void AppImage::setSemanticLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
}

void AppImage::setSized(bool sized)
{
    if (sized == m_sized)
        return;
    m_sized = sized;
    requestNow();
}

void AppImage::setAspectRatio(double ratio)
{
    m_aspect = ratio > 0 ? ratio : 0;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_aspect > 0);
    setSizePolicy(policy);
    updateGeometry();
}

bool AppImage::showsPlaceholder() const
{
    return m_loader->state() != AppImageLoader::State::ready || m_opacity < 1;
}

AppIcon AppImage::shownPlaceholderIcon() const
{
    return m_loader->state() == AppImageLoader::State::failed ? AppIcon::brokenImage() : m_placeholderIcon;
}

double AppImage::targetSizeOf(QSizeF box)
{
    const double w = box.width() > 0 ? box.width() : 0;
    const double h = box.height() > 0 ? box.height() : 0;
    return std::max(w, h);
}

int AppImage::decodeWidthFor(double targetSize, double devicePixelRatio)
{
    if (!(targetSize > 0))
        return 0;
    return imageDecodeBucket(targetSize * (devicePixelRatio > 0 ? devicePixelRatio : 1));
}

QSize AppImage::sizeHint() const
{
    if (m_aspect > 0)
        return {240, int(std::lround(240 / m_aspect))};
    return {120, 120};
}

int AppImage::heightForWidth(int width) const
{
    return m_aspect > 0 ? int(std::lround(width / m_aspect)) : QWidget::heightForWidth(width);
}

void AppImage::requestNow()
{
    m_requestQueued = false;
    if (m_url.trimmed().isEmpty()) {
        m_loader->clear();
        return;
    }
    // The box is known once the view is laid out and shown; an image outside every scrolling
    // view around it (a card further down a grid) is asked for when it is first painted.
    if (!isVisible())
        return;
    if (visibleRegion().isEmpty()) {
        m_awaitingView = true;
        return;
    }
    m_awaitingView = false;
    m_loader->request(m_url, targetSizeOf(size()), m_sized);
}

void AppImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Several resizes in a row (a window being dragged) ask once.
    if (!m_requestQueued && !m_url.isEmpty()) {
        m_requestQueued = true;
        QTimer::singleShot(0, this, [this] {
            if (m_requestQueued)
                requestNow();
        });
    }
}

void AppImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestNow();
}

void AppImage::loaderChanged()
{
    m_fade.stop();
    if (m_loader->state() == AppImageLoader::State::ready) {
        const int duration = AppMotion::duration(fadeMs);
        // An image that was in memory, or one that replaces another of the same view, shows at once.
        if (m_loader->arrivedAtOnce() || duration == 0 || m_opacity >= 1) {
            m_opacity = 1;
        } else {
            m_fade.setStartValue(m_opacity);
            m_fade.setEndValue(1.0);
            m_fade.setDuration(duration);
            m_fade.start();
        }
    } else {
        m_opacity = 0;
    }
    update();
}

void AppImage::paintPlaceholder(QPainter &painter, const QRectF &rect, const AppIcon &icon, const QWidget *context)
{
    const VelmoraBrand &brand = VelmoraBrand::of(context);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, brand.brandSoft);
    gradient.setColorAt(1, AppColors::color(AppColors::fill));
    painter.fillRect(rect, gradient);
    icon.paint(painter, rect, placeholderIconSize, brand.brandMuted, context);
}

void AppImage::paintImage(QPainter &painter, const QRectF &rect, const QImage &image, AppImageFit fit)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const QRectF target = placement(rect, image, fit);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}

QRectF AppImage::placement(const QRectF &rect, const QImage &image, AppImageFit fit)
{
    const QSizeF own = QSizeF(image.size()) / image.devicePixelRatio();
    const QSizeF shown = own.scaled(rect.size(), fit == AppImageFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return {rect.center().x() - shown.width() / 2, rect.center().y() - shown.height() / 2, shown.width(), shown.height()};
}

QImage AppImage::scaledForScreen(const QImage &image, QSize pixels, qreal ratio)
{
    // Views showing one image at one size (a grid of cards with the same photo) share one copy.
    static QCache<QString, QImage> shared(32 * 1024); // cost in KiB
    const QString key =
        QStringLiteral("%1:%2x%3@%4").arg(image.cacheKey()).arg(pixels.width()).arg(pixels.height()).arg(ratio);
    if (const QImage *hit = shared.object(key))
        return *hit;
    QImage scaled = image.size() == pixels ? image : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // In the format the screen blends without converting it on every paint.
    if (scaled.hasAlphaChannel() && scaled.format() != QImage::Format_ARGB32_Premultiplied)
        scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (!scaled.hasAlphaChannel() && scaled.format() != QImage::Format_RGB32)
        scaled.convertTo(QImage::Format_RGB32);
    // Set before it is shared: setting it on a shared copy would copy the pixels.
    scaled.setDevicePixelRatio(ratio);
    shared.insert(key, new QImage(scaled), int(std::max<qsizetype>(1, scaled.sizeInBytes() / 1024)));
    return scaled;
}

void AppImage::paintScaled(QPainter &painter, const QRectF &rect)
{
    const QImage &image = m_loader->image();
    if (image.isNull() || rect.isEmpty())
        return;
    // Scaled once per image and size shown, then drawn as it is: a smooth scale of the whole
    // image on every paint cost more than a frame while a grid of photo cards scrolled.
    const QRectF target = placement(rect, image, m_fit);
    const qreal ratio = devicePixelRatioF();
    // Whole device pixels covering the place, so no edge of the box is left unpainted.
    const QPoint first(int(std::floor(target.left() * ratio)), int(std::floor(target.top() * ratio)));
    const QSize pixels(int(std::ceil(target.right() * ratio)) - first.x(), int(std::ceil(target.bottom() * ratio)) - first.y());
    if (pixels.isEmpty())
        return;
    if (m_scaledFrom != image.cacheKey() || m_scaled.size() != pixels) {
        m_scaled = scaledForScreen(image, pixels, ratio);
        m_scaledFrom = image.cacheKey();
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawImage(QPointF(first) / ratio, m_scaled);
    painter.restore();
}

void AppImage::paintEvent(QPaintEvent *)
{
    if (m_awaitingView && !m_requestQueued) {
        m_requestQueued = true;
        QTimer::singleShot(0, this, [this] {
            if (m_requestQueued)
                requestNow();
        });
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (showsPlaceholder())
        paintPlaceholder(p, box, shownPlaceholderIcon(), this);
    if (m_loader->state() == AppImageLoader::State::ready && m_opacity > 0) {
        p.setOpacity(m_opacity);
        paintScaled(p, box);
    }
}

} // namespace velmora

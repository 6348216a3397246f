/*
 * Builds a photo viewer from nested widgets and opens it as a full-window overlay. The content of
 * a page sits in a zoom page, the zoom pages stand side by side in the pager, and the viewer lays
 * its buttons and position text over the pager. Mouse and wheel input reaches the zoom page first;
 * what it ignores, Qt passes on to the pager, which may turn the page. The pager's index and pixel
 * offset decide where the pages stand, and its currentChanged signal makes the viewer refresh its
 * text and buttons. The entry points differ in their pages: images in memory, or AppImage widgets
 * that load addresses.
 */
#include "kit/design_system/app_image_viewer.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace velmora {

namespace {
constexpr int slideMs = 250;
constexpr int edge = 12;

// The close button of the viewer: a tonal filled icon button (the secondary container colours).
class TonalIconButton final : public AppIconButton {
public:
    // Also used for the previous and next buttons. The icon colour is read once, here, while the
    // circle's colour is read again at each paint.
    TonalIconButton(const AppIcon &icon, const QString &tooltip) : AppIconButton(icon, tooltip, 24)
    {
        setIconColor(AppColors::color(AppColors::onSecondaryContainer));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints the icon: a widget
            // may have just one active painter at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::color(AppColors::secondaryContainer));
            // The shorter side gives the diameter, so the shape stays round: in a 48 by 40 button
            // the circle is 40 across and starts at x = 4.
            const double d = std::min(width(), height());
            p.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
        }
        AppIconButton::paintEvent(event);
    }
};

// An image already in memory, fitted inside its box; a null image shows the broken image
// placeholder. Carries its label for assistive technology.
class ViewerImage final : public QWidget {
public:
    ViewerImage(QImage image, const QString &label) : m_image(std::move(image))
    {
        setAccessibleName(label);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_image.isNull()) {
            // A margin of 30% on each side leaves the middle 40%: in a page 500 wide the
            // placeholder is 200 wide, from x = 150.
            const QRectF box = QRectF(rect()).adjusted(width() * 0.3, height() * 0.3, -width() * 0.3, -height() * 0.3);
            AppImage::paintPlaceholder(p, box, AppIcon::brokenImage(), this);
            return;
        }
        AppImage::paintImage(p, QRectF(rect()), m_image, AppImageFit::contain);
    }

private:
    QImage m_image;
};
} // namespace

// ---- AppPhotoPager ---------------------------------------------------------------------------

AppPhotoPager::AppPhotoPager(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    // A slide moves nothing but m_offset, from its present value to 0; place() turns that into
    // page positions, just as it does during a drag.
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toDouble();
        place();
    });
}

// The pager becomes the page's parent and so its owner. Until the pager has a width, place() keeps
// the pages hidden; the first resize shows the current one.
void AppPhotoPager::addPage(QWidget *page)
{
    page->setParent(this);
    m_pages.append(page);
    place();
}

// Changes the index first and then slides the leftover offset to 0. With a width of 400 and a drag
// of 120 on page 0, turning to page 1 makes the offset 120 - 400 = -280; page 1 stood at x = 280
// before and still does, and slides in from there. The current index slides back to its place
// without a signal.
void AppPhotoPager::setCurrentIndex(int index, bool animate)
{
    if (m_pages.isEmpty())
        return;
    index = std::clamp(index, 0, int(m_pages.size()) - 1);
    const int from = m_current;
    // Keep the page where it is on screen: the offset moves by the pages passed.
    m_offset -= (index - from) * double(width());
    m_current = index;
    m_slide.stop();
    const int duration = animate ? AppMotion::duration(slideMs) : 0;
    // Half a pixel or less isn't worth a slide. In that case, with a duration of 0 or while the
    // pager is hidden, the page takes its place at once.
    if (duration > 0 && std::abs(m_offset) > 0.5 && isVisible()) {
        m_slide.setStartValue(m_offset);
        m_slide.setEndValue(0.0);
        m_slide.setDuration(duration);
        m_slide.start();
    } else {
        m_offset = 0;
    }
    // The pages are placed before the signal goes out, so a listener finds the new index and
    // layout already in force.
    place();
    if (index != from)
        Q_EMIT currentChanged(index);
}

// The one place where index and offset become geometry. With a width of 400, page 0 current and an
// offset of 120, page 0 stands at -120, page 1 at 280, and page 2 at 680, which is out of view and
// hidden. At rest the neighbours stand exactly one width away and are hidden too.
void AppPhotoPager::place()
{
    const int w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_pages.size(); ++i) {
        // Pages follow the reading order: the next page lies to the right, or to the left in Arabic.
        const double along = (i - m_current) * double(w) - m_offset;
        const double x = rtl ? -along : along;
        QWidget *page = m_pages[i];
        page->setGeometry(int(std::lround(x)), 0, w, height());
        // Only pages that can be seen are shown, so only they load their photos.
        page->setVisible(std::abs(x) < w);
    }
}

void AppPhotoPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AppPhotoPager::keyPressEvent(QKeyEvent *event)
{
    // The arrows follow the screen, so they swap in right-to-left; the Page keys, Home and End
    // follow the page order. Steps past either end are clamped by setCurrentIndex().
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Right: setCurrentIndex(m_current + (rtl ? -1 : 1)); return;
    case Qt::Key_Left: setCurrentIndex(m_current + (rtl ? 1 : -1)); return;
    case Qt::Key_PageDown: setCurrentIndex(m_current + 1); return;
    case Qt::Key_PageUp: setCurrentIndex(m_current - 1); return;
    case Qt::Key_Home: setCurrentIndex(0); return;
    case Qt::Key_End: setCurrentIndex(int(m_pages.size()) - 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

void AppPhotoPager::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Pressing during a slide catches the pages where they are; the drag goes on from the current
    // offset.
    m_slide.stop();
    m_dragging = true;
    // The anchor includes the present offset, with its sign turned in right-to-left, so the first
    // move doesn't make the pages jump. Pressing at 300 with offset 0 and moving to 180 gives 120,
    // towards the next page in left-to-right.
    m_dragFrom = event->position().x() + (layoutDirection() == Qt::RightToLeft ? -m_offset : m_offset);
    setFocus(Qt::MouseFocusReason);
}

void AppPhotoPager::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const double moved = m_dragFrom - event->position().x();
    m_offset = layoutDirection() == Qt::RightToLeft ? -moved : moved;
    // No pulling past the first or the last page.
    if ((m_current == 0 && m_offset < 0) || (m_current == m_pages.size() - 1 && m_offset > 0))
        m_offset /= 3;
    place();
}

void AppPhotoPager::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    // A fifth of the width turns the page: 80 pixels at a width of 400. Less than that slides
    // back.
    const double threshold = width() * 0.2;
    int target = m_current;
    if (m_offset > threshold)
        target = m_current + 1;
    else if (m_offset < -threshold)
        target = m_current - 1;
    // A long pull past the first page gives -1 here and is brought back to 0, so it ends as a
    // slide back. The inner max keeps the clamp range valid when there are no pages.
    target = std::clamp(target, 0, std::max(0, int(m_pages.size()) - 1));
    if (target != m_current) {
        setCurrentIndex(target);
    } else {
        m_slide.stop();
        m_slide.setStartValue(m_offset);
        m_slide.setEndValue(0.0);
        // Kept above 0 even when AppMotion::duration() gives 0; the offset then still gets back to
        // 0 through the animation.
        m_slide.setDuration(std::max(1, AppMotion::duration(slideMs)));
        m_slide.start();
    }
}

void AppPhotoPager::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Wheel events are passed over while a slide runs, so one long sideways swipe doesn't turn a
    // page for every event it sends.
    if (std::abs(delta.x()) > std::abs(delta.y()) && std::abs(delta.x()) >= 60 && !m_slide.state()) {
        // A negative x turns forward in left-to-right and back in right-to-left.
        const bool forward = (delta.x() < 0) != (layoutDirection() == Qt::RightToLeft);
        setCurrentIndex(m_current + (forward ? 1 : -1));
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// ---- AppZoomPage -----------------------------------------------------------------------------

AppZoomPage::AppZoomPage(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    content->setParent(this);
    // The content lets the mouse through, so presses and wheel turns arrive at this page, which
    // decides between zooming, panning and leaving them to the pager.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppZoomPage::setScale(double scale, QPointF around)
{
    const double next = std::clamp(scale, minimumScale, maximumScale);
    if (next == m_scale)
        return;
    // The point under the pointer stays under it.
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The pointer's place in unscaled content, measured from the centre. In a page 400 wide, with
    // the pointer at x = 300 and no pan, it is 100; going from scale 1 to 2 sets the pan to 100 -
    // 200 = -100, which keeps that point at 300. place() may still clamp the pan, and then the
    // point shifts.
    const QPointF contentPoint = (around - centre - m_pan) / m_scale;
    m_scale = next;
    m_pan = around - centre - contentPoint * m_scale;
    place();
}

void AppZoomPage::reset()
{
    m_scale = 1;
    m_pan = {};
    place();
}

void AppZoomPage::place()
{
    const QSizeF size = QSizeF(this->size()) * m_scale;
    // A page no larger than the view stays centred; a larger one pans only as far as its edges.
    const double maxX = std::max(0.0, (size.width() - width()) / 2);
    // At scale 2 a page 400 high may pan 200 either way; at scale 1 or below the limit is 0, which
    // centres the content.
    const double maxY = std::max(0.0, (size.height() - height()) / 2);
    m_pan.setX(std::clamp(m_pan.x(), -maxX, maxX));
    m_pan.setY(std::clamp(m_pan.y(), -maxY, maxY));
    const QPointF topLeft(width() / 2.0 - size.width() / 2 + m_pan.x(), height() / 2.0 - size.height() / 2 + m_pan.y());
    // Zooming resizes the content widget itself, so the content paints at the new size instead of
    // being stretched.
    m_content->setGeometry(QRectF(topLeft, size).toRect());
}

void AppZoomPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AppZoomPage::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.y()) <= std::abs(delta.x()))
        return QWidget::wheelEvent(event); // sideways: the pager turns the page
    // The zoom multiplies, so equal turns up and down cancel out within the limits. A delta of 120
    // gives a factor of about 1.2.
    setScale(m_scale * std::pow(1.0015, delta.y()), event->position());
    event->accept();
}

void AppZoomPage::mousePressEvent(QMouseEvent *event)
{
    // The small margin above 1 keeps a scale that is 1 but for rounding from counting as zoomed.
    if (m_scale > 1.0001 && event->button() == Qt::LeftButton) {
        m_panning = true;
        // Stores the pointer position less the pan, so a move gets the new pan by one subtraction
        // and the content follows from where it was.
        m_panFrom = event->position() - m_pan;
        event->accept();
        return;
    }
    event->ignore(); // the pager takes the drag
}

void AppZoomPage::mouseMoveEvent(QMouseEvent *event)
{
    // Moves and releases are ignored as the press was, so the pager sees the whole drag and not
    // just its start.
    if (!m_panning)
        return event->ignore();
    m_pan = event->position() - m_panFrom;
    place();
}

void AppZoomPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_panning)
        return event->ignore();
    m_panning = false;
}

void AppZoomPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Any scale other than 1 goes back to 1, also one below it; from 1 the page zooms to 2 around
    // the pointer.
    if (m_scale != 1)
        reset();
    else
        setScale(2, event->position());
}

bool AppZoomPage::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change since the last event: 0.1 at scale 1.5 gives 1.65.
            setScale(m_scale * (1 + gesture->value()), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

// ---- AppPhotoViewer --------------------------------------------------------------------------

AppPhotoViewer::AppPhotoViewer(const QString &closeTooltip, const QList<QWidget *> &pages, int initialIndex,
                               QWidget *parent)
    : QWidget(parent), m_pager(new AppPhotoPager(this)), m_close(new TonalIconButton(AppIcon::close(), closeTooltip)),
      m_position(new AppText(QString(), AppTextStyle::labelLarge)),
      m_previous(new TonalIconButton(AppIcon::chevronLeft(), QString())),
      m_next(new TonalIconButton(AppIcon::chevronRight(), QString()))
{
    setAutoFillBackground(false);
    // Ownership passes down: the zoom page becomes the parent of the given widget, and the pager
    // the parent of the zoom page.
    for (QWidget *page : pages)
        m_pager->addPage(new AppZoomPage(page));
    m_close->setParent(this);
    m_position->setParent(this);
    m_position->setMaxLines(1);
    m_position->setColor(AppColors::color(AppColors::white));
    m_position->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_close, &AppIconButton::clicked, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
    });
    // Previous at the start side, next at the end side; the chevrons mirror in right-to-left.
    for (AppIconButton *turn : {m_previous, m_next})
        turn->setParent(this);
    connect(m_previous, &AppIconButton::clicked, this,
            [this] { m_pager->setCurrentIndex(m_pager->currentIndex() - 1); });
    connect(m_next, &AppIconButton::clicked, this, [this] { m_pager->setCurrentIndex(m_pager->currentIndex() + 1); });
    connect(m_pager, &AppPhotoPager::currentChanged, this, &AppPhotoViewer::refreshPosition);
    m_pager->setCurrentIndex(initialIndex, false);
    // Needed besides the signal: starting at page 0 changes no index, so currentChanged isn't
    // sent.
    refreshPosition();
    m_pager->setFocus();
}

QString AppPhotoViewer::positionText() const
{
    const AppFormatters &formatters = AppFormatters::of(this);
    return formatters.integer(m_pager->currentIndex() + 1) + QStringLiteral(" / ") + formatters.integer(m_pager->count());
}

void AppPhotoViewer::refreshPosition()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_previous->setToolTip(kit.photoViewerPrevious());
    m_previous->setAccessibleName(kit.photoViewerPrevious());
    m_next->setToolTip(kit.photoViewerNext());
    m_next->setAccessibleName(kit.photoViewerNext());
    // The turning buttons show with more than one photo, each where there is a page to turn to.
    const int index = m_pager->currentIndex();
    m_previous->setVisible(m_pager->count() > 1 && index > 0);
    m_next->setVisible(m_pager->count() > 1 && index < m_pager->count() - 1);
    m_position->setText(positionText());
    m_position->adjustSize();
    // The new text may have another width, so the overlay is laid out again. The null event tells
    // resizeEvent() to skip the base class, as no real resize took place.
    resizeEvent(nullptr);
}

void AppPhotoViewer::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_pager->setGeometry(rect());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QSize button = m_close->sizeHint();
    const QSize text = m_position->sizeHint();
    // The close button and the position share a row and are centred in it: with a button 40 high
    // and a text 20 high, the text starts 10 below the button's top.
    const int rowHeight = std::max(button.height(), text.height());
    const int startX = rtl ? width() - edge - button.width() : edge;
    m_close->setGeometry(startX, edge + (rowHeight - button.height()) / 2, button.width(), button.height());
    const int endX = rtl ? edge : width() - edge - text.width();
    m_position->setGeometry(endX, edge + (rowHeight - text.height()) / 2, text.width(), text.height());
    const QSize turn = m_previous->sizeHint();
    const int turnY = (height() - turn.height()) / 2;
    m_previous->setGeometry(rtl ? width() - edge - turn.width() : edge, turnY, turn.width(), turn.height());
    m_next->setGeometry(rtl ? edge : width() - edge - turn.width(), turnY, turn.width(), turn.height());
    // The pager covers the whole viewer, so the controls must be above it to be seen and clicked.
    m_close->raise();
    m_position->raise();
    m_previous->raise();
    m_next->raise();
}

void AppPhotoViewer::changeEvent(QEvent *event)
{
    // Both changes affect what refreshPosition() sets: the tooltips and digits come from the
    // language, the sides of the controls from the direction.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refreshPosition();
    QWidget::changeEvent(event);
}

// ---- Entry points ----------------------------------------------------------------------------

AppOverlayRoute *openAppImageViewer(QWidget *context, const QString &closeTooltip, const QList<QImage> &images,
                                    const QStringList &labels)
{
    QList<QWidget *> pages;
    // value() gives an empty label when there are fewer labels than images.
    for (int i = 0; i < images.size(); ++i)
        pages.append(new ViewerImage(images[i], labels.value(i)));
    return openAppOverlay(context, new AppPhotoViewer(closeTooltip, pages, 0), AppOverlayKind::fullWindow);
}

// The parameters are taken by value because a coroutine may outlive its caller's arguments; its
// frame keeps the copies.
QCoro::Task<void> showAppImageViewer(QWidget *context, QString closeTooltip, QList<QImage> images, QStringList labels)
{
    // The result is kept in a local, which lives in the coroutine's frame for as long as the wait
    // lasts.
    const AppOverlayResult closed = openAppImageViewer(context, closeTooltip, images, labels)->result();
    co_await closed;
}

AppOverlayRoute *openAppPhotoViewer(QWidget *context, const QString &closeTooltip, const QStringList &addresses,
                                    int initialIndex)
{
    QList<QWidget *> pages;
    for (const QString &address : addresses) {
        auto *image = new AppImage(address);
        image->setFit(AppImageFit::contain);
        image->setBorderRadius(0);
        image->setPlaceholderIcon(AppIcon::image());
        // AppImage asks for a sized copy by default; turned off, it loads the address as given.
        image->setSized(false);
        pages.append(image);
    }
    // An initialIndex out of range is clamped by the pager, so it opens the nearest page.
    return openAppOverlay(context, new AppPhotoViewer(closeTooltip, pages, initialIndex), AppOverlayKind::fullWindow);
}

QCoro::Task<void> showAppPhotoViewer(QWidget *context, QString closeTooltip, QStringList addresses, int initialIndex)
{
    const AppOverlayResult closed = openAppPhotoViewer(context, closeTooltip, addresses, initialIndex)->result();
    co_await closed;
}

} // namespace velmora

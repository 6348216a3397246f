#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_overlay_keys.h"

#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_shadows.h"
#include "kit/responsive/window_size.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velmora {

namespace {
constexpr int handleArea = 48;   // the drag handle's row at the top of a bottom sheet
constexpr int dialogTopInset = 16;
constexpr int sheetDialogMargin = 32;
constexpr int alertMarginX = 40;
constexpr int alertMarginY = 24;
constexpr int popupGap = 4;

int heightFor(QWidget *content, int width)
{
    if (content->hasHeightForWidth())
        return std::max(content->heightForWidth(width), content->minimumSizeHint().height());
    return std::max(content->sizeHint().height(), content->minimumSizeHint().height());
}
} // namespace

// The white surface an overlay's content sits on.
class AppOverlayPanel final : public QWidget {
public:
    explicit AppOverlayPanel(QWidget *parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_NoMousePropagation);
    }

    enum class Shape { bottomSheet, dialog, popup, fullWindow };
    void setShape(Shape shape)
    {
        m_shape = shape;
        update();
    }
    Shape shape() const { return m_shape; }

    std::function<void(int)> onDrag;        // the sheet was dragged down by this much
    std::function<void(int)> onDragRelease; // ... and let go there

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath path;
        switch (m_shape) {
        case Shape::bottomSheet: {
            const double r = AppRadii::sheet;
            path.moveTo(box.left(), box.bottom() + 1);
            path.lineTo(box.left(), box.top() + r);
            path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
            path.lineTo(box.right() - r, box.top());
            path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
            path.lineTo(box.right(), box.bottom() + 1);
            path.closeSubpath();
            break;
        }
        case Shape::dialog:
            path.addRoundedRect(box, AppRadii::dialog, AppRadii::dialog);
            break;
        case Shape::popup:
            path.addRoundedRect(box, AppRadii::control, AppRadii::control);
            break;
        case Shape::fullWindow:
            p.fillRect(box, Qt::black);
            return;
        }
        p.fillPath(path, AppColors::color(AppColors::surface));
        if (m_shape == Shape::popup) {
            p.setPen(QPen(AppColors::color(AppColors::line), 1));
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::control, AppRadii::control);
        }
        if (m_shape == Shape::bottomSheet) {
            // The drag handle: 32 by 4, in the line colour, in the middle of its row.
            const QRectF handle(box.center().x() - 16, 22, 32, 4);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::color(AppColors::line));
            p.drawRoundedRect(handle, 2, 2);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_shape == Shape::bottomSheet && event->button() == Qt::LeftButton && event->position().y() < handleArea) {
            m_dragFrom = event->globalPosition().toPoint().y();
            m_dragging = true;
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_dragging && onDrag)
            onDrag(std::max(0, event->globalPosition().toPoint().y() - m_dragFrom));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_dragging) {
            m_dragging = false;
            if (onDragRelease)
                onDragRelease(std::max(0, event->globalPosition().toPoint().y() - m_dragFrom));
        }
    }

private:
    Shape m_shape = Shape::dialog;
    bool m_dragging = false;
    int m_dragFrom = 0;
};

// One overlay: the scrim over the whole window and the panel with the content.
class AppOverlayLayer final : public QWidget {
    Q_OBJECT
public:
    AppOverlayLayer(QWidget *window, QWidget *content, AppOverlayKind kind, QWidget *anchor, AppOverlayRoute *route,
                    ProviderContainer *scope, QObject *owner, QWidget *returnFocus)
        : QWidget(window), m_window(window), m_kind(kind), m_anchor(anchor), m_route(route),
          m_panel(new AppOverlayPanel(this)), m_content(content), m_previousFocus(returnFocus),
          m_ownerView(qobject_cast<QWidget *>(owner))
    {
        setAttribute(Qt::WA_NoMousePropagation);
        setFocusPolicy(Qt::NoFocus);
        route->setParent(this);
        route->m_layer = this;

        // The content sees the scope of the page it was opened from, and the overlay ends with that
        // page or when that scope closes, whichever comes first.
        if (scope) {
            provideContainer(this, *scope);
            m_scopeClosing = scope->whenClosing([this] { ownerGone(); });
        }
        if (owner && owner != window)
            connect(owner, &QObject::destroyed, this, &AppOverlayLayer::ownerGone);
        // A page kept alive while another is shown (router_view.h) is hidden with the host of its
        // scope: the overlays opened from it end as if it had gone.
        if (auto *host = qobject_cast<QWidget *>(const_cast<QObject *>(containerHostOf(owner)));
            owner && host && host != window && !qobject_cast<AppOverlayLayer *>(host)) {
            m_scopeHost = host;
            host->installEventFilter(this);
        }

        auto *layout = new QVBoxLayout(m_panel);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);

        m_panel->onDrag = [this](int offset) {
            m_dragOffset = offset;
            placePanel();
        };
        m_panel->onDragRelease = [this](int offset) {
            const bool far = offset > m_target.height() * 0.3;
            m_dragOffset = 0;
            if (!(far && m_route && m_route->requestDismiss()))
                placePanel();
        };

        window->installEventFilter(this);
        content->installEventFilter(this);
        m_panel->installEventFilter(this);
        if (m_anchor)
            m_anchor->installEventFilter(this);

        m_animation.setStartValue(0.0);
        m_animation.setEndValue(1.0);
        m_animation.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toDouble();
            placePanel();
            update();
        });
        if (m_kind == AppOverlayKind::fullWindow) {
            // The whole view fades in and out with the route; the effect goes once it is opaque.
            connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { fadePanel(); });
        }
        connect(&m_animation, &QVariantAnimation::finished, this, [this] {
            if (m_leaving)
                deleteLater();
        });

        relayout();
        show();
        raise();
        const int enter = AppMotion::duration(isBottomSheet() ? AppMotion::sheetEnter : AppMotion::dialogEnter);
        if (enter > 0 && m_kind != AppOverlayKind::popup) {
            m_progress = 0;
            m_animation.setDuration(enter);
            m_animation.start();
        } else {
            m_progress = 1;
        }
        placePanel();
        fadePanel();
        if (!m_panel->isAncestorOf(QApplication::focusWidget()))
            m_panel->setFocus(Qt::PopupFocusReason);
    }

    AppOverlayRoute *route() const { return m_route; }
    QWidget *content() const { return m_content; }
    bool isBottomSheet() const { return m_panel->shape() == AppOverlayPanel::Shape::bottomSheet; }
    QWidget *panel() const { return m_panel; }

    // The route ended: stop taking input, give the focus back and go.
    void leave()
    {
        if (m_leaving || m_gone)
            return;
        m_leaving = true;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_panel->setEnabled(false);
        if (m_panel->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget())
            returnFocus();
        const int exit = AppMotion::duration(isBottomSheet() ? AppMotion::sheetExit : AppMotion::dialogExit);
        if (exit > 0 && m_kind != AppOverlayKind::popup && isVisible()) {
            m_animation.stop();
            m_animation.setDuration(exit);
            m_animation.setEasingCurve(QEasingCurve::InCubic);
            m_animation.setStartValue(m_progress);
            m_animation.setEndValue(0.0);
            m_animation.start();
        } else {
            hide();
            deleteLater();
        }
    }

    // The page the overlay belongs to is going away, or its scope is closing: the route ends
    // without a value, and the overlay stops at once (no exit animation, nothing taking input,
    // no container to find), so nothing in it can reach the page or its scope any more. It is
    // deleted from the event loop: this may run inside the page's destruction, or inside a handler
    // of the overlay's own content.
    void ownerGone()
    {
        if (m_gone)
            return;
        m_gone = true;
        withdrawContainer(this);
        // Overlays opened from this one belong to it.
        if (m_window && m_route) {
            for (AppOverlayRoute *other : AppOverlayRoute::openIn(m_window)) {
                if (other->opener() == m_route && other->m_layer)
                    other->m_layer->ownerGone();
            }
        }
        if (m_route && m_route->isOpen())
            m_route->finish(std::any(), /*announceLater*/ true);
        m_leaving = true;
        m_animation.stop();
        if (m_panel->isAncestorOf(QApplication::focusWidget()))
            m_panel->clearFocus();
        setEnabled(false);
        hide();
        deleteLater();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_kind == AppOverlayKind::popup)
            return;
        QPainter p(this);
        const QRgb barrier = m_kind == AppOverlayKind::fullWindow ? 0xFF000000 : AppColors::scrim;
        p.fillRect(rect(), AppColors::withOpacity(barrier, m_progress));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (!m_panel->geometry().contains(event->position().toPoint()) && m_route)
            m_route->requestDismiss();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            if (m_route)
                m_route->requestDismiss();
            return;
        }
        // Enter that nothing inside took (a line editor lets it through; a multi-line one, a
        // button, a chip or a list keeps it) presses the overlay's default action.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_leaving) {
            event->accept();
            if (!event->isAutoRepeat() && !m_enterTaken)
                pressDefaultAction();
            m_enterTaken = false;
            return;
        }
        QWidget::keyPressEvent(event);
    }

    // Tab and Shift+Tab go round the overlay's own views, never to the page under it.
    bool focusNextPrevChild(bool next) override
    {
        QWidget *start = QApplication::focusWidget();
        if (!start || !isAncestorOf(start))
            start = m_panel;
        QWidget *w = start;
        for (int guard = 0; guard < 10000; ++guard) {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == start)
                break;
            if (m_panel->isAncestorOf(w) && w->isVisibleTo(m_panel) && w->isEnabled() && !w->focusProxy()
                && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return true;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hidden on its own, not with the window (minimised or closed).
        if (watched == m_scopeHost && event->type() == QEvent::Hide && !event->spontaneous() && m_window
            && m_window->isVisible()) {
            ownerGone();
            return false;
        }
        if (watched == m_window && event->type() == QEvent::Resize) {
            // A new window size places the dialog afresh (centred).
            m_bottomEdge = -1;
            relayout();
        }
        else if ((watched == m_content || watched == m_panel) && event->type() == QEvent::LayoutRequest)
            QTimer::singleShot(0, this, &AppOverlayLayer::relayout);
        else if (watched == m_anchor && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            relayout();
        return false;
    }

private Q_SLOTS:
    void relayout()
    {
        if (!m_window)
            return;
        setGeometry(m_window->rect());
        const int W = m_window->width();
        const int H = m_window->height();
        auto *layout = static_cast<QVBoxLayout *>(m_panel->layout());
        switch (m_kind) {
        case AppOverlayKind::sheet:
            if (windowSizeFor(W) == WindowSize::compact) {
                m_panel->setShape(AppOverlayPanel::Shape::bottomSheet);
                layout->setContentsMargins(0, handleArea, 0, 0);
                const int h = std::min(handleArea + heightFor(m_content, W), std::max(handleArea, H - 24));
                m_target = QRect(0, H - h, W, h);
            } else {
                m_panel->setShape(AppOverlayPanel::Shape::dialog);
                layout->setContentsMargins(0, dialogTopInset, 0, 0);
                const int w = std::max(0, std::min(560, W - 2 * sheetDialogMargin));
                const int h = std::min(dialogTopInset + heightFor(m_content, w), std::max(0, H - 2 * sheetDialogMargin));
                int y = (H - h) / 2;
                if (m_keepBottom) {
                    // The bottom edge stays; the top moves, within the window's margins.
                    if (m_bottomEdge >= 0)
                        y = std::clamp(m_bottomEdge - h, sheetDialogMargin, std::max(sheetDialogMargin, H - sheetDialogMargin - h));
                    m_bottomEdge = y + h;
                }
                m_target = QRect((W - w) / 2, y, w, h);
            }
            break;
        case AppOverlayKind::dialog: {
            m_panel->setShape(AppOverlayPanel::Shape::dialog);
            layout->setContentsMargins(0, 0, 0, 0);
            const int most = std::max(0, std::min(560, W - 2 * alertMarginX));
            const int w = std::min(most, std::max(280, m_content->sizeHint().width()));
            const int h = std::min(heightFor(m_content, w), std::max(0, H - 2 * alertMarginY));
            m_target = QRect((W - w) / 2, (H - h) / 2, w, h);
            break;
        }
        case AppOverlayKind::fullWindow:
            m_panel->setShape(AppOverlayPanel::Shape::fullWindow);
            layout->setContentsMargins(0, 0, 0, 0);
            m_target = QRect(0, 0, W, H);
            break;
        case AppOverlayKind::popup: {
            m_panel->setShape(AppOverlayPanel::Shape::popup);
            layout->setContentsMargins(0, 0, 0, 0);
            const QRect anchor = m_anchor ? QRect(m_anchor->mapTo(m_window, QPoint(0, 0)), m_anchor->size())
                                          : QRect(W / 2, H / 2, 0, 0);
            const int w = std::min(W - 16, std::max(anchor.width(), m_content->sizeHint().width()));
            const int wanted = heightFor(m_content, w);
            const int below = H - anchor.bottom() - popupGap - 8;
            const int above = anchor.top() - popupGap - 8;
            int h;
            int y;
            if (wanted <= below || below >= above) {
                h = std::min(wanted, std::max(48, below));
                y = anchor.bottom() + 1 + popupGap;
            } else {
                h = std::min(wanted, std::max(48, above));
                y = anchor.top() - popupGap - h;
            }
            const bool rtl = m_anchor ? m_anchor->layoutDirection() == Qt::RightToLeft : false;
            int x = rtl ? anchor.right() + 1 - w : anchor.left();
            x = std::clamp(x, 8, std::max(8, W - 8 - w));
            m_target = QRect(x, y, w, h);
            break;
        }
        }
        placePanel();
    }

public:
    void setDefaultAction(QAbstractButton *button) { m_defaultAction = button; }
    QAbstractButton *defaultAction() const { return m_defaultAction; }
    void enterTaken()
    {
        // For the key press being delivered now only: it reaches the layer before the event loop
        // runs again.
        m_enterTaken = true;
        QTimer::singleShot(0, this, [this] { m_enterTaken = false; });
    }

    void keepBottomEdge()
    {
        if (!m_keepBottom) {
            m_keepBottom = true;
            m_bottomEdge = m_target.bottom() + 1;
        }
    }

private:
    void pressDefaultAction()
    {
        QAbstractButton *button = m_defaultAction;
        if (!button || !m_panel->isAncestorOf(button) || !button->isVisibleTo(m_panel) || !button->isEnabled())
            return;
        if (auto *appButton = qobject_cast<AppButton *>(button);
            appButton && (appButton->isBusy() || appButton->variant() == AppButtonVariant::destructive))
            return;
        button->click();
    }

    // The focus goes back to what the member was using when the overlay opened; when that has gone
    // (the page reloaded it), to the page the overlay belongs to. Never to whatever comes next in
    // the window's focus chain.
    void returnFocus()
    {
        for (QWidget *target : {m_previousFocus.data(), m_ownerView.data()}) {
            if (target && target != m_window && target->isVisible() && target->isEnabled()) {
                target->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
        m_panel->clearFocus();
    }

    void fadePanel()
    {
        if (m_kind != AppOverlayKind::fullWindow)
            return;
        if (m_progress >= 1) {
            m_panel->setGraphicsEffect(nullptr);
            return;
        }
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_panel->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_panel);
            m_panel->setGraphicsEffect(effect);
        }
        effect->setOpacity(m_progress);
    }

    void placePanel()
    {
        QRect r = m_target;
        const double hidden = 1.0 - m_progress;
        if (isBottomSheet())
            r.translate(0, int(std::lround(hidden * r.height())) + m_dragOffset);
        else if (m_kind != AppOverlayKind::popup && m_kind != AppOverlayKind::fullWindow)
            r.translate(0, int(std::lround(hidden * 16)));
        m_panel->setGeometry(r);
    }

    QPointer<QWidget> m_window;
    AppOverlayKind m_kind;
    QPointer<QWidget> m_anchor;
    QPointer<AppOverlayRoute> m_route;
    AppOverlayPanel *m_panel;
    QWidget *m_content;
    QPointer<QWidget> m_previousFocus;
    QPointer<QWidget> m_ownerView;
    QPointer<QWidget> m_scopeHost;
    QRect m_target;
    QVariantAnimation m_animation;
    double m_progress = 1;
    int m_dragOffset = 0;
    QPointer<QAbstractButton> m_defaultAction;
    bool m_enterTaken = false;
    bool m_keepBottom = false;
    int m_bottomEdge = -1; // where the bottom edge is kept (-1: not placed yet)
    bool m_leaving = false;
    bool m_gone = false;
    ContainerClosingWatch m_scopeClosing;
};

// ---- AppOverlayRoute -------------------------------------------------------------------------

AppOverlayRoute::AppOverlayRoute(AppOverlayKind kind, AppOverlayRoute *opener, QObject *parent)
    : QObject(parent), m_kind(kind), m_opener(opener), m_completer(std::make_shared<Completer<std::any>>()),
      m_result(m_completer->future())
{
}

AppOverlayRoute::~AppOverlayRoute()
{
    // A route that goes with its window ends without a value.
    if (!m_done)
        finish(std::any());
}

AppOverlayRoute *AppOverlayRoute::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *layer = qobject_cast<const AppOverlayLayer *>(w))
            return layer->route();
    }
    return nullptr;
}

QList<AppOverlayRoute *> AppOverlayRoute::openIn(const QWidget *window)
{
    QList<AppOverlayRoute *> routes;
    if (!window)
        return routes;
    for (QObject *child : window->children()) {
        if (auto *layer = qobject_cast<AppOverlayLayer *>(child); layer && layer->route() && layer->route()->isOpen())
            routes.append(layer->route());
    }
    return routes;
}

bool AppOverlayRoute::isBottomSheet() const
{
    return m_layer && m_layer->isBottomSheet();
}

QWidget *AppOverlayRoute::content() const
{
    return m_layer ? m_layer->content() : nullptr;
}

void AppOverlayRoute::close(std::any value)
{
    if (m_done)
        return;
    // Overlays opened from inside this one go first.
    if (m_layer) {
        if (QWidget *window = m_layer->parentWidget()) {
            for (AppOverlayRoute *other : openIn(window)) {
                if (other != this && other->m_opener == this)
                    other->dismiss();
            }
        }
    }
    finish(std::move(value));
    if (m_layer)
        m_layer->leave();
}

bool AppOverlayRoute::requestDismiss()
{
    if (m_blocked || m_done)
        return false;
    if (m_guard && !m_guard())
        return false;
    dismiss();
    return true;
}

void AppOverlayRoute::finish(std::any value, bool announceLater)
{
    m_done = true;
    m_value = std::move(value);
    // Awaiters resume from the event loop, not from inside the click or key that closed the
    // overlay. The result is kept by the queued call, so it arrives even if the route is gone.
    QMetaObject::invokeMethod(
        qApp, [completer = m_completer, result = m_value] { completer->complete(result); }, Qt::QueuedConnection);
    if (announceLater)
        QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
    else
        Q_EMIT finished();
}

namespace {
// The object an overlay opened at `context` belongs to: the nearest view at or above it that is a
// page or holds a provider scope (an overlay's layer holds one too); the window when there is none.
QObject *overlayOwnerOf(QWidget *context)
{
    const QObject *scopeHost = containerHostOf(context);
    for (QWidget *w = context; w; w = w->parentWidget()) {
        if (w == scopeHost || qobject_cast<AppPage *>(w) || qobject_cast<AppOverlayLayer *>(w))
            return w;
    }
    return context->window();
}
} // namespace

namespace {
// What the focus returns to when an overlay opened at `context` leaves: `context` when it takes
// the focus (the button that opened it), else what has the focus now when that lies on the same
// page (or overlay), else the page itself.
QWidget *focusToReturnTo(QWidget *context, QObject *owner)
{
    if (context->focusPolicy() != Qt::NoFocus && context != context->window())
        return context;
    QWidget *focused = QApplication::focusWidget();
    auto *ownerView = qobject_cast<QWidget *>(owner);
    if (focused && ownerView && (ownerView->isAncestorOf(focused) || focused == ownerView))
        return focused;
    if (ownerView && ownerView != context->window())
        return ownerView;
    return focused;
}
} // namespace

AppOverlayRoute *openAppOverlay(QWidget *context, QWidget *content, AppOverlayKind kind, QWidget *anchor)
{
    if (!context || !content)
        throw std::logic_error("openAppOverlay needs a context view and a content view.");
    QWidget *window = context->window();
    auto *route = new AppOverlayRoute(kind, AppOverlayRoute::of(context), nullptr);
    QObject *owner = overlayOwnerOf(context);
    new AppOverlayLayer(window, content, kind, anchor, route, findContainer(context), owner,
                        focusToReturnTo(context, owner));
    return route;
}

namespace {
AppOverlayLayer *layerOf(const AppOverlayRoute *route)
{
    return route ? qobject_cast<AppOverlayLayer *>(route->parent()) : nullptr;
}
} // namespace

void setOverlayDefaultAction(AppOverlayRoute *route, QAbstractButton *button)
{
    if (AppOverlayLayer *layer = layerOf(route))
        layer->setDefaultAction(button);
}

QAbstractButton *overlayDefaultAction(const QWidget *view)
{
    AppOverlayLayer *layer = layerOf(AppOverlayRoute::of(view));
    return layer ? layer->defaultAction() : nullptr;
}

void overlayEnterTaken(const QWidget *view)
{
    if (AppOverlayLayer *layer = layerOf(AppOverlayRoute::of(view)))
        layer->enterTaken();
}

void keepOverlayBottomEdge(AppOverlayRoute *route)
{
    if (AppOverlayLayer *layer = layerOf(route))
        layer->keepBottomEdge();
}

} // namespace velmora

#include "app_overlay.moc"

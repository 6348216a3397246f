#include "kit/design_system/app_scroll_edge_fade.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace velmora {

AppScrollEdgeFade::AppScrollEdgeFade(QScrollArea *scroll)
    : QObject(scroll), m_scroll(scroll), m_viewport(scroll->viewport()), m_effect(new QGraphicsOpacityEffect(scroll->viewport()))
{
    m_effect->setOpacity(1);
    m_effect->setEnabled(false);
    scroll->viewport()->setGraphicsEffect(m_effect);
    scroll->viewport()->installEventFilter(this);
    QScrollBar *bar = scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &AppScrollEdgeFade::refresh);
    // A new range comes before the content is moved to its place: read it from the event loop.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { QTimer::singleShot(0, this, &AppScrollEdgeFade::refresh); });
    refresh();
}

bool AppScrollEdgeFade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() != QEvent::Destroy) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        case QEvent::LayoutDirectionChange:
            // The content moves after the viewport's own event: read it from the event loop.
            QTimer::singleShot(0, this, &AppScrollEdgeFade::refresh);
            break;
        default:
            break;
        }
    }
    return false;
}

void AppScrollEdgeFade::refresh()
{
    if (!m_scroll)
        return;
    const QWidget *content = m_scroll->widget();
    const QWidget *viewport = m_scroll->viewport();
    const int width = viewport->width();
    const QRect placed = content ? content->geometry() : QRect();
    // A few points past the edge is the content's own rounded end, not a clipped label.
    constexpr int slack = 4;
    const bool left = content && placed.left() < -slack;
    const bool right = content && placed.right() >= width + slack;
    // The mask is drawn for one width: a new width needs a new mask.
    if (left == m_left && right == m_right && width == m_width && m_effect->isEnabled() == (left || right))
        return;
    m_left = left;
    m_right = right;
    m_width = width;
    if ((!left && !right) || width <= 0) {
        m_effect->setEnabled(false);
        return;
    }
    const qreal fade = std::min(qreal(fadeWidth) / width, 0.5);
    QLinearGradient mask(0, 0, width, 0);
    mask.setColorAt(0, left ? Qt::transparent : Qt::black);
    mask.setColorAt(fade, Qt::black);
    mask.setColorAt(1 - fade, Qt::black);
    mask.setColorAt(1, right ? Qt::transparent : Qt::black);
    m_effect->setOpacityMask(QBrush(mask));
    m_effect->setEnabled(true);
}

} // namespace velmora

#include "kit/design_system/app_tap_area.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/velmora_brand.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

AppTapArea::AppTapArea(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setTapEnabled(true);
}

void AppTapArea::setTapEnabled(bool enabled)
{
    m_tapEnabled = enabled;
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    m_pressed = false;
    update();
}

void AppTapArea::setSelected(bool selected)
{
    m_selectable = true;
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void AppTapArea::paintTapMarks(QPainter &painter, const QRectF &box, double radius) const
{
    if (!m_tapEnabled || !isEnabled())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pressed || m_tap.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(AppColors::ink, m_pressed ? 0.08 : 0.04));
        painter.drawRoundedRect(box, radius, radius);
    }
    if (m_tap.keyboardFocus) {
        painter.setPen(QPen(VelmoraBrand::of(this).brand, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
    }
    painter.restore();
}

void AppTapArea::mousePressEvent(QMouseEvent *event)
{
    if (!m_tapEnabled)
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void AppTapArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tapEnabled || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    m_pressed = false;
    update();
    if (isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void AppTapArea::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_tapEnabled && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppTapArea::event(QEvent *event)
{
    if (m_tap.follow(event)) {
        if (!m_tap.hovered)
            m_pressed = false;
        update();
    }
    return QWidget::event(event);
}

void AppFilledBox::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppFilledBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace velmora

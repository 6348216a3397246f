/*
 * Turns mouse and key input on a whole widget into one `tapped` signal and paints the marks for
 * hover, press and keyboard focus. A left press sets `m_pressed`, and the release emits if that
 * flag is still set and the pointer is inside. Every event passes through `event` first, where
 * `m_tap` follows hover and focus, and then goes on to the mouse and key handlers. Subclasses call
 * `paintTapMarks` from their own painting. Arrow keys move the focus between chips with the same
 * parent.
 */
#include "kit/design_system/app_tap_area.h"

#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/velmora_brand.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmora {

AppTapArea::AppTapArea(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    // The flag is already true; the call is for the focus policy and the cursor that go with it.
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
    // A press begun before the change must not end in a tap after it.
    m_pressed = false;
    update();
}

void AppTapArea::setSelected(bool selected)
{
    // Set before the early return, so that even `setSelected(false)` on a fresh view makes it
    // selectable.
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
        // The 2-pixel pen is centred on its path, so one pixel in keeps the ring inside `box`. The
        // radius shrinks by the same pixel to stay parallel to the corner, and stops at 0.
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
    // The view that took the press also gets a release outside it, so the position decides whether
    // it was a tap.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

namespace {
// The arrow keys move the focus between the chips of one group (the chips beside each other under
// the same parent), in reading order: Right goes on in English and back in Arabic. False when
// `chip` is no chip or the key is no arrow along the line.
bool moveAlongChips(QWidget *chip, QKeyEvent *event)
{
    const int key = event->key();
    if (!qobject_cast<AppChip *>(chip) || !chip->parentWidget() || (key != Qt::Key_Left && key != Qt::Key_Right)
        || event->modifiers() != Qt::NoModifier)
        return false;
    const bool rightToLeft = chip->layoutDirection() == Qt::RightToLeft;
    QList<AppChip *> group;
    for (AppChip *other : chip->parentWidget()->findChildren<AppChip *>(Qt::FindDirectChildrenOnly))
        if (other->isVisible() && other->isEnabled() && other->isTapEnabled())
            group << other;
    // Reading order: line by line, each from its start side.
    std::sort(group.begin(), group.end(), [rightToLeft](const AppChip *a, const AppChip *b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return rightToLeft ? a->x() > b->x() : a->x() < b->x();
    });
    // The two conditions cancel out in a mirrored layout: Right gives true != false, forward, in
    // English and true != true, back, in Arabic.
    const bool forward = (key == Qt::Key_Right) != rightToLeft;
    // For a chip that is not in the group `indexOf` gives -1, and a step forward would land on 0,
    // the first chip; the `contains` check below stops that. At either end the focus stays put,
    // without wrapping round, and the key still counts as handled.
    const qsizetype to = group.indexOf(static_cast<AppChip *>(chip)) + (forward ? 1 : -1);
    if (to >= 0 && to < group.size() && group.contains(static_cast<AppChip *>(chip)))
        group[to]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
} // namespace

void AppTapArea::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_tapEnabled && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    if (moveAlongChips(this, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppTapArea::event(QEvent *event)
{
    if (m_tap.follow(event)) {
        // Once the pointer is no longer over the view the press is dropped, so a later release
        // does not tap.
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

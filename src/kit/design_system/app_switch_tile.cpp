/*
 * Paints an on/off switch and wraps it in a tappable row. A click on the switch and a click or key
 * on the rest of the row end in the same `changed` signal, carrying the opposite of the current
 * value, and neither path alters that value. The owner answers with setValue, which the row hands
 * to the switch: m_value takes the new value at once, while m_position follows it and drives the
 * painting. The row keeps no copy of the value.
 */
#include "kit/design_system/app_switch_tile.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

// ---- AppSwitch -------------------------------------------------------------------------------

AppSwitch::AppSwitch(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The tile takes the focus instead, so the pair is one stop for the Tab key.
    setFocusPolicy(Qt::NoFocus);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toDouble();
        update();
    });
}

void AppSwitch::setValue(bool value)
{
    // Setting the same value again leaves a running animation undisturbed.
    if (value == m_value)
        return;
    m_value = value;
    const int duration = AppMotion::duration(AppMotion::toggle);
    m_animation.stop();
    if (duration > 0 && isVisible()) {
        // Starts from where the thumb is now, so a value reversed halfway turns back from there
        // instead of jumping to an end first.
        m_animation.setStartValue(m_position);
        m_animation.setEndValue(value ? 1.0 : 0.0);
        m_animation.setDuration(duration);
        m_animation.setEasingCurve(QEasingCurve::OutCubic);
        m_animation.start();
    } else {
        m_position = value ? 1 : 0;
        update();
    }
}

void AppSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - 52) / 2.0, (height() - 32) / 2.0, 52, 32);
    const QColor off = AppColors::color(AppColors::line);
    QColor on = VelmoraBrand::of(this).brand;
    QColor fill = lerpColor(off, on, m_position);
    if (!isEnabled())
        fill.setAlphaF(0.5f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, 16, 16);
    // The thumb grows from 20 to 24 as it travels, and casts a faint shadow on the light track.
    const double d = 20 + 4 * m_position;
    // Keeps the growing thumb centred in a 24-wide slot that travels 20 (52 - 8 - 24). Measured
    // from the track's left edge this gives 6 when off (4 + 0 + 2), 15 halfway with d at 22, and
    // 24 when on, which leaves 4 at the right.
    const double left = track.left() + 4 + (track.width() - 8 - 24) * m_position + (24 - d) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right to left, the same distance counts from the right edge: off gives 52 - 6 - 20 = 26, on
    // gives 52 - 24 - 24 = 4.
    const double x = rtl ? track.right() - (left - track.left()) - d : left;
    const QRectF thumb(x, track.center().y() - d / 2, d, d);
    p.setBrush(AppColors::withOpacity(AppColors::ink, 0.12 * (1 - m_position)));
    p.drawEllipse(thumb.translated(0, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(thumb);
}

void AppSwitch::mousePressEvent(QMouseEvent *event)
{
    // Accepted so that the press does not travel on to the parent tile and the release comes back
    // to this switch.
    event->accept();
}

void AppSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Letting go outside the switch cancels the tap.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT toggled(!m_value);
}

// ---- AppSwitchTile ---------------------------------------------------------------------------

AppSwitchTile::AppSwitchTile(const QString &title, bool value, QWidget *parent)
    : QWidget(parent), m_title(new AppText(title, AppTextStyle::titleMedium)),
      m_subtitle(new AppText(QString(), AppTextStyle::bodySmall)), m_switch(new AppSwitch)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(AppGaps::l);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Centred by stretches, not by aligning the column: an aligned column is given only its
    // one-line height, and a subtitle that wraps would be cut.
    texts->addStretch();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch();
    m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
    m_subtitle->hide();
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_switch->setValue(value);
    // Clicks on the texts land on the tile itself, so its own press handling covers them.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_switch, &AppSwitch::toggled, this, &AppSwitchTile::changed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void AppSwitchTile::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void AppSwitchTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
}

void AppSwitchTile::setLeadingIcon(const AppIcon &icon)
{
    if (m_icon) {
        m_icon->setIcon(icon);
        return;
    }
    m_icon = new AppIconView(icon, 24, AppColors::color(AppColors::mutedInk));
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cast relies on the constructor having installed a QHBoxLayout; index 0 puts the icon
    // before the texts.
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_icon, 0, Qt::AlignVCenter);
}

bool AppSwitchTile::value() const
{
    return m_switch->value();
}

void AppSwitchTile::setValue(bool value)
{
    m_switch->setValue(value);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // The state names the flags that changed, not their new values, so checked is set for
        // turning off as well.
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void AppSwitchTile::paintEvent(QPaintEvent *)
{
    if (!(m_tap.hovered || m_pressed || m_tap.keyboardFocus) || !isEnabled())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_tap.keyboardFocus ? QPen(VelmoraBrand::of(this).brand, 2) : Qt::NoPen);
    p.setBrush(AppColors::withOpacity(AppColors::ink, m_pressed ? 0.08 : 0.04));
    // The 2-wide focus outline reaches 1 past its path, so the shape is inset by 1 to stay inside
    // the tile.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppRadii::control, AppRadii::control);
}

void AppSwitchTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void AppSwitchTile::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    // Cleared before the signal, so a handler that runs during it finds the row at rest.
    m_pressed = false;
    update();
    if (isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT changed(!value());
}

void AppSwitchTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT changed(!value());
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppSwitchTile::event(QEvent *event)
{
    if (m_tap.follow(event)) {
        // Losing the hover drops the press, so a later release asks for nothing.
        if (!m_tap.hovered)
            m_pressed = false;
        update();
    }
    return QWidget::event(event);
}

} // namespace velmora

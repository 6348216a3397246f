#include "kit/design_system/app_badge.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

// ---- AppBadge --------------------------------------------------------------------------------

AppBadge::AppBadge(const QString &label, AppTone tone, const AppIcon &icon, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_icon(new AppIconView(icon, 13, QColor())),
      m_text(new AppText(label, AppTextStyle::labelMedium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 10, 3);
    row->setSpacing(4);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_icon->setVisible(!icon.isNull());
    m_text->setMaxLines(1);
    m_text->setWeight(600);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
    refreshColors();
}

QString AppBadge::label() const
{
    return m_text->text();
}

void AppBadge::setLabel(const QString &label)
{
    m_text->setText(label);
    setAccessibleName(label);
}

void AppBadge::setTone(AppTone tone)
{
    m_tone = tone;
    refreshColors();
}

const AppIcon &AppBadge::icon() const
{
    return m_icon->icon();
}

void AppBadge::setIcon(const AppIcon &icon)
{
    m_icon->setIcon(icon);
    m_icon->setVisible(!icon.isNull());
}

void AppBadge::refreshColors()
{
    const QColor foreground = AppTones::foregroundOf(m_tone, this);
    m_icon->setColor(foreground);
    m_text->setColor(foreground);
    update();
}

void AppBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTones::backgroundOf(m_tone, this));
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
}

void AppBadge::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        refreshColors();
    QWidget::changeEvent(event);
}

// ---- AppChip ---------------------------------------------------------------------------------

namespace {
constexpr int chipHeight = 32;
} // namespace

AppChip::AppChip(const QString &label, bool selected, const AppIcon &icon, QWidget *parent)
    : AppTapArea(parent), m_selected(selected), m_icon(new AppIconView(icon, 16, QColor())),
      m_text(new AppText(label, AppTextStyle::labelMedium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_icon->setVisible(!icon.isNull());
    m_text->setMaxLines(1);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(chipHeight);
    setAccessibleName(label);
    connect(this, &AppTapArea::tapped, this, [this] { Q_EMIT changed(!m_selected); });
    refresh();
}

QString AppChip::label() const
{
    return m_text->text();
}

void AppChip::setLabel(const QString &label)
{
    m_text->setText(label);
    setAccessibleName(label);
}

void AppChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

const AppIcon &AppChip::icon() const
{
    return m_icon->icon();
}

void AppChip::setIcon(const AppIcon &icon)
{
    m_icon->setIcon(icon);
    m_icon->setVisible(!icon.isNull());
}

AppChip::Colors AppChip::colors() const
{
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    if (m_selected)
        return {AppColors::color(AppColors::primaryContainer), brand.brandMuted, brand.brandDark, brand.brand};
    return {AppColors::color(AppColors::surface), AppColors::color(AppColors::line), AppColors::color(AppColors::ink),
            AppColors::color(AppColors::mutedInk)};
}

void AppChip::refresh()
{
    const Colors c = colors();
    m_icon->setColor(c.icon);
    m_text->setColor(c.label);
    update();
}

void AppChip::paintEvent(QPaintEvent *)
{
    const Colors c = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = box.height() / 2;
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.background);
    p.drawRoundedRect(box, r, r);
    paintTapMarks(p, box, r);
}

void AppChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        refresh();
    AppTapArea::changeEvent(event);
}

} // namespace velmora

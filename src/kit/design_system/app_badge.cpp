#include "kit/design_system/app_badge.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace velmora {

namespace {
// What a change of a widget asks of a text run it draws: nothing, a new layout (the font, the
// direction), or also new colours (the theme).
enum class DrawnTextChange { none, layout, theme };

DrawnTextChange drawnTextChangeOf(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
        return DrawnTextChange::theme;
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ApplicationFontChange:
        return DrawnTextChange::layout;
    default:
        return DrawnTextChange::none;
    }
}
} // namespace

// ---- AppBadge --------------------------------------------------------------------------------

namespace {
// The pill's padding around its content, the icon's size and the gap after it.
constexpr int badgePadX = 10;
constexpr int badgePadY = 3;
constexpr int badgeIconSize = 13;
constexpr int badgeIconGap = 4;
} // namespace

AppBadge::AppBadge(const QString &label, AppTone tone, const AppIcon &icon, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_icon(icon), m_text(label, AppTextStyle::labelMedium)
{
    m_text.setMaxLines(1);
    m_text.setWeight(600);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
    refreshColors();
}

QString AppBadge::label() const
{
    return m_text.text();
}

void AppBadge::setLabel(const QString &label)
{
    setAccessibleName(label);
    if (m_text.setText(label))
        relayout();
}

void AppBadge::setTone(AppTone tone)
{
    m_tone = tone;
    refreshColors();
}

const AppIcon &AppBadge::icon() const
{
    return m_icon;
}

void AppBadge::setIcon(const AppIcon &icon)
{
    const bool shownBefore = !m_icon.isNull();
    m_icon = icon;
    if (shownBefore != !m_icon.isNull())
        relayout();
    else
        update();
}

void AppBadge::refreshColors()
{
    m_foreground = AppTones::foregroundOf(m_tone, this);
    m_text.setColor(m_foreground);
    update();
}

void AppBadge::relayout()
{
    updateGeometry();
    update();
}

int AppBadge::labelHeight() const
{
    return m_text.height(int(m_text.naturalWidth(layoutDirection())), layoutDirection());
}

int AppBadge::contentHeight() const
{
    return m_icon.isNull() ? labelHeight() : std::max(labelHeight(), badgeIconSize);
}

QSize AppBadge::sizeHint() const
{
    // The label takes its natural width in whole pixels, as a text widget of its own did.
    const int iconWidth = m_icon.isNull() ? 0 : badgeIconSize + badgeIconGap;
    const int labelWidth = int(m_text.naturalWidth(layoutDirection()));
    return {2 * badgePadX + iconWidth + labelWidth, 2 * badgePadY + contentHeight()};
}

QSize AppBadge::minimumSizeHint() const
{
    const int iconWidth = m_icon.isNull() ? 0 : badgeIconSize + badgeIconGap;
    const int labelWidth = int(std::min(m_text.naturalWidth(layoutDirection()), 24.0));
    return {2 * badgePadX + iconWidth + labelWidth, 2 * badgePadY + contentHeight()};
}

QRect AppBadge::iconRect() const
{
    if (m_icon.isNull())
        return {};
    const QRect content = rect().adjusted(badgePadX, badgePadY, -badgePadX, -badgePadY);
    const QRect box(content.left(), content.top() + (content.height() - badgeIconSize) / 2, badgeIconSize,
                    badgeIconSize);
    return QStyle::visualRect(layoutDirection(), rect(), box);
}

QRect AppBadge::labelRect() const
{
    const QRect content = rect().adjusted(badgePadX, badgePadY, -badgePadX, -badgePadY);
    const int left = content.left() + (m_icon.isNull() ? 0 : badgeIconSize + badgeIconGap);
    const int height = std::min(labelHeight(), content.height());
    const QRect box(left, content.top() + (content.height() - height) / 2, std::max(0, content.right() + 1 - left),
                    height);
    return QStyle::visualRect(layoutDirection(), rect(), box);
}

QString AppBadge::shownLabel() const
{
    return m_text.shownLines(labelRect().width(), layoutDirection()).join(QString());
}

bool AppBadge::isLabelElided() const
{
    return m_text.isElided(labelRect().width(), layoutDirection());
}

void AppBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTones::backgroundOf(m_tone, this));
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!m_icon.isNull()) {
        m_icon.paint(p, QRectF(iconRect()), badgeIconSize, m_foreground, this);
    }
    if (!m_text.text().isEmpty()) {
        const QRect box = labelRect();
        p.save();
        p.setClipRect(box);
        m_text.draw(p, box.topLeft(), box.width(), layoutDirection());
        p.restore();
    }
}

void AppBadge::changeEvent(QEvent *event)
{
    const DrawnTextChange change = drawnTextChangeOf(event);
    if (change != DrawnTextChange::none) {
        m_text.invalidate();
        if (change == DrawnTextChange::theme)
            refreshColors();
        relayout();
    }
    QWidget::changeEvent(event);
}

// ---- AppChip ---------------------------------------------------------------------------------

namespace {
// The chip's height, the padding at each end, the icon's size and the gap after it.
constexpr int chipHeight = 32;
constexpr int chipPadX = 12;
constexpr int chipIconSize = 16;
constexpr int chipIconGap = 6;
} // namespace

AppChip::AppChip(const QString &label, bool selected, const AppIcon &icon, QWidget *parent)
    : AppTapArea(parent), m_selected(selected), m_icon(icon), m_text(label, AppTextStyle::labelMedium)
{
    m_text.setMaxLines(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(chipHeight);
    setAccessibleName(label);
    connect(this, &AppTapArea::tapped, this, [this] { Q_EMIT changed(!m_selected); });
    refresh();
}

QString AppChip::label() const
{
    return m_text.text();
}

void AppChip::setLabel(const QString &label)
{
    setAccessibleName(label);
    if (m_text.setText(label))
        relayout();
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
    return m_icon;
}

void AppChip::setIcon(const AppIcon &icon)
{
    const bool shownBefore = !m_icon.isNull();
    m_icon = icon;
    if (shownBefore != !m_icon.isNull())
        relayout();
    else
        update();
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
    m_text.setColor(colors().label);
    update();
}

void AppChip::relayout()
{
    updateGeometry();
    update();
}

int AppChip::labelHeight() const
{
    return m_text.height(int(m_text.naturalWidth(layoutDirection())), layoutDirection());
}

QSize AppChip::sizeHint() const
{
    // The label takes its natural width in whole pixels, as a text widget of its own did.
    const int iconWidth = m_icon.isNull() ? 0 : chipIconSize + chipIconGap;
    const int labelWidth = int(m_text.naturalWidth(layoutDirection()));
    return {2 * chipPadX + iconWidth + labelWidth, chipHeight};
}

QSize AppChip::minimumSizeHint() const
{
    const int iconWidth = m_icon.isNull() ? 0 : chipIconSize + chipIconGap;
    const int labelWidth = int(std::min(m_text.naturalWidth(layoutDirection()), 24.0));
    return {2 * chipPadX + iconWidth + labelWidth, chipHeight};
}

QRect AppChip::iconRect() const
{
    if (m_icon.isNull())
        return {};
    const QRect box(chipPadX, (height() - chipIconSize) / 2, chipIconSize, chipIconSize);
    return QStyle::visualRect(layoutDirection(), rect(), box);
}

QRect AppChip::labelRect() const
{
    const int left = chipPadX + (m_icon.isNull() ? 0 : chipIconSize + chipIconGap);
    const int labelHeightNow = std::min(labelHeight(), height());
    const QRect box(left, (height() - labelHeightNow) / 2, std::max(0, width() - chipPadX - left), labelHeightNow);
    return QStyle::visualRect(layoutDirection(), rect(), box);
}

QString AppChip::shownLabel() const
{
    return m_text.shownLines(labelRect().width(), layoutDirection()).join(QString());
}

bool AppChip::isLabelElided() const
{
    return m_text.isElided(labelRect().width(), layoutDirection());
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
    // The hover, press and focus marks lie under the icon and the label.
    paintTapMarks(p, box, r);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!m_icon.isNull())
        m_icon.paint(p, QRectF(iconRect()), chipIconSize, c.icon, this);
    if (!m_text.text().isEmpty()) {
        const QRect labelBox = labelRect();
        p.save();
        p.setClipRect(labelBox);
        m_text.draw(p, labelBox.topLeft(), labelBox.width(), layoutDirection());
        p.restore();
    }
}

void AppChip::changeEvent(QEvent *event)
{
    const DrawnTextChange change = drawnTextChangeOf(event);
    if (change != DrawnTextChange::none) {
        m_text.invalidate();
        if (change == DrawnTextChange::theme)
            refresh();
        relayout();
    }
    AppTapArea::changeEvent(event);
}

} // namespace velmora

/*
 * Draws two pill-shaped widgets, a status badge and a tappable filter chip, without child widgets
 * for their icon and label. Both hand their icon, text run and measures to PillContent, which
 * works out widths, places the parts and paints them, so size hints, hit rectangles and painting
 * rest on the same arithmetic. Changes that affect the size go through relayout, and those that
 * affect colour through refreshColors or refresh. Font, direction and theme changes reach both
 * through changeEvent, which must drop the text run's old layout before anything is measured
 * again.
 */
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

// The text run decides whether the event matters to it at all; among those that do, a style change
// is the one taken as a new theme.
DrawnTextChange drawnTextChangeOf(const QEvent *event)
{
    if (!AppTextRun::isOutdatedBy(event))
        return DrawnTextChange::none;
    return event->type() == QEvent::StyleChange ? DrawnTextChange::theme : DrawnTextChange::layout;
}
} // namespace

// A pill's content: an optional icon at the start of the content box, then its one-line label,
// mirrored in right-to-left.
struct PillContent {
    // These are references into the badge or chip that built this value, so use it at once and
    // don't keep it beyond that widget. It is cheap to build, and content() makes a new one for
    // each call.
    const AppIcon &icon;
    const AppTextRun &text;
    int iconSize;
    int iconGap;

    // The gap counts only together with an icon. With one, the label starts 17 pixels in on a
    // badge (13 + 4) and 22 on a chip (16 + 6).
    int iconSpace() const { return icon.isNull() ? 0 : iconSize + iconGap; }
    // The label's height on its one line.
    int labelHeight(Qt::LayoutDirection direction) const
    {
        // Measuring at the natural width keeps the label from being wrapped or cut, so the result
        // is the height of the uncut line.
        return text.height(int(text.naturalWidth(direction)), direction);
    }
    // The content's width: the label at its natural width in whole pixels, as a text widget of its
    // own had, or at the least a little of it.
    int naturalWidth(Qt::LayoutDirection direction) const
    {
        return iconSpace() + int(text.naturalWidth(direction));
    }
    // A long label may shrink to 24 pixels and is then cut, while a shorter one keeps its own
    // width. A badge with an icon and a long label thus asks for at least 20 + 17 + 24 = 61
    // pixels.
    int minimumWidth(Qt::LayoutDirection direction) const
    {
        return iconSpace() + int(std::min(text.naturalWidth(direction), 24.0));
    }
    QRect iconRect(const QWidget *pill, const QRect &content) const
    {
        if (icon.isNull())
            return {};
        const QRect box(content.left(), content.top() + (content.height() - iconSize) / 2, iconSize, iconSize);
        // The box is worked out as for left-to-right and then mirrored within the whole pill, not
        // within the content box. In a chip 100 wide, an icon at x 12 moves to 72 (100 - 12 - 16)
        // in right-to-left. Both paddings are equal, so the mirrored box still stands inside the
        // content.
        return QStyle::visualRect(pill->layoutDirection(), pill->rect(), box);
    }
    QRect labelRect(const QWidget *pill, const QRect &content) const
    {
        const int left = content.left() + iconSpace();
        const int height = std::min(labelHeight(pill->layoutDirection()), content.height());
        // QRect::right() is the last pixel inside, hence the + 1. When the pill is narrower than
        // its padding and icon the width stops at 0 instead of going negative.
        const QRect box(left, content.top() + (content.height() - height) / 2, std::max(0, content.right() + 1 - left),
                        height);
        return QStyle::visualRect(pill->layoutDirection(), pill->rect(), box);
    }
    void paint(QPainter &p, const QWidget *pill, const QRect &content, const QColor &iconColor) const
    {
        if (!icon.isNull())
            icon.paint(p, QRectF(iconRect(pill, content)), iconSize, iconColor, pill);
        if (!text.text().isEmpty()) {
            const QRect box = labelRect(pill, content);
            p.save();
            // The label's box can be lower than its line when the content is short, so drawing is
            // clipped to it. The save and restore keep that clip from reaching the caller's later
            // painting.
            p.setClipRect(box);
            text.draw(p, box.topLeft(), box.width(), pill->layoutDirection());
            p.restore();
        }
    }
};

// ---- AppBadge --------------------------------------------------------------------------------

namespace {
// The pill's padding around its content, the icon's size and the gap after it.
constexpr int badgePadX = 10;
constexpr int badgePadY = 3;
constexpr int badgeIconSize = 13;
constexpr int badgeIconGap = 4;
} // namespace

PillContent AppBadge::content() const
{
    return {m_icon, m_text, badgeIconSize, badgeIconGap};
}

QRect AppBadge::contentRect() const
{
    return rect().adjusted(badgePadX, badgePadY, -badgePadX, -badgePadY);
}

AppBadge::AppBadge(const QString &label, AppTone tone, const AppIcon &icon, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_icon(icon), m_text(label, AppTextStyle::labelMedium)
{
    m_text.setMaxLines(1);
    m_text.setWeight(600);
    // Maximum makes the size hint the upper limit: a layout may narrow the badge down to
    // minimumSizeHint but doesn't stretch it.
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
    // setText reports whether the text differs; the same label again costs no new layout.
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
    // Icons are drawn at one fixed size, so swapping one for another leaves the geometry alone.
    // Only gaining or losing the icon moves the label and changes the width.
    if (shownBefore != !m_icon.isNull())
        relayout();
    else
        update();
}

// The foreground is kept in two places, m_foreground for the icon and the text run for the label,
// and both must be set together. The background isn't kept: paintEvent looks it up.
void AppBadge::refreshColors()
{
    m_foreground = AppTones::foregroundOf(m_tone, this);
    m_text.setColor(m_foreground);
    update();
}

// updateGeometry makes the parent layout ask for the size hints again. The repaint is asked for
// separately, because the size may turn out the same while the content differs.
void AppBadge::relayout()
{
    updateGeometry();
    update();
}

// The icon sets the height when it is taller than the label, so a small text size doesn't crop it.
int AppBadge::contentHeight() const
{
    const int label = content().labelHeight(layoutDirection());
    return m_icon.isNull() ? label : std::max(label, badgeIconSize);
}

QSize AppBadge::sizeHint() const
{
    return {2 * badgePadX + content().naturalWidth(layoutDirection()), 2 * badgePadY + contentHeight()};
}

QSize AppBadge::minimumSizeHint() const
{
    return {2 * badgePadX + content().minimumWidth(layoutDirection()), 2 * badgePadY + contentHeight()};
}

QRect AppBadge::iconRect() const
{
    return content().iconRect(this, contentRect());
}

QRect AppBadge::labelRect() const
{
    return content().labelRect(this, contentRect());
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
    // Half the height as the radius makes the ends half circles at any height.
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    p.setRenderHint(QPainter::Antialiasing, false);
    content().paint(p, this, contentRect(), m_foreground);
}

void AppBadge::changeEvent(QEvent *event)
{
    const DrawnTextChange change = drawnTextChangeOf(event);
    if (change != DrawnTextChange::none) {
        // The order matters: relayout leads to new size hints, which must not be measured from the
        // old text layout. A theme change also fetches the colours again, since they were stored
        // under the old theme.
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

PillContent AppChip::content() const
{
    return {m_icon, m_text, chipIconSize, chipIconGap};
}

QRect AppChip::contentRect() const
{
    // No vertical padding: the chip is fixed at 32 high and the content is centred in it, so a
    // 16-pixel icon starts at y 8.
    return rect().adjusted(chipPadX, 0, -chipPadX, 0);
}

AppChip::AppChip(const QString &label, bool selected, const AppIcon &icon, QWidget *parent)
    : AppTapArea(parent), m_selected(selected), m_icon(icon), m_text(label, AppTextStyle::labelMedium)
{
    m_text.setMaxLines(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(chipHeight);
    setAccessibleName(label);
    // m_selected stays as it is here. The signal carries the opposite state, and the chip looks
    // selected only once setSelected is called.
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

// Emits no changed signal, so an owner can call this from its handler of that signal without a
// loop.
void AppChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // This marks which state flag changed, not its new value. m_selected is already set, so it
        // holds the new value when the event goes out.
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

void AppChip::setTone(AppTone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    refresh();
}

// Worked out on each call from the tone, the selection and the theme. With a tone other than
// neutral, selecting swaps just the border, from the foreground at 40% opacity to the brand
// colour; a neutral chip changes all four colours.
AppChip::Colors AppChip::colors() const
{
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    if (m_tone != AppTone::neutral) {
        const QColor foreground = AppTones::foregroundOf(m_tone, this);
        QColor border = foreground;
        border.setAlphaF(0.4f);
        return {AppTones::backgroundOf(m_tone, this), m_selected ? brand.brand : border, foreground, foreground};
    }
    if (m_selected)
        return {AppColors::color(AppColors::primaryContainer), brand.brandMuted, brand.brandDark, brand.brand};
    return {AppColors::color(AppColors::surface), AppColors::color(AppColors::line), AppColors::color(AppColors::ink),
            AppColors::color(AppColors::mutedInk)};
}

// The label's colour lives in the text run and has to be pushed there when the tone, selection or
// theme changes. The other three are read again by paintEvent.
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

QSize AppChip::sizeHint() const
{
    return {2 * chipPadX + content().naturalWidth(layoutDirection()), chipHeight};
}

QSize AppChip::minimumSizeHint() const
{
    return {2 * chipPadX + content().minimumWidth(layoutDirection()), chipHeight};
}

QRect AppChip::iconRect() const
{
    return content().iconRect(this, contentRect());
}

QRect AppChip::labelRect() const
{
    return content().labelRect(this, contentRect());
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
    // A toned chip shows its selection by a stronger border alone.
    const double border = m_selected && m_tone != AppTone::neutral ? 2 : 1;
    // A pen draws half its width to either side of the outline, so the box is drawn in by half the
    // border to keep the stroke within the widget. With a border of 1 the box is 31 high and the
    // radius 15.5; with 2 they are 30 and 15.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double r = box.height() / 2;
    p.setPen(QPen(c.border, border));
    p.setBrush(c.background);
    p.drawRoundedRect(box, r, r);
    // The hover, press and focus marks lie under the icon and the label.
    paintTapMarks(p, box, r);
    p.setRenderHint(QPainter::Antialiasing, false);
    content().paint(p, this, contentRect(), c.icon);
}

void AppChip::changeEvent(QEvent *event)
{
    const DrawnTextChange change = drawnTextChangeOf(event);
    if (change != DrawnTextChange::none) {
        // Same order as in the badge: the old layout goes first, then the colours on a theme
        // change, then the new geometry.
        m_text.invalidate();
        if (change == DrawnTextChange::theme)
            refresh();
        relayout();
    }
    AppTapArea::changeEvent(event);
}

} // namespace velmora

/*
 * Two buttons painted by hand over QAbstractButton: one with a label and an optional icon, one
 * with an icon alone. Setters store their value and ask for a repaint, and for a new layout where
 * the size depends on it; painting then derives everything from the stored state. Hover and
 * keyboard focus come from m_tap, which event() feeds, while the pressed look is the base class's
 * down flag. Busy is kept apart from enabled: presses are refused in hitButton and the key
 * handling, and a timer repaints the spinner, whose frame follows m_clock.
 */
#include "kit/design_system/app_button.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {
namespace {

constexpr int leadingIconSize = 18;
constexpr int iconGap = 8;
constexpr int spinnerSize = 18;
constexpr double radius = AppRadii::control;

// The state layer of the toolkit's buttons: the foreground at 8 % on hover, 10 % pressed or
// focused from the keyboard.
void paintStateLayer(QPainter &p, const QPainterPath &shape, const QColor &foreground, bool hovered, bool pressed,
                     bool keyboardFocus)
{
    // The states do not add up: the first match wins, so a button both hovered and pressed gets
    // 0.10, not 0.18.
    double opacity = 0;
    if (pressed)
        opacity = 0.10;
    else if (keyboardFocus)
        opacity = 0.10;
    else if (hovered)
        opacity = 0.08;
    if (opacity <= 0)
        return;
    QColor layer = foreground;
    layer.setAlphaF(float(opacity));
    p.fillPath(shape, layer);
}

// A button that turns busy lets go of its pressed look and spins (when motion is on); one that
// stops being busy stops spinning.
void startOrStopSpinning(QAbstractButton *button, QTimer &spin, bool busy)
{
    // Busy may begin while the button is held down. AppButton swallows the release from then on,
    // so without setDown(false) it would still look pressed once it stops being busy.
    if (busy) {
        button->setDown(false);
        if (AppMotion::enabled())
            spin.start();
    } else {
        spin.stop();
    }
}

// Tells assistive technology that the button's busy state changed.
void tellBusyChanged(QWidget *button)
{
    if (QAccessible::isActive()) {
        // The state passed here marks which flags changed, not their new values, so busy is set to
        // true when the busy state ends as well.
        QAccessible::State changed;
        changed.busy = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

// ---- AppButton -------------------------------------------------------------------------------

AppButton::AppButton(const QString &label, AppButtonVariant variant, AppButtonSize size, QWidget *parent)
    : QAbstractButton(parent), m_variant(variant), m_size(size)
{
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // 16 ms gives about 60 repaints a second; the timer only asks for painting, and the spinner's
    // position comes from the elapsed time, so a late tick skips ahead instead of slowing it.
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
    refreshPolicy();
    refreshCursor();
}

void AppButton::setLabel(const QString &label)
{
    setText(label);
    updateGeometry();
    update();
}

// No size depends on the variant, so a repaint is enough and the layout is left alone.
void AppButton::setVariant(AppButtonVariant variant)
{
    m_variant = variant;
    update();
}

void AppButton::setButtonSize(AppButtonSize size)
{
    m_size = size;
    refreshPolicy();
    updateGeometry();
    update();
}

void AppButton::setLeadingIcon(const AppIcon &icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void AppButton::setBusy(bool busy)
{
    // Setting the same value again must not restart the timer or announce a change that did not
    // happen.
    if (busy == m_busy)
        return;
    // Stored before the calls below, because refreshCursor reads it through isInteractive.
    m_busy = busy;
    startOrStopSpinning(this, m_spin, busy);
    refreshCursor();
    update();
    tellBusyChanged(this);
}

void AppButton::setExpand(bool expand)
{
    m_expand = expand;
    refreshPolicy();
    updateGeometry();
}

// Maximum makes the size hint the upper limit, yet lets a tight layout shrink the button down to
// minimumSizeHint; the height is fixed either way.
void AppButton::refreshPolicy()
{
    setSizePolicy(m_expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Depends on both enabled and busy, so it has to run after either changes: setBusy and changeEvent
// call it.
void AppButton::refreshCursor()
{
    if (isInteractive())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// The two values are independent, and zero counts as an override. On a medium button, (-1, 8)
// keeps the height of 44 and sets the padding to 8.
void AppButton::setMetricsOverride(int height, int padding)
{
    m_heightOverride = height;
    m_paddingOverride = padding;
    updateGeometry();
    update();
}

int AppButton::heightOf(AppButtonSize size)
{
    switch (size) {
    case AppButtonSize::small: return 36;
    case AppButtonSize::medium: return 44;
    case AppButtonSize::large: return 52;
    }
    // Reached only by a value outside the enumeration; it falls back to the medium height.
    return 44;
}

int AppButton::paddingOf(AppButtonSize size)
{
    switch (size) {
    case AppButtonSize::small: return 12;
    case AppButtonSize::medium: return 16;
    case AppButtonSize::large: return 24;
    }
    return 16;
}

AppButtonColors AppButton::colorsFor(AppButtonVariant variant, bool interactive, const QWidget *context)
{
    const VelmoraBrand &brand = VelmoraBrand::of(context);
    const QColor none(Qt::transparent);
    // Without interaction the variants differ only in their ground and border: ghost has no fill,
    // outline alone keeps its line, and all share the faint ink.
    if (!interactive) {
        const QColor background = variant == AppButtonVariant::ghost ? none : AppColors::color(AppColors::fill);
        const QColor border = variant == AppButtonVariant::outline ? AppColors::color(AppColors::line) : none;
        return {background, AppColors::color(AppColors::faintInk), border};
    }
    switch (variant) {
    case AppButtonVariant::primary: return {brand.brand, AppColors::color(AppColors::white), none};
    case AppButtonVariant::secondary: return {brand.brandSoft, brand.brandDark, none};
    case AppButtonVariant::outline:
        return {AppColors::color(AppColors::white), AppColors::color(AppColors::ink), AppColors::color(AppColors::line)};
    case AppButtonVariant::ghost: return {none, brand.brand, none};
    case AppButtonVariant::destructive:
        return {AppColors::color(AppColors::error), AppColors::color(AppColors::white), none};
    }
    return {};
}

// Asks for the interactive colours although the button is busy, since the other set would give
// every variant the same faint ink.
QColor AppButton::busyIndicatorColor(AppButtonVariant variant, const QWidget *context)
{
    // A busy button stands on the disabled ground (the pale fill, or nothing for a ghost). A
    // variant whose label is white on its own colour turns that colour into the spinner's, so the
    // spinner stands out; the others keep the colour of their label.
    const AppButtonColors own = colorsFor(variant, true, context);
    if (variant == AppButtonVariant::primary || variant == AppButtonVariant::destructive)
        return own.background;
    return own.foreground;
}

AppButtonColors AppButton::colors() const
{
    return colorsFor(m_variant, isInteractive(), this);
}

int AppButton::labelPixelSize() const
{
    return labelFont().pixelSize();
}

QFont AppButton::labelFont() const
{
    QFont font = AppTypography::font(AppTextStyle::labelLarge);
    // Only the small size leaves the style's own size: 13 times the text scale, rounded, so a
    // scale of 1.3 gives 16.9 and then 17. The lower bound of 1 is there because QFont refuses a
    // pixel size of zero.
    if (m_size == AppButtonSize::small)
        font.setPixelSize(std::max(1, int(std::lround(13 * AppTheme::current().textScale))));
    if (!m_labelFontFamily.isEmpty())
        font.setFamilies({m_labelFontFamily});
    return font;
}

void AppButton::setLabelFontFamily(const QString &family)
{
    if (m_labelFontFamily == family)
        return;
    m_labelFontFamily = family;
    updateGeometry();
    update();
}

// The text width is rounded up so that paintEvent does not elide a label for a fraction of a
// pixel. A medium button with an icon and a label 60.2 wide gets 61 + 18 + 8 + 2 * 16 = 119 by 44.
QSize AppButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    double content = std::ceil(metrics.horizontalAdvance(text()));
    if (!m_icon.isNull())
        content += leadingIconSize + (text().isEmpty() ? 0 : iconGap);
    const int pad = m_paddingOverride >= 0 ? m_paddingOverride : paddingOf(m_size);
    const int height = m_heightOverride >= 0 ? m_heightOverride : heightOf(m_size);
    return QSize(int(content) + 2 * pad, height);
}

QSize AppButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const int pad = m_paddingOverride >= 0 ? m_paddingOverride : paddingOf(m_size);
    // Leaves 24 for a shortened label, from which the gap after an icon is also taken: a medium
    // button with an icon can shrink to 32 + 18 + 24 = 74. A button whose hint is smaller keeps
    // its hint.
    const int least = 2 * pad + (m_icon.isNull() ? 0 : leadingIconSize) + 24;
    return QSize(std::min(hint.width(), least), hint.height());
}

void AppButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppButtonColors c = colors();
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (c.background.alpha() > 0)
        p.fillPath(shape, c.background);
    if (c.border.alpha() > 0) {
        QPainterPath border;
        // The 1 wide pen is centred on its path, so the path is inset by half a pixel to keep the
        // whole line inside the widget; the radius shrinks with it to stay concentric.
        border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        p.setPen(QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(border);
    }

    // Returns before the state layer, the focus ring and the content, so a busy button shows its
    // ground and the spinner alone.
    if (m_busy) {
        const QRectF spin(box.center().x() - spinnerSize / 2.0, box.center().y() - spinnerSize / 2.0, spinnerSize,
                          spinnerSize);
        AppSpinner::paintFrame(p, spin, 2, busyIndicatorColor(m_variant, this), m_clock.elapsed());
        return;
    }

    if (isInteractive())
        paintStateLayer(p, shape, c.foreground, m_tap.hovered, isDown(), m_tap.keyboardFocus);
    if (m_tap.keyboardFocus && isInteractive()) {
        QPainterPath ring;
        // An inset of 1 puts the 2 wide ring exactly on the outer two pixels, where the widget's
        // edge does not clip it.
        ring.addRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        QColor ringColor = VelmoraBrand::of(this).brand;
        // These two have a strong ground of their own, and on primary a ring in the brand colour
        // would vanish into it.
        if (m_variant == AppButtonVariant::primary || m_variant == AppButtonVariant::destructive)
            ringColor = AppColors::color(AppColors::ink);
        p.setPen(QPen(ringColor, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ring);
    }

    const int pad = m_paddingOverride >= 0 ? m_paddingOverride : paddingOf(m_size);
    const QRectF inner = box.adjusted(pad, 0, -pad, 0);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // Includes the gap, but only when a label follows, so an icon alone is centred exactly.
    const double iconRoom = m_icon.isNull() ? 0 : leadingIconSize + (text().isEmpty() ? 0 : iconGap);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, inner.width() - iconRoom));
    const double contentWidth = iconRoom + metrics.horizontalAdvance(shown);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Centres icon and label as one block, and never starts left of the padding. At 200 wide with
    // padding 16, an icon and a label 60 wide, the block is 86, start is 16 + 41 = 57 and the
    // label begins at 83.
    double start = inner.left() + std::max(0.0, (inner.width() - contentWidth) / 2);
    // In a right-to-left layout the icon comes first from the right.
    QRectF iconRect;
    QRectF textRect;
    if (!rtl) {
        iconRect = QRectF(start, box.top(), iconRoom > 0 ? leadingIconSize : 0, box.height());
        textRect = QRectF(start + iconRoom, box.top(), contentWidth - iconRoom, box.height());
    } else {
        // With the same numbers the block ends at 143: the icon takes 125 to 143 and the label 57
        // to 117, which leaves the gap of 8 between them.
        const double end = start + contentWidth;
        iconRect = QRectF(end - (iconRoom > 0 ? leadingIconSize : 0), box.top(), iconRoom > 0 ? leadingIconSize : 0, box.height());
        textRect = QRectF(start, box.top(), contentWidth - iconRoom, box.height());
    }
    if (!m_icon.isNull())
        m_icon.paint(p, iconRect, leadingIconSize, c.foreground, this);
    p.setFont(font);
    p.setPen(c.foreground);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void AppButton::mousePressEvent(QMouseEvent *event)
{
    // Accepted here because the base class ignores a press that hitButton refuses, and an ignored
    // mouse event goes on to the parent widget.
    if (m_busy) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void AppButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_busy) {
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void AppButton::keyPressEvent(QKeyEvent *event)
{
    // Only the activating keys are swallowed; Tab and the others still reach the base class, so
    // focus can leave a busy button.
    if (m_busy && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    // Return and Enter click on the press, while Space goes to the base class and clicks on its
    // release. A held key repeats, so repeats are accepted without clicking again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AppButton::keyReleaseEvent(QKeyEvent *event)
{
    if (m_busy && event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void AppButton::changeEvent(QEvent *event)
{
    // setEnabled does not pass through a setter of this class, so the cursor is corrected here.
    if (event->type() == QEvent::EnabledChange)
        refreshCursor();
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

bool AppButton::event(QEvent *event)
{
    // m_tap only watches: the event goes on to the base class whatever it returns.
    if (m_tap.follow(event))
        update();
    return QAbstractButton::event(event);
}

// The base class asks this before it takes a mouse press or turns a release into a click. The
// whole rectangle counts, including the corners outside the rounded shape.
bool AppButton::hitButton(const QPoint &pos) const
{
    return !m_busy && rect().contains(pos);
}

// ---- AppIconButton ---------------------------------------------------------------------------

AppIconButton::AppIconButton(const AppIcon &icon, const QString &tooltip, int size, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_color(AppColors::color(AppColors::mutedInk)), m_iconSize(size)
{
    setToolTip(tooltip);
    // There is no text to read out, so the tooltip also serves as the accessible name.
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void AppIconButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    startOrStopSpinning(this, m_spin, busy);
    setCursor(busy ? Qt::BusyCursor : Qt::PointingHandCursor);
    update();
    tellBusyChanged(this);
}

bool AppIconButton::hitButton(const QPoint &pos) const
{
    // This class has no mouse handlers of its own, so this refusal is what keeps a busy button
    // from taking mouse presses.
    return !m_busy && rect().contains(pos);
}

void AppIconButton::setAppIcon(const AppIcon &icon)
{
    m_icon = icon;
    update();
}

void AppIconButton::setIconColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppIconButton::setTargetSize(int size)
{
    m_target = size;
    updateGeometry();
    update();
}

void AppIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Busy does not count as disabled here, so the spinner keeps the icon's full colour.
    const QColor color = enabled ? m_color : AppColors::withOpacity(m_color.rgba(), 0.38);
    // A larger target does not enlarge the halo: a target of 56 keeps 40, while one of 32 shrinks
    // it to 32.
    const double halo = std::min(40, std::min(width(), height()));
    const QRectF circle(width() / 2.0 - halo / 2, height() / 2.0 - halo / 2, halo, halo);
    if (enabled && (isDown() || m_tap.hovered || m_tap.keyboardFocus)) {
        QColor layer = m_color;
        layer.setAlphaF(isDown() || m_tap.keyboardFocus ? 0.10f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(layer);
        p.drawEllipse(circle);
    }
    if (m_tap.keyboardFocus && enabled) {
        p.setPen(QPen(VelmoraBrand::of(this).brand, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    if (m_busy) {
        // The spinner takes the icon's size, limited to the widget's shorter side so that it is
        // not cut off.
        const double side = std::min<double>(m_iconSize, std::min(width(), height()));
        const QRectF spinner(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
        // With motion off the time is fixed at 0, so repaints for other reasons, such as hover, do
        // not move the spinner.
        AppSpinner::paintFrame(p, spinner.adjusted(1, 1, -1, -1), 2, color,
                               AppMotion::enabled() ? m_clock.elapsed() : 0);
        return;
    }
    m_icon.paint(p, QRectF(rect()), m_iconSize, color, this);
}

bool AppIconButton::event(QEvent *event)
{
    // A busy button takes no press from the keyboard either.
    if (m_busy && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // The cast is valid because the condition above lets only key presses and releases
        // through.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (m_tap.follow(event))
        update();
    // Keeps the accessible name in step when setToolTip is called later; a name set separately is
    // replaced at that moment.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QAbstractButton::event(event);
}

} // namespace velmora

/*
 * Restyles scroll bars, menus, tooltips, check boxes and radio buttons on top of Qt's Fusion
 * style, passing on what it does not handle. Qt asks for sizes first (pixelMetric,
 * sizeFromContents), then for the places of parts, then for the drawing, so these answers have to
 * agree; the constants at the top are what they share. Scroll bar geometry has a single source,
 * scrollBarPart, which serves both hit testing and painting. Colours are looked up at drawing
 * time, except for the tooltip palette, which polish sets on the widget.
 */
#include "kit/design_system/app_style.h"

#include "kit/design_system/app_chip_row.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/velmora_brand.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <climits>

namespace velmora {
namespace {

// Scroll bars: 10 thick, the handle 2 in from every side, at least 32 long, no arrow buttons.
constexpr int scrollBarThickness = 10;
constexpr int scrollBarInset = 2;
constexpr int scrollHandleMinimum = 32;
// Half the handle's thickness, 10 less 2 on either side, so its ends come out fully round.
constexpr double scrollHandleRadius = 3;

// Context menus: a 1-pixel border, 6 above the first entry and under the last; each entry 8 above
// and below its text, 16 before it and 24 after it; separators a 1-pixel line with 6 on each side.
constexpr int menuBorder = 1;
constexpr int menuVerticalPadding = 6;
// In the order left, top, right, bottom, written for left-to-right; drawControl mirrors the
// finished rectangles for the other direction.
constexpr QMargins menuItemPadding(16, 8, 24, 8);
constexpr int menuSeparatorMargin = 6;
constexpr int menuShortcutGap = 12;

// Tooltips: 4 above and below the text, 8 at the sides, radius 8.
constexpr int tooltipFrame = 8;
constexpr QMargins tooltipPadding(8, 4, 8, 4);

bool isTooltip(const QWidget *widget)
{
    // QTipLabel is private to Qt, so it can only be told by its class name. A null widget, which
    // style calls may pass, counts as no tooltip.
    return widget && widget->inherits("QTipLabel");
}

// Whether a scroll area stands where the kit lets the ground show through it.
bool isOnKitGround(const QScrollArea *area)
{
    for (const QWidget *w = area->parentWidget(); w; w = w->parentWidget()) {
        // Tested before the window check below, so a sheet that is itself the window still counts.
        // The search goes no further than that window.
        if (qobject_cast<const AppPage *>(w) || qobject_cast<const AppFormSheet *>(w) || qobject_cast<const AppChipRow *>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// The groove, handle and the two pages of a scroll bar (it has no arrow buttons).
QRect scrollBarPart(const QStyleOptionSlider *bar, QStyle::SubControl part)
{
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // Worked example for a vertical bar 10 × 204, values 0 to 300, page step 100: the groove is 6
    // × 200 and the handle 100 * 200 / 400 = 50 long. At position 150 it starts at 75, halfway
    // along the 150 left over. The page before it then covers 0 to 75 and the page after it 125 to
    // 200.
    const QRect groove = bar->rect.adjusted(scrollBarInset, scrollBarInset, -scrollBarInset, -scrollBarInset);
    const int length = horizontal ? groove.width() : groove.height();
    int handleLength = length;
    // With nothing to scroll the handle keeps the whole groove and both pages are empty; skipping
    // the division also avoids a zero divisor when the page step is 0.
    if (bar->maximum != bar->minimum) {
        // In 64 bits, since the distance between two int limits, and the product with the page
        // step, can overflow an int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        handleLength = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
        // A page of 10 in a range of 990 would give a handle of 2 on a groove of 200, too short to
        // grab, so it becomes 32.
        if (handleLength < scrollHandleMinimum || range > INT_MAX / 2)
            handleLength = scrollHandleMinimum;
        // On a groove shorter than the minimum the handle stops at the groove's length; the travel
        // passed on below must not go negative.
        handleLength = std::min(handleLength, length);
    }
    const int start = QStyle::sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                      length - handleLength, bar->upsideDown);
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(groove.left() + from, groove.top(), size, groove.height())
                          : QRect(groove.left(), groove.top() + from, groove.width(), size);
    };
    QRect r;
    switch (part) {
    case QStyle::SC_ScrollBarGroove:
        r = groove;
        break;
    case QStyle::SC_ScrollBarSlider:
        r = along(start, handleLength);
        break;
    case QStyle::SC_ScrollBarSubPage:
        r = along(0, start);
        break;
    case QStyle::SC_ScrollBarAddPage:
        r = along(start + handleLength, length - start - handleLength);
        break;
    default:
        return {}; // no arrow buttons, no first or last buttons
    }
    // Mirrors within the whole bar for right-to-left. A vertical bar comes out unchanged, because
    // its inset is the same on both sides.
    return QStyle::visualRect(bar->direction, bar->rect, r);
}

} // namespace

// The proxy takes ownership of the Fusion style it is given.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// The area and its viewport each fill their own background, so both have to be told not to.
void AppStyle::makeScrollAreaClear(QScrollArea *scrollArea)
{
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setAutoFillBackground(false);
    scrollArea->viewport()->setAutoFillBackground(false);
}

void AppStyle::polish(QWidget *widget)
{
    // The base goes first, so that the settings below have the last word.
    QProxyStyle::polish(widget);
    if (auto *area = qobject_cast<QScrollArea *>(widget)) {
        // The parents are read at this moment, so an area has to be in its final place before it
        // is polished.
        if (isOnKitGround(area))
            makeScrollAreaClear(area);
    } else if (qobject_cast<QScrollBar *>(widget)) {
        widget->setAttribute(Qt::WA_Hover); // the handle darkens under the pointer
    } else if (isTooltip(widget)) {
        widget->setContentsMargins(tooltipPadding);
        // The window under the rounded panel is the tooltip colour too (tooltips are not
        // translucent), so the panel's corners do not show another colour.
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::Window, palette.brush(QPalette::ToolTipBase));
        widget->setPalette(palette);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return 400;
    case SH_ToolTip_FallAsleepDelay:
        // Within these 2000 ms after a tooltip closes, the next one appears without the wake-up
        // delay.
        return 2000;
    case SH_LineEdit_PasswordCharacter:
        return 0x2022; // •
    case SH_LineEdit_PasswordMaskDelay:
        // No delay: a typed character is masked at once instead of showing for a moment.
        return 0;
    case SH_UnderlineShortcut:
        // drawControl reads this same hint to decide whether a menu entry underlines its mnemonic.
        return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_ScrollBar_Transient:
        return 0; // the thin bars stay shown
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_TextCursorWidth:
        return 2;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 18;
    case PM_RadioButtonLabelSpacing:
        return AppGaps::l; // the language rows' circle and name
    case PM_ScrollBarExtent:
        return scrollBarThickness;
    case PM_ScrollBarSliderMin:
        // The same minimum as in scrollBarPart, so that sizes worked out from the metric match the
        // handle that is drawn.
        return scrollHandleMinimum;
    case PM_MenuPanelWidth:
        return menuBorder;
    case PM_MenuVMargin:
        return menuVerticalPadding;
    case PM_MenuHMargin:
        // No side margin, so the highlight of an entry reaches from border to border.
        return 0;
    case PM_ToolTipLabelFrameWidth:
        if (isTooltip(widget))
            return tooltipFrame;
        return QProxyStyle::pixelMetric(metric, option, widget);
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                 const QWidget *widget) const
{
    if (type == CT_MenuItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return {contentsSize.width(), 1 + 2 * menuSeparatorMargin};
            QSize size = contentsSize;
            if (item->text.contains(QLatin1Char('\t')))
                size.rwidth() += menuShortcutGap;
            // The padding adds 40 across and 16 down: a text of 100 × 17 gives an entry of 140 ×
            // 33, or 152 × 33 with a shortcut. drawControl takes the same margins off again, so
            // the two must change together.
            return size.grownBy(menuItemPadding);
        }
    }
    // QScrollBar has already built this size from the extent and handle metrics above.
    if (type == CT_ScrollBar)
        return contentsSize;
    // A line edit without a frame (the editors inside the kit's input boxes) is as tall as its
    // text: Fusion would add room for a frame it does not draw.
    if (type == CT_LineEdit) {
        // A line width of 0 is how QLineEdit reports that its frame is off.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth == 0)
            return contentsSize;
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                               const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        // QScrollBar finds the part under the pointer through this call, so a press lands on the
        // handle exactly where drawComplexControl paints it.
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option))
            return scrollBarPart(bar, subControl);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        // The track shows what is behind it; only the handle is drawn.
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            return;
        const QRect handle = scrollBarPart(bar, SC_ScrollBarSlider);
        // A bar too small to leave anything inside its insets, 4 pixels or less in either
        // direction, has no handle to draw.
        if (handle.isEmpty())
            return;
        // State_MouseOver holds anywhere on the bar; the active sub-control narrows it down to the
        // handle, so the pointer on the track does not darken it.
        const bool hovered = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hovered ? AppColors::color(AppColors::mutedInk) : AppColors::withOpacity(AppColors::faintInk, 0.55));
        painter->drawRoundedRect(QRectF(handle), scrollHandleRadius, scrollHandleRadius);
        painter->restore();
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    switch (element) {
    case CE_MenuItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // An option of another type is left to the base style at the end.
        if (!item)
            break;
        painter->save();
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->fillRect(QRect(item->rect.left(), item->rect.top() + menuSeparatorMargin, item->rect.width(), 1),
                              AppColors::color(AppColors::divider));
            painter->restore();
            return;
        }
        const bool enabled = item->state & State_Enabled;
        // A disabled entry can be the selected one too, for example by keyboard, but gets no
        // highlight.
        if (enabled && (item->state & State_Selected))
            painter->fillRect(item->rect, AppColors::color(AppColors::fill));
        painter->setPen(AppColors::color(enabled ? AppColors::ink : AppColors::faintInk));
        painter->setFont(item->font);
        const QRect content = item->rect.marginsRemoved(menuItemPadding);
        QRect label = content;
        // The reserved width is the same for the entries of a menu, so their shortcuts line up. In
        // an entry 216 wide with 40 reserved, the content is 176 and the label 136 wide, from 16
        // to 151; the shortcut's rectangle runs from 151 to 199.
        label.setWidth(content.width() - item->reservedShortcutWidth);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine
                          | (styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
        QString text = item->text;
        // Qt puts the shortcut after a tab in the entry's text. "Copy\tCtrl+C" draws "Ctrl+C"
        // here, and the copy is then cut to "Copy" for the label below.
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            // After the label, and (mirrored) the entry's start padding from the far edge.
            const QRect shortcut(label.topRight(), QPoint(item->rect.right() - menuItemPadding.left(), label.bottom()));
            painter->drawText(visualRect(item->direction, item->rect, shortcut), flags, text.mid(tab + 1));
            text.truncate(tab);
        }
        painter->drawText(visualRect(item->direction, item->rect, label), flags, text);
        painter->restore();
        return;
    }
    case CE_MenuEmptyArea:
        return; // the panel is filled already
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const VelmoraBrand &brand = VelmoraBrand::of(widget);
    switch (element) {
    // Returning without drawing drops the focus rectangle for any widget that asks this style for
    // it.
    case PE_FrameFocusRect:
        return; // the kit's views draw their own focus
    case PE_PanelMenu:
    case PE_FrameMenu: {
        // The surface colour inside a 1-pixel line.
        const QRect r = option->rect;
        // Only the panel is filled. The frame is a request of its own, and filling there could
        // paint over entries already drawn.
        if (element == PE_PanelMenu)
            painter->fillRect(r, AppColors::color(AppColors::surface));
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppColors::color(AppColors::line));
        painter->drawRect(QRect(r.left(), r.top(), r.width(), menuBorder));
        // QRect::bottom() is the last row inside, top + height - 1, hence the + 1: in a menu 100
        // high from 0 the line lies on row 99. The right edge works the same way.
        painter->drawRect(QRect(r.left(), r.bottom() - menuBorder + 1, r.width(), menuBorder));
        painter->drawRect(QRect(r.left(), r.top(), menuBorder, r.height()));
        painter->drawRect(QRect(r.right() - menuBorder + 1, r.top(), menuBorder, r.height()));
        painter->restore();
        return;
    }
    case PE_PanelTipLabel: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // Taken from the palette, as polish does for the window behind, so panel and corners
        // match.
        painter->setBrush(option->palette.toolTipBase());
        painter->drawRoundedRect(QRectF(option->rect), AppRadii::small, AppRadii::small);
        painter->restore();
        return;
    }
    case PE_IndicatorCheckBox: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // In by half of the 1.5 pen, so the outline stays inside the option's rectangle: an 18 box
        // has a path 16.5 across.
        const QRectF box = QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75);
        // Partly checked counts as on: it gets the same filled box, with a dash in place of the
        // tick.
        const bool on = option->state & (State_On | State_NoChange);
        const bool enabled = option->state & State_Enabled;
        const QColor fill = enabled ? brand.brand : AppColors::color(AppColors::faintInk);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            // Without a pen the inset is taken back, so the filled box is as large outside as the
            // outlined one and does not jump when toggled.
            painter->drawRoundedRect(box.adjusted(-0.75, -0.75, 0.75, 0.75), 5, 5);
            QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            const QRectF r = box;
            if (option->state & State_NoChange) {
                painter->drawLine(QPointF(r.left() + r.width() * 0.25, r.center().y()),
                                  QPointF(r.right() - r.width() * 0.25, r.center().y()));
            } else {
                QPainterPath check;
                // The points are fractions of the box, so the tick scales with it. In an 18 box it
                // runs from about (4.4, 9.3) down to (7.7, 12.6) and up to (13.6, 5.7).
                check.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
                check.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
                check.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.30);
                painter->drawPath(check);
            }
        } else {
            painter->setPen(QPen(enabled ? AppColors::color(AppColors::mutedInk) : AppColors::color(AppColors::faintInk), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(box, 5, 5);
        }
        painter->restore();
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // In by half of the 2 pen: an 18 indicator has a ring path 16 across.
        const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
        const bool on = option->state & State_On;
        const bool enabled = option->state & State_Enabled;
        const QColor active = enabled ? brand.brand : AppColors::color(AppColors::faintInk);
        painter->setPen(QPen(on ? active : AppColors::color(enabled ? AppColors::mutedInk : AppColors::faintInk), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(active);
            // drawEllipse takes radii here, so a quarter of the box makes a dot half as wide as
            // the ring: 8 in 16.
            painter->drawEllipse(box.center(), box.width() * 0.25, box.height() * 0.25);
        }
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

} // namespace velmora

#include "kit/design_system/app_style.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/velmora_brand.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace velmora {

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return 400;
    case SH_ToolTip_FallAsleepDelay:
        return 2000;
    case SH_LineEdit_PasswordCharacter:
        return 0x2022; // •
    case SH_LineEdit_PasswordMaskDelay:
        return 0;
    case SH_UnderlineShortcut:
        return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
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
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const VelmoraBrand &brand = VelmoraBrand::of(widget);
    switch (element) {
    case PE_FrameFocusRect:
        return; // the kit's views draw their own focus
    case PE_IndicatorCheckBox: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75);
        const bool on = option->state & (State_On | State_NoChange);
        const bool enabled = option->state & State_Enabled;
        const QColor fill = enabled ? brand.brand : AppColors::color(AppColors::faintInk);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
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

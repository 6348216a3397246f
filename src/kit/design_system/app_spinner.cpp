/*
 * Draws a spinning arc from elapsed time alone: a repaint hands the clock's milliseconds to the
 * static paintFrame, which keeps no state of its own. The timer only asks for repaints, so a late
 * tick skips ahead instead of slowing the turn. It runs from showEvent to hideEvent, while the
 * clock runs on from construction.
 */
#include "kit/design_system/app_spinner.h"

#include "kit/design_system/app_motion.h"
#include "kit/design_system/velmora_brand.h"

#include <QPainter>

#include <cmath>

namespace velmora {

AppSpinner::AppSpinner(int diameter, double strokeWidth, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(strokeWidth), m_color(VelmoraBrand::defaults().brand)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void AppSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void AppSpinner::setDiameter(int diameter)
{
    m_diameter = diameter;
    updateGeometry();
    update();
}

void AppSpinner::setStrokeWidth(double width)
{
    m_stroke = width;
    update();
}

void AppSpinner::paintFrame(QPainter &painter, const QRectF &rect, double strokeWidth, const QColor &color,
                            qint64 elapsedMs)
{
    // The arc turns once every 1.333 s while its length swings between 10° and 270°.
    const double cycle = AppMotion::spinnerTurn;
    // Starts a quarter turn in, so the first frame already shows a good length of arc.
    const double t = AppMotion::enabled() ? std::fmod(double(elapsedMs) + cycle / 4, cycle) / cycle : 0.25;
    // At t = 0.25 the swing is 0.5, which gives an arc of 140° starting at 180°; with motion off
    // this is the still frame.
    const double swing = (1 - std::cos(t * 2 * M_PI)) / 2; // 0 → 1 → 0
    const double sweep = 10 + 260 * swing;
    const double start = 360 * t * 1.5 + 90 * swing;
    const double half = strokeWidth / 2;
    // The pen is centred on its path, so the path lies half a stroke in: 18 with a stroke of 2
    // leaves 16.
    const QRectF arc = rect.adjusted(half, half, -half, -half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock; the minus signs
    // turn the arc clockwise.
    painter.drawArc(arc, int(-start * 16), int(-sweep * 16));
    painter.restore();
}

void AppSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    paintFrame(painter, box, m_stroke, m_color, m_clock.elapsed());
}

void AppSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (AppMotion::enabled())
        m_timer.start();
}

void AppSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace velmora

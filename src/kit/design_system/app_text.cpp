/*
 * Wraps one `AppTextRun` in a widget: the run holds the text and its style and does the measuring
 * and drawing, while the widget supplies its width and layout direction with each question. Each
 * setter asks the run first and acts only if the run reports a change. Changes that can affect
 * measurements go through `invalidate`; a new colour needs just a repaint. The application's
 * motion switch is also kept here.
 */
#include "kit/design_system/app_text.h"

#include "kit/design_system/app_motion.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
// One flag for the whole process. Setting it notifies nobody; it takes effect where `enabled()` is
// next asked.
bool motionEnabled = true;
} // namespace

bool AppMotion::enabled()
{
    return motionEnabled;
}

void AppMotion::setEnabled(bool enabled)
{
    motionEnabled = enabled;
}

AppText::AppText(QWidget *parent) : AppText(QString(), AppTextStyle::bodyMedium, parent) {}

AppText::AppText(const QString &text, AppTextStyle style, QWidget *parent) : QWidget(parent), m_run(text, style)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

AppText::~AppText() = default;

void AppText::setText(const QString &text)
{
    if (!m_run.setText(text))
        return;
    invalidate();
    // The event is built only while assistive technology is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AppText::setTextStyle(AppTextStyle style)
{
    if (m_run.setStyle(style))
        invalidate();
}

void AppText::setColor(const QColor &color)
{
    if (m_run.setColor(color))
        update();
}

void AppText::setWeight(int weight)
{
    if (m_run.setWeight(weight))
        invalidate();
}

void AppText::setStrikeOut(bool strikeOut)
{
    if (m_run.setStrikeOut(strikeOut))
        invalidate();
}

void AppText::setSize(double size)
{
    if (m_run.setSize(size))
        invalidate();
}

void AppText::setMaxLines(int lines)
{
    if (!m_run.setMaxLines(lines))
        return;
    QSizePolicy policy = sizePolicy();
    // A single line is equally high at any width, so layouts need not ask for a height by width.
    // This has to agree with `hasHeightForWidth`, which tests the same condition.
    policy.setHeightForWidth(m_run.maxLines() != 1);
    setSizePolicy(policy);
    invalidate();
}

void AppText::setAlignment(Qt::Alignment alignment)
{
    if (m_run.setAlignment(alignment))
        invalidate();
}

void AppText::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    if (m_run.setTextDirection(direction))
        invalidate();
}

Qt::LayoutDirection AppText::effectiveDirection() const
{
    return m_run.effectiveDirection(layoutDirection());
}

bool AppText::isLeftToRightValue(const QString &text)
{
    return AppTextRun::isLeftToRightValue(text);
}

QFont AppText::textFont() const
{
    return m_run.font();
}

double AppText::lineHeight() const
{
    return m_run.lineHeight();
}

void AppText::invalidate()
{
    // The run goes first, so that the size questions `updateGeometry` brings about are not
    // answered from the old measurements.
    m_run.invalidate();
    updateGeometry();
    update();
}

int AppText::lineCount() const
{
    // Goes by the width the widget has now, so before a layout has sized it the answer is not yet
    // the final one. The same holds for `shownLines` and `isElided`.
    return m_run.lineCount(width(), layoutDirection());
}

QStringList AppText::shownLines() const
{
    return m_run.shownLines(width(), layoutDirection());
}

bool AppText::isElided() const
{
    return m_run.isElided(width(), layoutDirection());
}

QSize AppText::sizeHint() const
{
    const double natural = m_run.naturalWidth(layoutDirection());
    return QSize(int(natural), heightForWidth(int(natural)));
}

QSize AppText::minimumSizeHint() const
{
    const double natural = m_run.naturalWidth(layoutDirection());
    const int height = int(std::ceil(lineHeight()));
    // A text may be squeezed to 24 pixels when it is one line and to 48 when it wraps, but a
    // shorter text asks for no more than its own width: 10 pixels stay 10. The height is one line,
    // rounded up, so 19.2 gives 20.
    if (m_run.maxLines() == 1)
        return QSize(int(std::min(natural, 24.0)), height);
    return QSize(int(std::min(natural, 48.0)), height);
}

bool AppText::hasHeightForWidth() const
{
    return m_run.maxLines() != 1;
}

int AppText::heightForWidth(int width) const
{
    return m_run.height(width, layoutDirection());
}

void AppText::paintEvent(QPaintEvent *)
{
    if (m_run.text().isEmpty())
        return;
    QPainter painter(this);
    m_run.draw(painter, QPointF(0, 0), width(), layoutDirection());
}

void AppText::changeEvent(QEvent *event)
{
    if (AppTextRun::isOutdatedBy(event))
        invalidate();
    QWidget::changeEvent(event);
}

void AppText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Line breaks, the ellipsis and the start side depend on the width, so the old picture cannot
    // be kept in part.
    update();
}

} // namespace velmora

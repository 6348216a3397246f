/*
 * Paints a day, its month and, if asked, its year as centred lines on a rounded background. Every
 * setter leads to `refresh`, which puts texts and colours into the three text runs, and
 * `paintEvent` only draws what they hold. `sizeHint` and `paintEvent` add up the same rounded line
 * heights and must be changed together.
 */
#include "features/bookings/presentation/date_tile.h"

#include "i18n/localization/app_formatters.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

namespace {
constexpr int tileRadius = 12;
constexpr int tileVerticalPadding = 8;
constexpr int dayWeight = 700;
} // namespace

DateTile::DateTile(QDate date, AppTone tone, QWidget *parent)
    : QWidget(parent), m_date(date), m_tone(tone), m_day(QString(), AppTextStyle::titleLarge),
      m_month(QString(), AppTextStyle::labelSmall), m_year(QString(), AppTextStyle::labelSmall)
{
    setFixedWidth(width);
    m_day.setWeight(dayWeight);
    m_day.setAlignment(Qt::AlignHCenter);
    m_day.setMaxLines(1);
    m_month.setAlignment(Qt::AlignHCenter);
    m_month.setMaxLines(1);
    m_year.setAlignment(Qt::AlignHCenter);
    m_year.setMaxLines(1);
    // Fixed both ways, so a layout gives the tile the height of `sizeHint` and never stretches it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void DateTile::setDate(QDate date)
{
    m_date = date;
    refresh();
}

void DateTile::setTone(AppTone tone)
{
    m_tone = tone;
    refresh();
}

void DateTile::setYearShown(bool shown)
{
    if (shown == m_yearShown)
        return;
    m_yearShown = shown;
    refresh();
}

QSize DateTile::sizeHint() const
{
    // Each line is rounded up on its own, as in painting: line heights of 27.3 and 15.2 give 16 +
    // 28 + 16 = 60, with the month starting at 36.
    return QSize(width, 2 * tileVerticalPadding + int(std::ceil(m_day.lineHeight()))
                            + int(std::ceil(m_month.lineHeight()))
                            + (m_yearShown ? int(std::ceil(m_year.lineHeight())) : 0));
}

void DateTile::refresh()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    m_day.setText(formatters.dayOfMonth(m_date));
    m_month.setText(formatters.monthShort(m_date));
    // `QString::number` writes Western digits, so the year goes through the formatters to match
    // the day.
    m_year.setText(m_yearShown ? formatters.localizeDigits(QString::number(m_date.year())) : QString());
    const QColor foreground = AppTones::foregroundOf(m_tone, this);
    m_day.setColor(foreground);
    m_month.setColor(foreground);
    m_year.setColor(foreground);
    QString name = m_day.text() + QLatin1Char(' ') + m_month.text();
    if (m_yearShown)
        name += QLatin1Char(' ') + m_year.text();
    setAccessibleName(name);
    // Showing or hiding the year changes the height, so the layout has to ask for the size again;
    // a repaint alone would not do that.
    updateGeometry();
    update();
}

void DateTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), tileRadius, tileRadius);
    painter.fillPath(path, AppTones::backgroundOf(m_tone, this));
    // The day, then the month right under it, both centred, the tile's padding above them.
    const double dayTop = tileVerticalPadding;
    m_day.draw(painter, QPointF(0, dayTop), width, layoutDirection());
    const double monthTop = dayTop + std::ceil(m_day.lineHeight());
    m_month.draw(painter, QPointF(0, monthTop), width, layoutDirection());
    if (m_yearShown)
        m_year.draw(painter, QPointF(0, monthTop + std::ceil(m_month.lineHeight())), width, layoutDirection());
}

void DateTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The runs drop what they worked out before `refresh` sets the texts again. The foreground is
    // stored in the runs, so a style change needs `refresh` too; the background is looked up at
    // every paint.
    if (AppTextRun::isOutdatedBy(event)) {
        m_day.invalidate();
        m_month.invalidate();
        m_year.invalidate();
    }
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::StyleChange)
        refresh();
}

} // namespace velmora

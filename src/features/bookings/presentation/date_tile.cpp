#include "features/bookings/presentation/date_tile.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {
constexpr int tileRadius = 12;
constexpr int tileVerticalPadding = 8;
constexpr int dayWeight = 700;
} // namespace

DateTile::DateTile(QDate date, AppTone tone, QWidget *parent)
    : QWidget(parent), m_date(date), m_tone(tone), m_day(new AppText(QString(), AppTextStyle::titleLarge)),
      m_month(new AppText(QString(), AppTextStyle::labelSmall))
{
    setFixedWidth(width);
    m_day->setWeight(dayWeight);
    m_day->setAlignment(Qt::AlignHCenter);
    m_day->setMaxLines(1);
    m_month->setAlignment(Qt::AlignHCenter);
    m_month->setMaxLines(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, tileVerticalPadding, 0, tileVerticalPadding);
    column->setSpacing(0);
    column->addWidget(m_day);
    column->addWidget(m_month);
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

void DateTile::refresh()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    m_day->setText(formatters.dayOfMonth(m_date));
    m_month->setText(formatters.monthShort(m_date));
    const QColor foreground = AppTones::foregroundOf(m_tone, this);
    m_day->setColor(foreground);
    m_month->setColor(foreground);
    update();
}

void DateTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), tileRadius, tileRadius);
    painter.fillPath(path, AppTones::backgroundOf(m_tone, this));
}

void DateTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::StyleChange)
        refresh();
}

} // namespace velmora

/*
 * Draws one month as a grid of day cells under a header for changing months, with a legend of the
 * day states below. The 31 cells are made once; `placeDays` moves them to their weekday and
 * `refreshDays` gives them date, state and selection. The setters store a value and redo only the
 * part that depends on it. Taps and month changes are only signalled: the owner answers with
 * `setSelected` and `setMonth`.
 */
#include "features/public_booking/presentation/widgets/month_calendar.h"
#include "features/public_booking/presentation/widgets/loading_dim.h"

#include "core/calendar_dates.h"
#include "features/booking_links/presentation/booking_link_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"
#include "shared/state/month_cursor.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The longest month; shorter ones hide the cells left over.
constexpr int monthCalendarMaxDays = 31;
constexpr double monthCalendarDayRadius = 10;

// A weekday's narrow name above its column: drawn, not a text of its own, so assistive technology
// reads the days (whose names carry the full date) and not the row of letters above them.
class MonthWeekdayName final : public QWidget {
public:
    explicit MonthWeekdayName(QWidget *parent = nullptr) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setName(const QString &name)
    {
        m_name = name;
        update();
    }
    const QString &name() const { return m_name; }
    QSize sizeHint() const override { return {MonthCalendarDay::side, 24}; }
    QSize minimumSizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(AppTypography::font(AppTextStyle::bodySmall));
        painter.setPen(AppColors::color(AppColors::mutedInk));
        painter.drawText(rect(), Qt::AlignCenter, m_name);
    }

private:
    QString m_name;
};

// The legend's swatch of a state: its tone's background bordered with its foreground.
class MonthLegendSwatch final : public QWidget {
public:
    MonthLegendSwatch(AppTone tone, QWidget *parent = nullptr) : QWidget(parent), m_tone(tone)
    {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTones::foregroundOf(m_tone, this), 1));
        painter.setBrush(AppTones::backgroundOf(m_tone, this));
        // The half pixel inset centres the one pixel border on whole pixels, which keeps it sharp
        // and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    AppTone m_tone;
};

// Swatches and labels are both made in this order, and `retranslate` pairs them by index. Each
// state listed needs a tone, because the constructor dereferences it.
const DayState monthLegendStates[] = {DayState::free, DayState::partlyBooked, DayState::booked};

} // namespace

// ---- MonthCalendarDay ------------------------------------------------------------------------

MonthCalendarDay::MonthCalendarDay(QWidget *parent) : AppTapArea(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(side, side);
    // A cell takes no taps until `showDay` has given it a date and a state that can be picked.
    setTapEnabled(false);
    setSelected(false);
}

void MonthCalendarDay::showDay(QDate date, const QString &label, DayState state, bool selected,
                               const QString &accessibleName)
{
    m_date = date;
    m_label = label;
    m_state = state;
    // Comes after `m_state` is stored, since `isPickable` reads it.
    setTapEnabled(isPickable());
    setSelected(selected);
    setAccessibleName(accessibleName);
    update();
}

bool MonthCalendarDay::isPickable() const
{
    return MonthCalendar::isPickable(m_state);
}

bool MonthCalendarDay::isBold() const
{
    return isSelected() || isPickable();
}

QColor MonthCalendarDay::fillColor() const
{
    // Selection wins over the state's tone. For a state without a tone the invalid colour returned
    // below tells `paintEvent` to draw no box.
    if (isSelected())
        return VelmoraBrand::of(this).brand;
    const std::optional<AppTone> tone = MonthCalendar::tone(m_state);
    return tone ? AppTones::backgroundOf(*tone, this) : QColor();
}

QColor MonthCalendarDay::numberColor() const
{
    // White stands on the brand fill of a selected day; `fillColor` and this method must make
    // their choices in the same order to stay readable.
    if (isSelected())
        return AppColors::color(AppColors::white);
    const std::optional<AppTone> tone = MonthCalendar::tone(m_state);
    return tone ? AppTones::foregroundOf(*tone, this) : AppColors::color(AppColors::mutedInk);
}

void MonthCalendarDay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor fill = fillColor();
    if (fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, monthCalendarDayRadius, monthCalendarDayRadius);
    }
    // Drawn over the fill, which would otherwise cover the marks, and under the number.
    paintTapMarks(painter, box, monthCalendarDayRadius);
    QFont font = AppTypography::font(AppTextStyle::bodyLarge);
    font.setWeight(isBold() ? QFont::DemiBold : QFont::Normal);
    font.setStrikeOut(isStruckThrough());
    painter.setFont(font);
    painter.setPen(numberColor());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

// ---- MonthCalendar ---------------------------------------------------------------------------

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent), m_header(new AppPeriodSwitcher(QString(), QString(), QString())), m_grid(new QWidget),
      m_gridLayout(new QGridLayout(m_grid)), m_dim(new LoadingDim(m_grid))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Nothing moves here: `m_month` stays until the owner calls `setMonth`, so an ignored request
    // leaves header and grid in agreement.
    m_header->setOnPrevious([this] { Q_EMIT monthRequested(CalendarMonth::of(m_month).previous().firstDay()); });
    m_header->setOnNext([this] { Q_EMIT monthRequested(CalendarMonth::of(m_month).next().firstDay()); });
    column->addWidget(m_header);

    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(4);
    // Row 0 holds the weekday names, so the days start at row 1. Equal stretch keeps the seven
    // columns the same width.
    for (int weekday = 0; weekday < 7; ++weekday) {
        m_gridLayout->setColumnStretch(weekday, 1);
        m_gridLayout->setColumnMinimumWidth(weekday, MonthCalendarDay::side);
        auto *name = new MonthWeekdayName(m_grid);
        m_weekdays.append(name);
        m_gridLayout->addWidget(name, 0, weekday);
    }
    // The cells get a parent but no place in the layout yet; `placeDays` does that once the month
    // is known.
    for (int day = 0; day < monthCalendarMaxDays; ++day) {
        auto *cell = new MonthCalendarDay(m_grid);
        connect(cell, &MonthCalendarDay::tapped, this, [this, cell] {
            // The state is asked again at the tap, because a cell is reused for other dates and
            // states.
            if (cell->isPickable())
                Q_EMIT picked(cell->date());
        });
        m_days.append(cell);
    }
    column->addWidget(m_grid);

    auto *legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(6);
    for (const DayState state : monthLegendStates) {
        legend->addWidget(new MonthLegendSwatch(*tone(state)), 0, Qt::AlignVCenter);
        auto *label = new AppText(QString(), AppTextStyle::bodySmall);
        label->setColor(AppColors::color(AppColors::mutedInk));
        m_legend.append(label);
        legend->addWidget(label, 0, Qt::AlignVCenter);
        legend->addSpacing(10);
    }
    legend->addStretch(1);
    column->addLayout(legend);

    // The current month stands in until `setMonth` is called.
    const QDate today = QDate::currentDate();
    m_month = QDate(today.year(), today.month(), 1);
    // Has to come last: it fills the weekday names, legend labels and day cells created above.
    retranslate();
}

// Unavailable and unknown days have no tone: they are drawn without a box and with a muted number.
std::optional<AppTone> MonthCalendar::tone(DayState state)
{
    switch (state) {
    case DayState::free: return AppTone::success;
    case DayState::partlyBooked: return AppTone::warning;
    case DayState::booked: return AppTone::error;
    case DayState::unavailable:
    case DayState::unknown: break;
    }
    return std::nullopt;
}

// A partly booked day can still be picked, as some of its times may be free.
bool MonthCalendar::isPickable(DayState state)
{
    return state == DayState::free || state == DayState::partlyBooked;
}

// Counts the empty cells before day 1. If the month begins on a Wednesday, there are 2 with weeks
// starting on Monday and 3 with weeks starting on Sunday.
int MonthCalendar::leadingCells(QDate month, int firstWeekday)
{
    const QDate first(month.year(), month.month(), 1);
    return int(CalendarDates::weekStart(first, firstWeekday).daysTo(first));
}

int MonthCalendar::firstWeekday() const
{
    return int(locale().firstDayOfWeek());
}

void MonthCalendar::setMonth(QDate month)
{
    // Reduced to the first day, so two dates of the same month compare as equal and cause no new
    // layout.
    const QDate first(month.year(), month.month(), 1);
    if (first == m_month)
        return;
    m_month = first;
    retranslate();
}

// An empty calendar is accepted and turns each day of the month to unknown, which also stops taps
// on them.
void MonthCalendar::setCalendar(std::optional<HallCalendar> calendar)
{
    if (calendar == m_calendar)
        return;
    m_calendar = std::move(calendar);
    refreshDays();
}

void MonthCalendar::setSelected(std::optional<QDate> selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refreshDays();
}

void MonthCalendar::setLoading(bool loading)
{
    // Only the dimming changes: the days keep their states and can still be tapped if they were
    // pickable.
    m_loading = loading;
    m_dim->setDimmed(loading);
}

double MonthCalendar::gridOpacity() const
{
    // The opacity being headed for, not the one drawn in the middle of a fade.
    return m_dim->target();
}

QList<MonthCalendarDay *> MonthCalendar::days() const
{
    return m_days.mid(0, m_month.daysInMonth());
}

MonthCalendarDay *MonthCalendar::dayCell(QDate date) const
{
    // Without this check a date of another month would get the cell with the same day number.
    if (date.year() != m_month.year() || date.month() != m_month.month())
        return nullptr;
    return m_days.at(date.day() - 1);
}

QPoint MonthCalendar::cellOf(QDate date) const
{
    // The row counts from the first week and leaves out the row of names. With 2 leading cells,
    // day 15 has index 2 + 15 - 1 = 16, which is column 2, row 2.
    const int index = leadingCells(m_month, firstWeekday()) + date.day() - 1;
    return {index % 7, index / 7};
}

QStringList MonthCalendar::weekdayNames() const
{
    QStringList names;
    for (QWidget *name : m_weekdays)
        names.append(static_cast<MonthWeekdayName *>(name)->name());
    return names;
}

QStringList MonthCalendar::legendLabels() const
{
    QStringList labels;
    for (const AppText *label : m_legend)
        labels.append(label->text());
    return labels;
}

void MonthCalendar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new locale can also start the week on another day, so the cells may have to move as well
    // as the texts.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void MonthCalendar::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_header->setLabel(formatters.monthYear(m_month));
    m_header->setTooltips(texts.bookCalendarPreviousMonth(), texts.bookCalendarNextMonth());
    const int first = firstWeekday();
    for (int column = 0; column < 7; ++column) {
        // Turns a column into a weekday from 1 (Monday) to 7 (Sunday). With `first` 7, column 0
        // gives (7 - 1 + 0) % 7 + 1 = 7 and column 1 gives 7 % 7 + 1 = 1.
        const int weekday = (first - 1 + column) % 7 + 1;
        static_cast<MonthWeekdayName *>(m_weekdays.at(column))
            ->setName(locale().standaloneDayName(weekday, QLocale::NarrowFormat));
    }
    for (int i = 0; i < m_legend.size(); ++i)
        m_legend.at(i)->setText(BookingLinkLabels::dayState(texts, monthLegendStates[i]));
    placeDays();
    refreshDays();
}

void MonthCalendar::placeDays()
{
    const int first = firstWeekday();
    // Positions depend only on the month and the first weekday, so a change of language alone does
    // not lay out the grid again.
    if (m_placedMonth == m_month && m_placedWeekday == first)
        return;
    m_placedMonth = m_month;
    m_placedWeekday = first;
    const int lead = leadingCells(m_month, first);
    for (int day = 0; day < m_days.size(); ++day) {
        MonthCalendarDay *cell = m_days.at(day);
        // Frees the cell's old place before it gets a new one; for a cell not placed yet it does
        // nothing.
        m_gridLayout->removeWidget(cell);
        // In a month of 28 days the cells at index 28 to 30 are hidden and stay out of the layout
        // until a longer month needs them.
        if (day >= m_month.daysInMonth()) {
            cell->hide();
            continue;
        }
        const int index = lead + day;
        // The added 1 skips the row of weekday names.
        m_gridLayout->addWidget(cell, 1 + index / 7, index % 7);
        cell->show();
    }
}

void MonthCalendar::refreshDays()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    for (int day = 1; day <= m_month.daysInMonth(); ++day) {
        const QDate date(m_month.year(), m_month.month(), day);
        std::optional<CalendarDay> known;
        if (m_calendar)
            known = m_calendar->day(date);
        // A day the calendar has no entry for counts as unknown, as do all days before a month has
        // loaded: the number shows but cannot be tapped.
        const DayState state = known ? known->state : DayState::unknown;
        const bool selected = m_selected && *m_selected == date;
        // The accessible name joins the full date and the state, since the cell draws only a
        // number and shows the state by colour.
        m_days.at(day - 1)->showDay(
            date, formatters.number(day), state, selected,
            formatters.details({formatters.date(date), BookingLinkLabels::dayState(texts, state)}));
    }
}

} // namespace velmora

/*
 * Draws a row per weekday and turns what is tapped there into a new week. A switch or a picked
 * time makes the row emit its day's range; the editor merges it into m_hours, emits the whole week
 * and stores nothing. The owner answers with setHours, which, like setErrorLookup and
 * refreshErrors, ends in refreshRows and hands each row its range, fallback and error. m_order and
 * m_rows are rebuilt together, so both follow the same weekday order.
 */
#include "features/venues/presentation/opening_hours_editor.h"

#include "i18n/app_texts/venue_pages_texts.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_time_field.h"
#include "i18n/localization/app_formatters.h"
#include "kit/responsive/window_size.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <any>

namespace velmora {

namespace {
// Used for the name column and for the indent of the error, so both must change together.
constexpr int dayNameWidth = 96;
} // namespace

QList<int> orderedWeekdays(const QLocale &locale)
{
    const int first = int(locale.firstDayOfWeek()); // 1 Monday … 7 Sunday, as the week's numbers
    QList<int> days;
    // Taking 1 off gives days from 0 to 6, which % 7 can wrap, and adding 1 brings them back.
    // Starting at Sunday (7), i = 0 gives 6 % 7 + 1 = 7, i = 1 gives 7 % 7 + 1 = 1, and i = 6
    // gives 12 % 7 + 1 = 6.
    for (int i = 0; i < 7; ++i)
        days.append(((first - 1 + i) % 7) + 1);
    return days;
}

QList<int> orderedWeekdays(const QWidget *view)
{
    return orderedWeekdays(QLocale(AppFormatters::of(view).language()));
}

// The weekday serves as the day of the month, so 7 becomes 7 January 2024, a Sunday.
QString weekdayName(const QWidget *view, int weekday)
{
    // 1 January 2024 was a Monday.
    return AppFormatters::of(view).weekday(QDate(2024, 1, weekday));
}

OpeningDayRow::OpeningDayRow(int weekday, QWidget *parent)
    : QWidget(parent), m_weekday(weekday), m_name(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_switch(new AppSwitch), m_closed(new AppText(QString(), AppTextStyle::bodyMedium)), m_times(new QWidget),
      m_start(new AppChip(QString())), m_dash(new AppText(QStringLiteral("–"), AppTextStyle::bodyMedium)),
      m_end(new AppChip(QString())), m_nextDay(new AppBadge(QString(), AppTone::info)),
      m_error(new AppText(QString(), AppTextStyle::bodySmall))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::m);
    m_name->setFixedWidth(dayNameWidth);
    m_name->setMaxLines(1);
    row->addWidget(m_name);
    row->addWidget(m_switch);
    m_closed->setColor(QColor(AppColors::mutedInk));
    row->addWidget(m_closed);
    // The chips, the dash and the badge share one container, so showDay can hide the whole group
    // for a closed day with one call.
    auto *times = new QHBoxLayout(m_times);
    times->setContentsMargins(0, 0, 0, 0);
    times->setSpacing(AppGaps::s);
    times->addWidget(m_start);
    times->addWidget(m_dash);
    times->addWidget(m_end);
    times->addWidget(m_nextDay);
    times->addStretch();
    row->addWidget(m_times, 1);
    row->addStretch();
    column->addLayout(row);
    m_error->setColor(QColor(AppColors::error));
    // The name's width plus the gap after it, so the error starts under the switch and not under
    // the name.
    setStartEndMargins(m_error, QMargins(dayNameWidth + AppGaps::m, 0, 0, 0));
    column->addWidget(m_error);
    m_error->hide();

    // The row only reports here and leaves m_range as it is; the new range comes back through
    // showDay.
    connect(m_switch, &AppSwitch::toggled, this, [this](bool open) {
        if (open)
            Q_EMIT changed(m_fallback);
        else
            Q_EMIT changed(std::nullopt);
    });
    connect(m_start, &AppChip::tapped, this, &OpeningDayRow::pickStart);
    connect(m_end, &AppChip::tapped, this, &OpeningDayRow::pickEnd);
    // The labels were made with empty texts, so this first call fills them.
    retranslate();
}

void OpeningDayRow::showDay(const std::optional<DailyTimeRange> &range, const DailyTimeRange &fallback,
                            const std::optional<QString> &error)
{
    // Stored before retranslate, which writes the chip labels from m_range. The fallback is kept
    // for the next time the switch is turned on.
    m_range = range;
    m_fallback = fallback;
    m_switch->setValue(range.has_value());
    m_closed->setVisible(!range);
    m_times->setVisible(range.has_value());
    m_nextDay->setVisible(range && range->crossesMidnight());
    m_error->setText(error.value_or(QString()));
    // An empty message counts as no error; a hidden label takes no room in the column.
    m_error->setVisible(error.has_value() && !error->isEmpty());
    retranslate();
}

void OpeningDayRow::pickStart()
{
    pick(true);
}

void OpeningDayRow::pickEnd()
{
    pick(false);
}

// Opens the picker at the current start or end and reports a whole range when it finishes. A
// closed day has no times to pick, so nothing opens.
void OpeningDayRow::pick(bool start)
{
    if (!m_range)
        return;
    AppOverlayRoute *route = openAppTimePicker(this, start ? m_range->start : m_range->end);
    connect(route, &AppOverlayRoute::finished, this, [this, route, start] {
        // The route has no value when nothing was picked, and the day may have been closed while
        // the picker was open.
        if (!route->value().has_value() || !m_range)
            return;
        const LocalTime picked = std::any_cast<LocalTime>(route->value());
        // Copies the range as it is now, not as it was when the picker opened, so a change to the
        // other end is kept. With 12:00 to 02:00, picking 18:00 as the start reports 18:00 to
        // 02:00.
        DailyTimeRange next = *m_range;
        if (start)
            next.start = picked;
        else
            next.end = picked;
        Q_EMIT changed(next);
    });
}

void OpeningDayRow::retranslate()
{
    const VenuePagesTexts &texts = VenuePagesTexts::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QString name = weekdayName(this, m_weekday);
    m_name->setText(name);
    m_switch->setAccessibleName(name);
    m_closed->setText(texts.venueClosed());
    m_nextDay->setLabel(texts.venueNextDay());
    // A closed day leaves the old chip labels as they are, since the chips are hidden then.
    if (m_range) {
        m_start->setLabel(formatters.timeOfDay(m_range->start));
        m_end->setLabel(formatters.timeOfDay(m_range->end));
    }
}

void OpeningDayRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

OpeningHoursEditor::OpeningHoursEditor(QWidget *parent)
    : QWidget(parent), m_title(new AppText(QString(), AppTextStyle::titleMedium)),
      m_same(new AppButton(QString(), AppButtonVariant::ghost)), m_header(new QWidget)
{
    m_title->setHeading(true);
    m_same->setButtonSize(AppButtonSize::small);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(m_header);
    // Must exist before rebuildRows runs below, because that adds the rows to it.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(AppGaps::m);
    column->addLayout(m_rowsLayout);
    connect(m_same, &AppButton::clicked, this, &OpeningHoursEditor::applySameHoursEveryDay);
    placeHeader();
    rebuildRows();
}

// Lays the header out anew. A widget takes no second layout while it has one, hence the delete;
// deleting a layout leaves its widgets alive, so the title and the button can go into the next
// one. On the first call there is no layout, and deleting null does nothing.
void OpeningHoursEditor::placeHeader()
{
    // Under large text the button stands under the title, at the start; otherwise at the end of
    // the title's row.
    delete m_header->layout();
    QBoxLayout *layout = nullptr;
    if (WindowSizeContext::largeText(this)) {
        auto *stacked = new QVBoxLayout(m_header);
        stacked->setSpacing(AppGaps::xs);
        stacked->addWidget(m_title);
        stacked->addWidget(m_same, 0, Qt::AlignLeading);
        layout = stacked;
    } else {
        auto *row = new QHBoxLayout(m_header);
        row->setSpacing(AppGaps::m);
        row->addWidget(m_title, 1);
        row->addWidget(m_same);
        layout = row;
    }
    layout->setContentsMargins(0, 0, 0, 0);
}

void OpeningHoursEditor::setHours(const WeeklyHours &hours)
{
    m_hours = hours;
    refreshRows();
}

void OpeningHoursEditor::setErrorLookup(ErrorLookup errors)
{
    m_errors = std::move(errors);
    refreshRows();
}

void OpeningHoursEditor::refreshErrors()
{
    refreshRows();
}

// Follows the display order, so the answer can depend on the language. With Sunday at 12:00 to
// 20:00 and Monday at 10:00 to 18:00, a week that starts on Sunday gives Sunday's range, one that
// starts on Monday gives Monday's.
std::optional<DailyTimeRange> OpeningHoursEditor::firstOpenRange() const
{
    for (const int day : m_order) {
        if (const std::optional<DailyTimeRange> range = m_hours.on(day))
            return range;
    }
    return std::nullopt;
}

void OpeningHoursEditor::applySameHoursEveryDay()
{
    const std::optional<DailyTimeRange> first = firstOpenRange();
    if (!first)
        return;
    // Starts from an empty week and sets all seven days, so closed days open too and ranges that
    // differed are replaced.
    WeeklyHours week;
    for (const int day : m_order)
        week = week.withDay(day, *first);
    Q_EMIT changed(week);
}

// Null when no row has that number.
OpeningDayRow *OpeningHoursEditor::rowOf(int weekday) const
{
    for (OpeningDayRow *row : m_rows) {
        if (row->weekday() == weekday)
            return row;
    }
    return nullptr;
}

void OpeningHoursEditor::rebuildRows()
{
    // Deleting a row also takes it out of the layout. The list is cleared right after, so no
    // pointer to a deleted row remains for refreshRows.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_order = orderedWeekdays(this);
    for (const int day : m_order) {
        auto *row = new OpeningDayRow(day);
        // `day` is captured by value, while m_hours is read when the row reports, so the change
        // lands on the week last set.
        connect(row, &OpeningDayRow::changed, this, [this, day](std::optional<DailyTimeRange> range) {
            Q_EMIT changed(m_hours.withDay(day, range));
        });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    refreshRows();
}

void OpeningHoursEditor::refreshRows()
{
    const std::optional<DailyTimeRange> first = firstOpenRange();
    m_title->setText(VenuePagesTexts::of(this).venueOpeningHours());
    m_same->setLabel(VenuePagesTexts::of(this).venueSameHours());
    m_same->setVisible(first.has_value());
    for (OpeningDayRow *row : m_rows) {
        const int day = row->weekday();
        // The fallback is the range a closed day gets when it is switched on: if the first open
        // day has 10:00 to 18:00, that is used. Without a lookup no row shows an error.
        row->showDay(m_hours.on(day), first.value_or(defaultOpeningRange),
                     m_errors ? m_errors(day) : std::nullopt);
    }
}

void OpeningHoursEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) {
        // Another language may start the week on another day.
        if (orderedWeekdays(this) != m_order)
            rebuildRows();
        else
            refreshRows();
    } else if (event->type() == QEvent::StyleChange) {
        // Whether the text counts as large is asked again here, so the header can change between
        // stacked and side by side.
        placeHeader();
    }
}

} // namespace velmora

/*
 * Draws working hours as cards made of one row per day. The free functions turn minutes, ranges
 * and time off into texts and a seven-day plan, ScheduleDayRow lays out a single day, and the two
 * cards stack such rows. Each card keeps its latest data, and its render method deletes the rows
 * and builds them again from it, so new data and a language change take the same path.
 * WeekScheduleCard is handed its value through showValue; ThisWeekCard observes a schedule and a
 * time-off list and fills its rows only when both are in.
 */
#include "features/staff/presentation/schedule/schedule_cards.h"

#include "features/staff/presentation/schedule/schedule_state.h"
#include "features/staff/presentation/staff_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/responsive/window_size.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Sunday first, then Monday to Saturday, as the week card lists them.
const QList<int> weekCardDays{7, 1, 2, 3, 4, 5, 6};

// A date of January 2024 on `weekday` (1 Monday … 7 Sunday): the 1st was a Monday.
QDate weekCardNameDay(int weekday)
{
    return QDate(2024, 1, weekday);
}

AppText *scheduleMuted(const QString &text, AppTextStyle style = AppTextStyle::bodyMedium)
{
    auto *label = new AppText(text, style);
    label->setColor(AppColors::color(AppColors::mutedInk));
    return label;
}

void clearScheduleRows(QList<ScheduleDayRow *> &rows)
{
    // Deleting a widget also takes it out of its layout. The list is emptied afterwards so that no
    // pointer to a deleted row remains; the cards do this before they build new rows.
    for (ScheduleDayRow *row : rows)
        delete row;
    rows.clear();
}

// A badge of the time off that covers a day: its type, warning tone, a beach.
AppBadge *timeOffBadge(const QWidget *context, const TimeOff &timeOff)
{
    const QString label = StaffLabels::timeOffType(AppLocalizations::of(context), VelmoraKitLocalizations::of(context),
                                                   timeOff.type, timeOff.typeName);
    return new AppBadge(label, AppTone::warning, AppIcon::named(QStringLiteral("beach_access")));
}

} // namespace

QString hoursCount(const AppFormatters &formatters, int minutes)
{
    // 480 minutes are passed on as the whole number 8, while 450 become 7.5 and leave the decimals
    // to the formatter.
    if (minutes % 60 == 0)
        return formatters.number(minutes / 60);
    return formatters.number(double(minutes) / 60.0);
}

QString hoursText(const AppFormatters &formatters, const DailyTimeRange &range)
{
    // An end on the following day is not marked in this text; ScheduleDayRow adds the moon for it.
    return formatters.timeOfDay(range.start) + QStringLiteral(" \u2013 ") + formatters.timeOfDay(range.end);
}

QList<ThisWeekDay> thisWeekDays(QDate today, const WorkSchedule &schedule, const QList<TimeOff> &timeOff)
{
    QList<ThisWeekDay> days;
    for (int i = 0; i < 7; ++i) {
        ThisWeekDay day;
        // addDays carries over month and year ends: from 29 December the last of the seven days is
        // 4 January.
        day.date = today.addDays(i);
        // QDate counts weekdays from 1 for Monday to 7 for Sunday, the same numbering the week
        // card uses to ask the schedule.
        day.range = schedule.on(day.date.dayOfWeek());
        // The first record that touches the day wins, so a day carries at most one badge and the
        // order of the list decides between overlapping records. The day keeps its working range
        // as well; the row chooses which of the two to show.
        for (const TimeOff &record : timeOff) {
            if (record.touches(day.date, day.date)) {
                day.timeOff = record;
                break;
            }
        }
        days.append(day);
    }
    return days;
}

QString thisWeekLabel(const AppLocalizations &texts, const AppFormatters &formatters, QDate date, bool first)
{
    const QString day = formatters.weekdayShort(date) + formatters.comma() + QLatin1Char(' ') + formatters.dateShort(date);
    return first ? formatters.details({texts.scheduleToday(), day}) : day;
}

// ---------------------------------------------------------------------------------------------

ScheduleDayRow::ScheduleDayRow(QString label, std::optional<DailyTimeRange> range, bool highlighted, bool compact,
                               QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_labelSource(std::move(label)), m_range(range), m_compact(compact),
      m_row(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      m_label(new AppText(m_labelSource, highlighted ? AppTextStyle::titleSmall : AppTextStyle::bodyMedium)),
      m_value(new AppText(QString(), AppTextStyle::bodyMedium)), m_trailing(trailing)
{
    m_row->setContentsMargins(0, compact ? AppGaps::xs : AppGaps::s, 0, compact ? AppGaps::xs : AppGaps::s);
    m_row->setSpacing(AppGaps::m);
    // Only a plain day off gets a muted label; a day with a badge keeps the normal colour even
    // without hours.
    if (!range && !trailing)
        m_label->setColor(AppColors::color(AppColors::mutedInk));

    auto *value = new QWidget;
    auto *lines = new QVBoxLayout(value);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(AppGaps::xxs);
    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(AppGaps::xs);
    first->addStretch(1);
    first->addWidget(m_value);
    lines->addLayout(first);
    // A trailing widget takes precedence over the hours. The value text is hidden, not left out,
    // because retranslate writes to it in every case.
    if (trailing) {
        m_value->hide();
        first->addWidget(trailing);
    } else if (!range) {
        m_value->setColor(AppColors::color(AppColors::mutedInk));
    } else if (range->crossesMidnight()) {
        const QColor blue = AppTones::heldForeground(AppTone::info);
        // A compact row puts the moon beside the hours and leaves m_nextDay null, so the words
        // appear only as the moon's tooltip and accessible name. A full row opens a second line
        // with a smaller moon and the words written out.
        if (compact) {
            m_moon = new AppIconView(AppIcon::named(QStringLiteral("bedtime")), 16, blue);
            first->addWidget(m_moon);
        } else {
            auto *second = new QHBoxLayout;
            second->setContentsMargins(0, 0, 0, 0);
            second->setSpacing(AppGaps::xs);
            second->addStretch(1);
            m_moon = new AppIconView(AppIcon::named(QStringLiteral("bedtime")), 14, blue);
            m_nextDay = new AppText(QString(), AppTextStyle::bodySmall);
            m_nextDay->setColor(blue);
            second->addWidget(m_moon);
            second->addWidget(m_nextDay);
            lines->addLayout(second);
        }
    }
    // Side by side, the stretch factors share the width one part to the label and two to the
    // value.
    m_row->addWidget(m_label, 1, Qt::AlignTop);
    m_row->addWidget(value, 2, Qt::AlignTop);
    // The value text is blank until this call, which also needs the moon and the next-day text to
    // be in place; arrange then picks the direction.
    retranslate();
    arrange();
}

bool ScheduleDayRow::isValueUnder() const
{
    // Read from the layout itself, so it reports what arrange last set and needs no flag of its
    // own.
    return m_row->direction() == QBoxLayout::TopToBottom;
}

void ScheduleDayRow::arrange()
{
    // With large text the value goes below the label, so the two do not have to share one line.
    // Checked again on each style change.
    m_row->setDirection(WindowSizeContext::largeText(this) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void ScheduleDayRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_label->setText(m_labelSource);
    // Reached by days with a badge too, where the text lands in the hidden label.
    if (!m_range) {
        m_value->setText(texts.staffScheduleOff());
    } else if (m_compact) {
        m_value->setText(hoursText(formatters, *m_range));
    } else {
        // A full row adds the length to the hours: 09:00 to 17:30 lasts 510 minutes, which
        // hoursCount turns into 8.5.
        m_value->setText(formatters.details(
            {hoursText(formatters, *m_range), texts.scheduleDayHours(hoursCount(formatters, m_range->duration()))}));
    }
    if (m_moon) {
        m_moon->setToolTip(texts.staffScheduleNextDay());
        m_moon->setAccessibleName(texts.staffScheduleNextDay());
    }
    if (m_nextDay)
        m_nextDay->setText(texts.staffScheduleNextDay());
}

void ScheduleDayRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::StyleChange)
        arrange();
}

// ---------------------------------------------------------------------------------------------

WeekScheduleCard::WeekScheduleCard(std::optional<QString> title, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_edit(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small)),
      m_empty(scheduleMuted(QString())), m_updated(scheduleMuted(QString(), AppTextStyle::bodySmall))
{
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // These two stay at the bottom of the body: render inserts the day rows from index 0, which
    // pushes them down.
    m_body->addWidget(m_empty);
    m_body->addSpacing(AppGaps::xs);
    m_body->addWidget(m_updated);
    m_empty->setMaxLines(0);
    m_updated->setMaxLines(0);
    m_edit->setLeadingIcon(AppIcon::named(QStringLiteral("edit")));
    m_edit->hide();
    connect(m_edit, &AppButton::clicked, this, [this] {
        // render hides the button unless both are present; the test is repeated because the
        // optional is dereferenced here.
        if (m_onEdit && m_schedule)
            m_onEdit(*m_schedule);
    });
    m_section = new AppSection(QString(), body);
    m_section->setTrailing(m_edit);
    // The async view wraps the whole section, so the title and the edit button belong to the
    // loaded content. ThisWeekCard nests them the other way round, with its title outside the
    // async view.
    m_async = new AsyncView(m_section);
    auto *card = new AppCard(m_async);
    card->setInset(AppGaps::xl);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // No schedule is held yet, so this sets the texts and hides the button, the empty text and the
    // update line.
    render();
}

void WeekScheduleCard::showValue(const AsyncValue<WorkSchedule> &value)
{
    m_async->showValue(value, [this](const WorkSchedule &schedule) {
        // Stored before rendering, as render reads only the member. It stays for later renders
        // from setTitle, setOnEdit or a language change.
        m_schedule = schedule;
        render();
    });
}

void WeekScheduleCard::setOnRetry(std::function<void()> retry)
{
    m_async->setOnRetry(std::move(retry));
}

void WeekScheduleCard::setTitle(std::optional<QString> title)
{
    m_title = std::move(title);
    render();
}

void WeekScheduleCard::setOnEdit(std::function<void(const WorkSchedule &)> edit)
{
    m_onEdit = std::move(edit);
    render();
}

void WeekScheduleCard::render()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_section->setTitle(m_title.value_or(texts.staffScheduleTitle()));
    // Three cases follow from this: no schedule held, one held but not set, and one that is set.
    // The empty text belongs to the second alone, so it does not show before an answer has come.
    const bool set = m_schedule && m_schedule->set;
    m_section->setSubtitle(set ? texts.scheduleHoursAWeek(hoursCount(formatters, m_schedule->weekly())) : QString());
    m_edit->setLabel(set ? texts.scheduleEdit() : texts.scheduleSet());
    // A schedule that is held but not set counts too, so the button can offer to set the first
    // one; without a handler it stays hidden.
    m_edit->setVisible(bool(m_onEdit) && m_schedule);
    // Must come before the inserts below, which count positions from the top and would otherwise
    // mix new rows with old.
    clearScheduleRows(m_rows);
    m_empty->setText(texts.scheduleNone());
    m_empty->setVisible(m_schedule && !set);
    if (set) {
        for (int i = 0; i < weekCardDays.size(); ++i) {
            const int weekday = weekCardDays.at(i);
            // The name comes from formatting a sample date: weekday 7 gives 7 January 2024, a
            // Sunday, which makes the first row.
            auto *row = new ScheduleDayRow(formatters.weekday(weekCardNameDay(weekday)), m_schedule->on(weekday), false, false);
            m_body->insertWidget(i, row);
            m_rows.append(row);
        }
    }
    // The line needs both the name and the time; with either missing it is hidden. Testing set
    // first also ensures there is a schedule to dereference.
    const bool updated = set && m_schedule->updatedBy && m_schedule->updatedAt;
    m_updated->setVisible(updated);
    if (updated)
        m_updated->setText(texts.scheduleUpdatedBy(*m_schedule->updatedBy, formatters.dateTime(*m_schedule->updatedAt)));
}

void WeekScheduleCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Rows hold their weekday name as finished text and cannot translate it themselves, so they
    // are built again.
    if (event->type() == QEvent::LanguageChange)
        render();
}

// ---------------------------------------------------------------------------------------------

ThisWeekCard::ThisWeekCard(std::optional<QString> staffId, QWidget *parent)
    : QWidget(parent), m_staffId(std::move(staffId))
{
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_async = new AsyncView(body);
    m_section = new AppSection(QString(), m_async);
    auto *card = new AppCard(m_section);
    card->setInset(AppGaps::xl);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    ProviderContainer &container = containerOf(this);
    // Read once and kept, so the time-off request and the seven days built in combine start from
    // the same date.
    m_today = container.read(clockProvider)->today();
    if (m_staffId) {
        const QString id = *m_staffId;
        // The handler keeps a weak handle and its own copy of the id, so it does not hold the
        // container alive. It invalidates this member's schedule, but the time-off family as a
        // whole, not just the one key observed below.
        m_async->setOnRetry([weak = container.weak(), id] {
            if (ProviderContainer *open = weak.get()) {
                open->invalidate(workScheduleProvider(id));
                open->invalidate(daysTimeOffProvider);
            }
        });
        // Each observer stores its half and calls combine, so the two answers may come in either
        // order.
        observe(this, container, workScheduleProvider(id), [this](const AsyncValue<WorkSchedule> &value) {
            m_schedule = value;
            combine();
        });
        observe(this, container, daysTimeOffProvider(DaysTimeOffKey{7, m_today, id}),
                [this](const AsyncValue<QList<TimeOff>> &value) {
                    m_timeOff = value;
                    combine();
                });
    } else {
        // Without a staff id the card uses the signed-in member's own providers; storing and
        // combining work as in the other branch.
        m_async->setOnRetry([weak = container.weak()] {
            if (ProviderContainer *open = weak.get()) {
                open->invalidate(myScheduleProvider);
                open->invalidate(myTimeOffProvider);
            }
        });
        observe(this, container, myScheduleProvider, [this](const AsyncValue<WorkSchedule> &value) {
            m_schedule = value;
            combine();
        });
        observe(this, container, myTimeOffProvider, [this](const AsyncValue<QList<TimeOff>> &value) {
            m_timeOff = value;
            combine();
        });
    }
    // Sets the section's title and subtitle even while m_days is still empty.
    render();
}

void ThisWeekCard::combine()
{
    // A reload of either half counts as loading even if an older value is still there, and a value
    // that comes with an error counts as failed.
    const bool loading = m_schedule.isLoading() || m_timeOff.isLoading();
    if (!loading && m_schedule.hasValue() && m_timeOff.hasValue() && !m_schedule.hasError() && !m_timeOff.hasError()) {
        // m_days changes only here, so after a failed reload it still holds the last complete
        // week. The rows are built before the content is shown.
        m_days = thisWeekDays(m_today, m_schedule.value(), m_timeOff.value());
        render();
        m_async->showContent();
    } else if (m_schedule.hasError() && !m_schedule.isLoading()) {
        m_async->showError(m_schedule.error());
    } else if (m_timeOff.hasError() && !m_timeOff.isLoading()) {
        m_async->showError(m_timeOff.error());
    } else {
        m_async->showLoading();
    }
}

void ThisWeekCard::render()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_section->setTitle(texts.scheduleThisWeek());
    m_section->setSubtitle(texts.scheduleThisWeekSubtitle());
    clearScheduleRows(m_rows);
    for (int i = 0; i < m_days.size(); ++i) {
        const ThisWeekDay &day = m_days.at(i);
        // Null for a day without time off, which lets the row show its hours. Otherwise the badge
        // is handed to the row, which puts it into its own layout.
        QWidget *trailing = day.timeOff ? timeOffBadge(this, *day.timeOff) : nullptr;
        // Index 0 is today: it alone gets the "today" wording and the highlighted label.
        auto *row = new ScheduleDayRow(thisWeekLabel(texts, formatters, day.date, i == 0), day.range, i == 0, true, trailing);
        m_body->addWidget(row);
        m_rows.append(row);
    }
}

void ThisWeekCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Builds the rows again from m_days in the new language, without asking the providers.
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace velmora

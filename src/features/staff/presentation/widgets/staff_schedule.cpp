/*
 * Two form sheets that edit a member's weekly hours and time off and write them through
 * `staffPayActionsProvider`. Choices live in the form's own members, not in the widgets: a field's
 * signal calls a move such as `setTime` or `chooseFirstDay`, which reports the edited keys to the
 * `FormBinder`, changes the member and writes the result back to the widgets. `save` builds what
 * it sends from those members. The constructors need no container; `opened` connects the form to
 * the state of the write, and `retranslate` fills in the texts, first at construction and again on
 * a language or locale change.
 */
#include "features/staff/presentation/widgets/staff_schedule.h"

#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/staff_pay_state.h"
#include "features/staff/presentation/widgets/staff_sheet_closing.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The schedule sheet's row of times stacks below this width.
constexpr int scheduleRowWidth = 360;
// The time-off sheet's pair of dates stacks below this width.
constexpr int timeOffRowWidth = 420;
// The hours a day takes when nothing else gives it any.
const DailyTimeRange defaultHours{LocalTime(10, 0), LocalTime(18, 0)};

const QString staffIdKey = QStringLiteral("staffId");
// A key given to `bind` and the one given to `edited` must be the same string, or an edit would
// not reach its field's error.
const QString typeKey = QStringLiteral("type");
const QString startDateKey = QStringLiteral("startDate");
const QString endDateKey = QStringLiteral("endDate");
const QString noteKey = QStringLiteral("note");

// The types a person may choose (never `unknown`).
QList<TimeOffType> knownTimeOffTypes()
{
    // The order matters: `retranslate` fills the dropdown from this list and `chooseType` looks up
    // the index in it, so annual is row 0 and unpaid row 3.
    return {TimeOffType::annual, TimeOffType::sick, TimeOffType::emergency, TimeOffType::unpaid, TimeOffType::other};
}

// Weekdays in the sheet's order, Sunday first (the wire's order).
const QList<int> sheetWeekdays{7, 1, 2, 3, 4, 5, 6};

// A date on `weekday` (1 Monday … 7 Sunday), for the language's weekday name.
QDate dateOnWeekday(int weekday)
{
    // Weekday 1 adds nothing and stays on the Monday; weekday 7 adds six days and lands on Sunday
    // 11 January.
    return QDate(2026, 1, 5).addDays(weekday - 1); // a Monday
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The weekly schedule sheet

ScheduleForm::ScheduleForm(QString staffId, WorkSchedule schedule, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_staffId(std::move(staffId)), m_saved(schedule),
      m_hours(schedule.hours), m_remembered(schedule.hours), m_order(schedule.hours.keys()),
      m_note(new AppText(QString(), AppTextStyle::bodyMedium)), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_note->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_note);

    for (const int weekday : sheetWeekdays) {
        // Dividers go between days, so the first day gets none above it.
        if (weekday != sheetWeekdays.constFirst())
            addField(new AppDivider);
        ScheduleDayViews views;
        views.weekday = weekday;
        views.toggle = new AppSwitchTile(QString(), m_hours.contains(weekday));
        // A day that is off still gets both time fields, filled with the default hours;
        // `refreshDay` hides them until the day works.
        const DailyTimeRange hours = m_hours.value(weekday, defaultHours);
        views.start = new AppTimeField(QString(), hours.start);
        views.end = new AppTimeField(QString(), hours.end);
        views.times = new AppFieldRow({views.start, views.end}, scheduleRowWidth);
        views.nextDay = new QWidget;
        auto *nextDayRow = new QHBoxLayout(views.nextDay);
        nextDayRow->setContentsMargins(0, 0, 0, 0);
        nextDayRow->setSpacing(AppGaps::s);
        nextDayRow->addWidget(new AppIconView(AppIcon::named(QStringLiteral("bedtime")), 16,
                                              AppColors::color(AppColors::primary)));
        views.nextDayText = new AppText(QString(), AppTextStyle::bodySmall);
        views.nextDayText->setColor(AppColors::color(AppColors::primary));
        nextDayRow->addWidget(views.nextDayText, 1);

        auto *block = new QWidget;
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppGaps::m);
        column->addWidget(views.toggle);
        column->addWidget(views.times);
        column->addWidget(views.nextDay);
        addField(block);

        // Editing a time clears the whole day's errors, as switching it does.
        const QString dayKey = scheduleDayKey(weekday);
        m_fields->bind(dayKey + QStringLiteral(".startTime"), views.start, {}, {dayKey});
        m_fields->bind(scheduleEndKey(weekday), views.end, {}, {dayKey});
        // The handlers capture the weekday number rather than `views`, which is a local copied
        // into `m_days` below; the moves find the stored copy again through `day`.
        connect(views.toggle, &AppSwitchTile::changed, this, [this, weekday](bool on) { toggle(weekday, on); });
        connect(views.start, &AppTimeField::changed, this,
                [this, weekday](LocalTime time) { setTime(weekday, true, time); });
        connect(views.end, &AppTimeField::changed, this,
                [this, weekday](LocalTime time) { setTime(weekday, false, time); });
        m_days.append(views);
    }
    // Messages are looked up at each call, so they come in the language of that moment.
    m_fields->setMessages([this](const QString &) { return StaffLabels::scheduleDayMessages(AppLocalizations::of(this)); });
    // The write's notifier hears of each edit as well as the binder. The container is looked up at
    // that time, and without one there is nothing to tell.
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(staffPayActionsProvider.notifier()).edited(keys);
    });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a weekly schedule"); });
    for (const ScheduleDayViews &views : std::as_const(m_days))
        refreshDay(views);
    // Titles and labels were all created empty; this fills them by the same path a language change
    // takes.
    retranslate();
}

// `m_days` is in sheet order, so the weekday is first turned into a position: Sunday (7) is at 0,
// Monday (1) at 1, Saturday (6) at 6. The weekday must be 1 to 7; another number has no position
// and `at` must not be called with -1.
const ScheduleDayViews &ScheduleForm::day(int weekday) const
{
    return m_days.at(sheetWeekdays.indexOf(weekday));
}

// Days off are simply absent from `hours`. `set` is true even when no day works, which keeps a
// week of seven days off apart from a schedule that was never set.
WorkSchedule ScheduleForm::schedule() const
{
    WorkSchedule week;
    week.hours = m_hours;
    week.set = true;
    return week;
}

// A day switched on takes the first hours found: its own remembered ones, then those of the
// earliest day in `m_order` still working, then `defaultHours`. With Monday 9:00–17:00 and Tuesday
// 12:00–20:00 loaded, a Friday that never had hours takes 9:00–17:00; with Monday switched off
// first, it takes Tuesday's 12:00–20:00.
void ScheduleForm::toggle(int weekday, bool on)
{
    m_fields->edited({scheduleDayKey(weekday)});
    // Both branches test the present state, so repeating it changes neither the hours nor the
    // order.
    if (on && !m_hours.contains(weekday)) {
        std::optional<DailyTimeRange> hours;
        if (m_remembered.contains(weekday))
            hours = m_remembered.value(weekday);
        for (qsizetype i = 0; !hours && i < m_order.size(); ++i) {
            if (m_hours.contains(m_order.at(i)))
                hours = m_hours.value(m_order.at(i));
        }
        m_hours.insert(weekday, hours.value_or(defaultHours));
        // Removing before appending keeps a day in the order at most once.
        m_order.removeAll(weekday);
        m_order.append(weekday);
    } else if (!on && m_hours.contains(weekday)) {
        // `take` removes the hours from the working week, so `schedule` no longer sends the day,
        // while the remembered copy brings them back if it is switched on again.
        m_remembered.insert(weekday, m_hours.take(weekday));
        m_order.removeAll(weekday);
    }
    setEdited(true);
    refreshDay(day(weekday));
}

// Changes one end of a day's range and keeps the other. A time set on a day that is off also makes
// it a working day. The two ends are not compared, because an end before the start is a valid
// shift over midnight.
void ScheduleForm::setTime(int weekday, bool start, LocalTime time)
{
    m_fields->edited({scheduleDayKey(weekday)});
    DailyTimeRange hours = m_hours.value(weekday, defaultHours);
    (start ? hours.start : hours.end) = time;
    m_remembered.insert(weekday, hours);
    // This has to be asked before the insert below, after which the day is always found and would
    // never join the order.
    if (!m_hours.contains(weekday))
        m_order.append(weekday);
    m_hours.insert(weekday, hours);
    setEdited(true);
    refreshDay(day(weekday));
}

// Redraws one day from `m_hours` alone, so every move changes the map first and calls this last.
void ScheduleForm::refreshDay(const ScheduleDayViews &views)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const std::optional<DailyTimeRange> hours = m_hours.contains(views.weekday)
                                                    ? std::optional<DailyTimeRange>(m_hours.value(views.weekday))
                                                    : std::nullopt;
    views.toggle->setValue(hours.has_value());
    views.toggle->setSubtitle(hours ? texts.staffScheduleWorking() : texts.staffScheduleOff());
    views.times->setVisible(hours.has_value());
    // On a day off the hidden time fields keep what they last showed; they are written again when
    // the day works.
    if (hours) {
        views.start->setValue(hours->start);
        views.end->setValue(hours->end);
    }
    // 18:00 to 02:00 shows the line and 10:00 to 18:00 does not. Equal times do not show it
    // either, as the comparison is strict.
    views.nextDay->setVisible(hours && hours->end < hours->start);
}

// One state feeds two places: the sheet gets the busy flag and the form-level error, the binder
// gets the failure for the fields.
void ScheduleForm::showState(const SubmitState &state)
{
    showSubmitState(state.busy, FailureText::formError(VelmoraKitLocalizations::of(this), state.failure,
                                                       {QStringLiteral("days")}));
    m_fields->show(state.failure, state.busy);
}

void ScheduleForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.staffScheduleTitle());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_note->setText(texts.staffScheduleNote());
    for (const ScheduleDayViews &views : std::as_const(m_days)) {
        views.toggle->setTitle(formatters.weekday(dateOnWeekday(views.weekday)));
        views.start->setLabel(texts.staffScheduleStarts());
        views.end->setLabel(texts.staffScheduleEnds());
        views.nextDayText->setText(texts.staffScheduleNextDay());
        // The working or off subtitle is translated too, and it is set in `refreshDay`, so each
        // day is redrawn here.
        refreshDay(views);
    }
    m_fields->retranslate();
}

void ScheduleForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void ScheduleForm::opened(ProviderContainer &container)
{
    observe(this, container, staffPayActionsProvider, [this](const SubmitState &state) { showState(state); });
}

// Sends the week as it stands now together with `m_saved`, the week the sheet was opened with,
// which no edit touches. Without a container it ends without writing.
QCoro::Task<void> ScheduleForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    QCoro::Task<Outcome<WorkSchedule>> saving =
        container->read(staffPayActionsProvider.notifier()).saveSchedule(m_staffId, schedule(), m_saved);
    auto done = [this](const WorkSchedule &) { return AppLocalizations::of(this).staffScheduleSaved(); };
    // On success the sheet closes with true, and `done` supplies the message.
    ActionReport<WorkSchedule> closing = closingForm<WorkSchedule>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

QCoro::Task<void> showScheduleForm(QWidget *context, QString staffId, WorkSchedule schedule)
{
    return untilStaffSheetCloses(showAppSheet<bool>(context, new ScheduleForm(std::move(staffId), std::move(schedule))));
}

// ---------------------------------------------------------------------------------------------
// The time-off sheet

TimeOffForm::TimeOffForm(QString staffId, std::optional<TimeOff> existing, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_staffId(std::move(staffId)),
      m_existing(std::move(existing)), m_typeValue(m_existing ? m_existing->type : TimeOffType::annual),
      m_firstDay(m_existing ? m_existing->firstDay : today), m_lastDay(m_existing ? m_existing->lastDay : today),
      m_type(new AppDropdownField(QString())), m_unpaidHint(new AppText(QString(), AppTextStyle::bodySmall)),
      m_first(new AppDateField(QString(), QDate(today.year() - 2, 1, 1), QDate(today.year() + 2, 12, 31))),
      m_last(new AppDateField(QString(), QDate(today.year() - 2, 1, 1), QDate(today.year() + 2, 12, 31))),
      m_note(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    // A new record starts as annual leave with today as both days. Both date fields reach from 1
    // January two years back to 31 December two years ahead: for a day in 2026, from 2024 to the
    // end of 2028.
    setSubmitVariant(AppButtonVariant::primary);
    m_unpaidHint->setColor(AppTones::foregroundOf(AppTone::warning, this));
    m_note->setMaxLines(2);
    m_first->setValue(m_firstDay);
    m_last->setValue(m_lastDay);

    addField(m_type);
    addField(m_unpaidHint);
    addField(new AppFieldRow({m_first, m_last}, timeOffRowWidth));
    addField(m_note);

    using T = AppLocalizations;
    m_fields->bind(typeKey, m_type, &T::staffTimeOffType);
    // Choosing a first day can also move the last day, so the last day's key is tied to this
    // field.
    m_fields->bind(startDateKey, m_first, &T::staffTimeOffFirstDay, {endDateKey});
    m_fields->bind(endDateKey, m_last, &T::staffTimeOffLastDay);
    // Only the note is bound to a member of `TimeOffInput`, so the binder carries its text both
    // ways; the type and the days are kept in the form's own members.
    m_fields->bind(noteKey, m_note, &T::staffTimeOffNote, &TimeOffInput::note);
    // Loading comes after the bindings, since it fills the fields through them. A record without a
    // note loads as empty text.
    m_fields->load(TimeOffInput{m_staffId, m_typeValue, m_firstDay, m_lastDay,
                                m_existing ? m_existing->note.value_or(QString()) : QString()});
    // The type has no connection here: its handler is passed along with the items in
    // `retranslate`.
    connect(m_first, &AppDateField::changed, this, &TimeOffForm::chooseFirstDay);
    connect(m_last, &AppDateField::changed, this, &TimeOffForm::chooseLastDay);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving time off"); });
    connect(this, &AppFormSheet::deleteRequested, this, [this] { fireAndForget(remove(), "removing time off"); });
    retranslate();
}

// Starts from the form's own members with an empty note, then lets the binder put in the typed
// one.
TimeOffInput TimeOffForm::input() const
{
    TimeOffInput typed{m_staffId, m_typeValue, m_firstDay, m_lastDay, QString()};
    m_fields->readInto(typed);
    return typed;
}

// Also sets the dropdown's row, so a call from code leaves the sheet looking as if the type had
// been picked there.
void TimeOffForm::chooseType(TimeOffType type)
{
    m_fields->edited({typeKey});
    m_typeValue = type;
    m_type->setCurrentIndex(int(knownTimeOffTypes().indexOf(type)));
    m_unpaidHint->setVisible(type == TimeOffType::unpaid);
    setEdited(true);
}

// Keeps the range from turning round by pulling the last day along. With 10 to 12 May, a first day
// of 15 May gives 15 to 15 May, while 8 May gives 8 to 12 May. Both keys count as edited because
// both days may change.
void TimeOffForm::chooseFirstDay(QDate day)
{
    m_fields->edited({startDateKey, endDateKey});
    m_firstDay = day;
    if (m_lastDay < day)
        m_lastDay = day;
    m_first->setValue(m_firstDay);
    m_last->setValue(m_lastDay);
    setEdited(true);
}

// Moves only its own end, so only the last day's key is reported and the first day stays as
// chosen.
void TimeOffForm::chooseLastDay(QDate day)
{
    m_fields->edited({endDateKey});
    m_lastDay = day;
    m_last->setValue(m_lastDay);
    setEdited(true);
}

void TimeOffForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(m_existing ? texts.staffTimeOffTitle() : texts.staffTimeOffNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    setDeleteLabel(m_existing ? texts.staffTimeOffRemove() : QString());
    // The items are set again for their new labels, with `m_typeValue` passed along so the current
    // choice survives a language change.
    m_type->setItems<TimeOffType>(
        knownTimeOffTypes(), m_typeValue,
        [this](const TimeOffType &type) {
            return StaffLabels::timeOffType(AppLocalizations::of(this), VelmoraKitLocalizations::of(this), type);
        },
        [this](const TimeOffType &type) { chooseType(type); });
    m_unpaidHint->setText(texts.staffTimeOffUnpaidHint());
    m_unpaidHint->setVisible(m_typeValue == TimeOffType::unpaid);
    // The closures refer to the formatters found in this call, so both formats are set again each
    // time the language or locale changes.
    m_first->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_last->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_fields->retranslate();
}

void TimeOffForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void TimeOffForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, staffPayActionsProvider);
}

// The id tells an edit from a new record: an existing record sends its own, a new one sends none.
QCoro::Task<void> TimeOffForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    const std::optional<QString> id = m_existing ? std::optional<QString>(m_existing->id) : std::nullopt;
    QCoro::Task<Outcome<TimeOff>> saving = container->read(staffPayActionsProvider.notifier()).saveTimeOff(input(), id);
    auto done = [this](const TimeOff &) { return AppLocalizations::of(this).staffTimeOffSaved(); };
    ActionReport<TimeOff> closing = closingForm<TimeOff>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

QCoro::Task<void> TimeOffForm::remove()
{
    // Only an existing record can be removed, and the check also guards the dereference below.
    if (!m_existing)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The question and the deletion both use this copy, so the record named to the user is the one
    // deleted.
    const TimeOff record = *m_existing;
    const QString label =
        StaffLabels::timeOffType(texts, VelmoraKitLocalizations::of(this), record.type, record.typeName);
    const ConfirmTexts question{
        .title = texts.staffTimeOffRemoveTitle(),
        .message = texts.staffTimeOffRemoveMessage(
            label, texts.staffTimeOffRemoveDays(formatters.date(record.firstDay), formatters.date(record.lastDay))),
        .confirmLabel = texts.staffTimeOffRemove(),
        .destructive = true};
    // Nothing is deleted here: the call sits in a closure for `confirmAndRun`, which gets the
    // question along with it.
    auto action = [this, record] { return containerOf(this).read(staffPayActionsProvider.notifier()).deleteTimeOff(record); };
    // A removed record closes the sheet and the page that opened it says so; a failure is said in
    // a snack bar and the sheet stays.
    ActionReport<Unit> report = closingForm<Unit>(
        this, {.done = [this](const Unit &) { return AppLocalizations::of(this).staffTimeOffRemoved(); }},
        FormCloses::withNone);
    report.showFailure = true;
    QCoro::Task<void> asking = confirmAndRun(this, std::move(action), question, report);
    co_await std::move(asking);
}

QCoro::Task<void> showTimeOffForm(QWidget *context, QString staffId, std::optional<TimeOff> existing)
{
    // Today comes from the clock provider, not the system date, and is read once: the default days
    // and the date limits stay fixed while the sheet is open.
    const QDate today = containerOf(context).read(clockProvider)->today();
    return untilStaffSheetCloses(
        showAppSheet<bool>(context, new TimeOffForm(std::move(staffId), std::move(existing), today)));
}

} // namespace velmora

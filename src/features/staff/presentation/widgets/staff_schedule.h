#pragma once

// The sheets of a member's week and time off: the weekly schedule sheet and the time-off sheet
// (with its removal). Both write through `StaffPayActions` and show its busy state and failure;
// the page that opens them reloads on the revisions a write bumps.

#include "features/staff/domain/staff_pay.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QMap>

#include <optional>

namespace velmora {

class AppDateField;
class AppDropdownField;
class AppIconView;
class AppSwitchTile;
class AppText;
class AppTextField;
class AppTimeField;
class FormBinder;

// One day of the week in the schedule sheet: its switch row and, while it works, its two times
// and the "Ends the next day" line.
struct ScheduleDayViews {
    int weekday = 0;
    AppSwitchTile *toggle = nullptr;
    QWidget *times = nullptr;
    AppTimeField *start = nullptr;
    AppTimeField *end = nullptr;
    QWidget *nextDay = nullptr;
    AppText *nextDayText = nullptr;
};

// The weekly schedule sheet: seven days, Sunday first, each off or working between two times.
// Nothing is saved until Save; a day switched off keeps its hours for when it is switched on again.
class ScheduleForm final : public AppFormSheet {
    Q_OBJECT
public:
    ScheduleForm(QString staffId, WorkSchedule schedule, QWidget *parent = nullptr);

    // The week the sheet holds now (set, no updater).
    WorkSchedule schedule() const;
    // The views of a weekday (1 Monday … 7 Sunday).
    const ScheduleDayViews &day(int weekday) const;
    // The sheet's own moves: switching a day on or off, and picking one end of its range.
    void toggle(int weekday, bool on);
    void setTime(int weekday, bool start, LocalTime time);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void showState(const SubmitState &state);
    void refreshDay(const ScheduleDayViews &views);
    void retranslate();
    QCoro::Task<void> save();

    QString m_staffId;
    WorkSchedule m_saved;
    // The working days now and the last hours each day had; `m_order` is the order in which days
    // came to work (loaded days first), which picks the hours a day switched on for the first time takes.
    QMap<int, DailyTimeRange> m_hours;
    QMap<int, DailyTimeRange> m_remembered;
    QList<int> m_order;
    AppText *m_note;
    QList<ScheduleDayViews> m_days;
    FormBinder *m_fields;
};

// The time-off sheet: a new record of `staffId`, or `existing` to edit (which offers Remove).
class TimeOffForm final : public AppFormSheet {
    Q_OBJECT
public:
    TimeOffForm(QString staffId, std::optional<TimeOff> existing, QDate today, QWidget *parent = nullptr);

    // What a save sends.
    TimeOffInput input() const;
    AppDropdownField *typeField() const { return m_type; }
    AppText *unpaidHint() const { return m_unpaidHint; }
    AppDateField *firstDayField() const { return m_first; }
    AppDateField *lastDayField() const { return m_last; }
    AppTextField *noteField() const { return m_note; }
    // The sheet's own moves, as picking in the fields does.
    void chooseType(TimeOffType type);
    void chooseFirstDay(QDate day);
    void chooseLastDay(QDate day);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QCoro::Task<void> save();
    QCoro::Task<void> remove();

    QString m_staffId;
    std::optional<TimeOff> m_existing;
    std::optional<TimeOffType> m_typeValue;
    QDate m_firstDay;
    QDate m_lastDay;
    AppDropdownField *m_type;
    AppText *m_unpaidHint;
    AppDateField *m_first;
    AppDateField *m_last;
    AppTextField *m_note;
    FormBinder *m_fields;
};

// Open the sheets over the page of `context`; each completes when its sheet closes. A save shows
// "Schedule saved." or "Time off saved." on that page and closes the sheet; a removal "Time off
// removed."; a failed save stays on the sheet with everything typed.
QCoro::Task<void> showScheduleForm(QWidget *context, QString staffId, WorkSchedule schedule);
QCoro::Task<void> showTimeOffForm(QWidget *context, QString staffId, std::optional<TimeOff> existing = std::nullopt);

} // namespace velmora

#pragma once

// A member's week: the week card (each weekday's hours and the week's total), the this-week card
// (today and the next six days against the schedule and the time off) and the row of one day that
// both are made of. The member's schedule tab and the member's own "My work" page show them.

#include "features/staff/domain/staff_pay.h"
#include "kit/widgets/async_views.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace velmora {

class AppButton;
class AppFormatters;
class AppIconView;
class AppLocalizations;
class AppSection;
class AppText;

// The hours of `minutes` as a number: whole hours without decimals ("40"), else hours with their
// fraction ("42.5"), in the language's number format.
QString hoursCount(const AppFormatters &formatters, int minutes);
// "09:00 – 17:30": start and end in the time-of-day format, a spaced en dash between them.
QString hoursText(const AppFormatters &formatters, const DailyTimeRange &range);

// One day of the this-week card: its date, the schedule's hours of its weekday and the first
// record of time off (in the list's order) that touches it.
struct ThisWeekDay {
    QDate date;
    std::optional<DailyTimeRange> range;
    std::optional<TimeOff> timeOff;

    friend bool operator==(const ThisWeekDay &, const ThisWeekDay &) = default;
};
// Today and the next six calendar days.
QList<ThisWeekDay> thisWeekDays(QDate today, const WorkSchedule &schedule, const QList<TimeOff> &timeOff);
// The row label of a this-week day: "Today · Wed, 16 Dec" on the first row, "Thu, 17 Dec" after.
QString thisWeekLabel(const AppLocalizations &texts, const AppFormatters &formatters, QDate date, bool first);

// One day of a schedule: the label (title style when highlighted; grey when the day has neither
// hours nor a trailing view) and its value: the trailing view when given (time off hides the
// hours), else "Off" in grey, else the hours — compact: the hours and a moon for a shift that
// ends the next day; full: the hours and the day's length, and "Ends the next day" under them.
// Label and value share the row one third to two thirds; with large text the value goes under.
class ScheduleDayRow final : public QWidget {
    Q_OBJECT
public:
    ScheduleDayRow(QString label, std::optional<DailyTimeRange> range, bool highlighted, bool compact,
                   QWidget *trailing = nullptr, QWidget *parent = nullptr);

    AppText *labelText() const { return m_label; }
    // The hours or "Off"; hidden when a trailing view stands in their place.
    AppText *valueText() const { return m_value; }
    QWidget *trailing() const { return m_trailing; }
    // The moon of a compact row, and the "Ends the next day" line of a full one; null otherwise.
    AppIconView *nextDayIcon() const { return m_moon; }
    AppText *nextDayText() const { return m_nextDay; }
    bool isValueUnder() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void arrange();

    QString m_labelSource;
    std::optional<DailyTimeRange> m_range;
    bool m_compact;
    QBoxLayout *m_row;
    AppText *m_label;
    AppText *m_value;
    QWidget *m_trailing;
    AppIconView *m_moon = nullptr;
    AppText *m_nextDay = nullptr;
};

// A white card over one schedule: its title (the given one, else "Weekly schedule"), the week's
// hours when a schedule is set, the edit button when an edit action is given ("Edit schedule" or
// "Set schedule"), seven rows from Sunday and who last updated it; "No schedule yet: every day is
// off." when none is set. While loading or after a failure the card holds only the loading or the
// error view.
class WeekScheduleCard final : public QWidget {
    Q_OBJECT
public:
    explicit WeekScheduleCard(std::optional<QString> title = std::nullopt, QWidget *parent = nullptr);

    // Shows the schedule source as it loads; "Try again" calls `retry`.
    void showValue(const AsyncValue<WorkSchedule> &value);
    void setOnRetry(std::function<void()> retry);
    // A title of its own in place of "Weekly schedule" (none: that one).
    void setTitle(std::optional<QString> title);
    // Offers the edit button, which calls `edit` with the schedule shown.
    void setOnEdit(std::function<void(const WorkSchedule &)> edit);
    // Follows `provider` while the card lives; the retry invalidates it.
    template <typename P>
    void bind(ProviderContainer &container, const P &provider);

    AsyncView *asyncView() const { return m_async; }
    AppSection *section() const { return m_section; }
    AppButton *editButton() const { return m_edit; }
    const QList<ScheduleDayRow *> &rows() const { return m_rows; }
    AppText *emptyText() const { return m_empty; }
    AppText *updatedText() const { return m_updated; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    std::optional<QString> m_title;
    std::optional<WorkSchedule> m_schedule;
    std::function<void(const WorkSchedule &)> m_onEdit;
    AsyncView *m_async;
    AppSection *m_section;
    QVBoxLayout *m_body;
    AppButton *m_edit;
    AppText *m_empty;
    AppText *m_updated;
    QList<ScheduleDayRow *> m_rows;
};

// "This week": today and the next six days, each with its hours or the time off that covers it.
// With a staff id, the member's schedule and the member's time off of those seven days; without
// one, the signed-in member's own schedule and time off. The schedule's failure wins over the time
// off's; "Try again" reloads both.
class ThisWeekCard final : public QWidget {
    Q_OBJECT
public:
    explicit ThisWeekCard(std::optional<QString> staffId = std::nullopt, QWidget *parent = nullptr);

    AsyncView *asyncView() const { return m_async; }
    AppSection *section() const { return m_section; }
    const QList<ScheduleDayRow *> &rows() const { return m_rows; }
    // The days shown, as last worked out.
    const QList<ThisWeekDay> &days() const { return m_days; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void combine();
    void render();

    std::optional<QString> m_staffId;
    QDate m_today;
    AsyncValue<WorkSchedule> m_schedule;
    AsyncValue<QList<TimeOff>> m_timeOff;
    QList<ThisWeekDay> m_days;
    AppSection *m_section;
    AsyncView *m_async;
    QVBoxLayout *m_body;
    QList<ScheduleDayRow *> m_rows;
};

template <typename P>
void WeekScheduleCard::bind(ProviderContainer &container, const P &provider)
{
    setOnRetry(invalidating(container, provider));
    observe(this, container, provider, [this](const AsyncValue<WorkSchedule> &value) { showValue(value); });
}

} // namespace velmora

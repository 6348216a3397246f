#pragma once

// The weekly opening hours of the venue profile form: a row per weekday in the language's order,
// each with a switch and, when open, a start and an end time (an end at or before the start is on
// the next day). The editor holds no week of its own: it shows the week its owner sets and reports
// every change as a new week.

#include "features/venues/domain/venue.h"

#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

class AppBadge;
class AppButton;
class AppChip;
class AppSwitch;
class AppText;

// The weekdays (1 Monday … 7 Sunday) in display order, starting at the first day of the week of
// `locale`: Sunday in English, Saturday in Arabic.
QList<int> orderedWeekdays(const QLocale &locale);
// The same for the language a view is shown in.
QList<int> orderedWeekdays(const QWidget *view);
// The full name of a weekday in the language of `view` ("Monday" for 1).
QString weekdayName(const QWidget *view, int weekday);

// The range a day gets when it is switched open and no other day is open: 12:00 to 02:00.
inline constexpr DailyTimeRange defaultOpeningRange{LocalTime(12, 0), LocalTime(2, 0)};

// One weekday: its name (a column 96 wide), a switch named by the day, then "Closed" or the start
// and end chips with "+1 day" when the end is not after the start; the error under it, indented.
class OpeningDayRow final : public QWidget {
    Q_OBJECT
public:
    OpeningDayRow(int weekday, QWidget *parent = nullptr);

    int weekday() const { return m_weekday; }
    void showDay(const std::optional<DailyTimeRange> &range, const DailyTimeRange &fallback,
              const std::optional<QString> &error);

    AppSwitch *openSwitch() const { return m_switch; }
    AppText *nameText() const { return m_name; }
    AppText *closedText() const { return m_closed; }
    AppChip *startChip() const { return m_start; }
    AppChip *endChip() const { return m_end; }
    AppBadge *nextDayBadge() const { return m_nextDay; }
    AppText *errorText() const { return m_error; }
    // Opens the time picker of the start or the end; a picked time reports the new range.
    void pickStart();
    void pickEnd();

Q_SIGNALS:
    // The day's new range; none: closed.
    void changed(std::optional<DailyTimeRange> range);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void pick(bool start);

    int m_weekday;
    std::optional<DailyTimeRange> m_range;
    DailyTimeRange m_fallback = defaultOpeningRange;
    AppText *m_name;
    AppSwitch *m_switch;
    AppText *m_closed;
    QWidget *m_times;
    AppChip *m_start;
    AppText *m_dash;
    AppChip *m_end;
    AppBadge *m_nextDay;
    AppText *m_error;
};

class OpeningHoursEditor final : public QWidget {
    Q_OBJECT
public:
    using ErrorLookup = std::function<std::optional<QString>(int weekday)>;

    explicit OpeningHoursEditor(QWidget *parent = nullptr);

    const WeeklyHours &hours() const { return m_hours; }
    // Shows a week; rows ask `errors` for the text under them.
    void setHours(const WeeklyHours &hours);
    void setErrorLookup(ErrorLookup errors);
    // Asks the lookup again (the owner's failure changed).
    void refreshErrors();

    // The range of the first open day in display order; none when every day is closed.
    std::optional<DailyTimeRange> firstOpenRange() const;
    // Reports a week with every day at the first open range.
    void applySameHoursEveryDay();

    AppText *titleText() const { return m_title; }
    // Shown only while some day is open.
    AppButton *sameHoursButton() const { return m_same; }
    // The rows in display order.
    QList<OpeningDayRow *> rows() const { return m_rows; }
    OpeningDayRow *rowOf(int weekday) const;

Q_SIGNALS:
    void changed(const WeeklyHours &hours);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();
    void refreshRows();
    void placeHeader();

    WeeklyHours m_hours;
    ErrorLookup m_errors;
    AppText *m_title;
    AppButton *m_same;
    QWidget *m_header;
    QVBoxLayout *m_rowsLayout;
    QList<OpeningDayRow *> m_rows;
    QList<int> m_order;
};

} // namespace velmora

#pragma once

// The month of a hall on the public booking page: a header with the month between a previous and
// a next button, the narrow weekday names from the language's first day of the week, one cell per
// day coloured by whether the hall is free, partly booked, booked or not available, and a legend.
// It keeps no state of its own: the page owns the month, the calendar and the selection, sets them
// here and hears of a pick (`picked`) and of a move to another month (`monthRequested`).

#include "features/public_booking/domain/hall_calendar.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_tone.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class QGridLayout;

namespace velmora {

class LoadingDim;

class AppPeriodSwitcher;
class AppText;

// One day of the month: at least 48 by 48, its number in the language's digits. Filled with the
// brand colour and written in white when selected; else filled and written in its state's tone
// (muted ink without one); semi-bold when selected or pickable; struck through when booked. Only a
// free or partly booked day can be tapped. For assistive technology it is one node named
// "<date> · <state>": a button when it can be picked, marked selected when selected.
class MonthCalendarDay final : public AppTapArea {
    Q_OBJECT
public:
    explicit MonthCalendarDay(QWidget *parent = nullptr);

    void showDay(QDate date, const QString &label, DayState state, bool selected, const QString &accessibleName);

    QDate date() const { return m_date; }
    QString label() const { return m_label; }
    DayState state() const { return m_state; }
    bool isPickable() const;

    // The colours and look it paints with (tests).
    QColor fillColor() const;
    QColor numberColor() const;
    bool isStruckThrough() const { return m_state == DayState::booked; }
    bool isBold() const;

    static constexpr int side = 48;
    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDate m_date;
    QString m_label;
    DayState m_state = DayState::unknown;
};

class MonthCalendar final : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    // Any day of the month to show.
    void setMonth(QDate month);
    QDate month() const { return m_month; }
    // Absent while the month loads or after it failed: every day is then not available.
    void setCalendar(std::optional<HallCalendar> calendar);
    void setSelected(std::optional<QDate> selected);
    // While set the days are drawn at half opacity.
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

    // The tone of a state: free success, partly booked warning, booked error; none for the others.
    static std::optional<AppTone> tone(DayState state);
    // Whether a day in that state can be picked: free or partly booked.
    static bool isPickable(DayState state);
    // The empty cells before the first of the month when weeks start on `firstWeekday` (1 Monday
    // … 7 Sunday).
    static int leadingCells(QDate month, int firstWeekday);
    // The first weekday of the calendar's language.
    int firstWeekday() const;

    AppPeriodSwitcher *header() const { return m_header; }
    // The days of the shown month, in order.
    QList<MonthCalendarDay *> days() const;
    MonthCalendarDay *dayCell(QDate date) const;
    // The grid column (0 at the start side) and row (0 the first week) of a day of the month.
    QPoint cellOf(QDate date) const;
    // The weekday names as drawn, from the first day of the week.
    QStringList weekdayNames() const;
    // The legend's labels, in order.
    QStringList legendLabels() const;
    // The opacity the days are drawn at, after the change under way.
    double gridOpacity() const;

Q_SIGNALS:
    // A pickable day was tapped.
    void picked(QDate date);
    // The previous or next button: the first day of the month to show instead.
    void monthRequested(QDate firstDay);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void placeDays();
    void refreshDays();

    QDate m_month;
    std::optional<HallCalendar> m_calendar;
    std::optional<QDate> m_selected;
    bool m_loading = false;

    AppPeriodSwitcher *m_header;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QList<QWidget *> m_weekdays;
    QList<MonthCalendarDay *> m_days; // 31, those past the month's end hidden
    LoadingDim *m_dim;
    QList<AppText *> m_legend;
    int m_placedWeekday = 0;
    QDate m_placedMonth;
};

} // namespace velmora

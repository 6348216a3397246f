#pragma once

#include "kit/design_system/app_input_box.h"

#include <QDate>
#include <QWidget>

#include <functional>

namespace velmora {

class AppButton;
class AppIconButton;
class AppOverlayRoute;
class AppText;

// The month grid of the date picker: the days of one month in the language's digits and week,
// days outside [first, last] disabled, the chosen day filled, today outlined. Arrows move the
// focused day, Page Up and Page Down the month, Enter or Space choose.
class AppCalendarGrid : public QWidget {
    Q_OBJECT
public:
    AppCalendarGrid(QDate first, QDate last, QDate selected, QWidget *parent = nullptr);

    QDate month() const { return m_month; } // its first day
    void setMonth(QDate anyDay);
    QDate selected() const { return m_selected; }
    QDate focused() const { return m_focus; }
    void setToday(QDate today) { m_today = today; update(); }
    bool canGoBack() const;
    bool canGoForward() const;
    // The first weekday of the language's week (Saturday in Arabic, Sunday in English).
    Qt::DayOfWeek firstDayOfWeek() const;
    // The middle of a day's cell, if it shows in the current month.
    QPoint cellCenter(QDate day) const;

    static constexpr int cell = 40;
    QSize sizeHint() const override { return {7 * cell, 7 * cell}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectedChanged(QDate day);
    void monthChanged(QDate month);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDate dayAt(QPoint pos) const;
    QRect cellRect(int row, int column) const;
    bool inRange(QDate day) const { return day >= m_first && day <= m_last; }
    void moveFocus(QDate day);

    QDate m_first;
    QDate m_last;
    QDate m_selected;
    QDate m_focus;
    QDate m_month;
    QDate m_today;
    bool m_keyboardMoved = false; // the focus ring shows once the keyboard moves it
};

// The date picker's dialog: the headline of the chosen day, the month with its arrows (or the
// years, to jump), the grid, and Cancel and OK. OK ends its route with the chosen QDate.
class AppDatePicker : public QWidget {
    Q_OBJECT
public:
    AppDatePicker(QDate initial, QDate first, QDate last, QWidget *parent = nullptr);

    AppCalendarGrid *grid() const { return m_grid; }
    AppButton *okButton() const { return m_ok; }
    AppButton *cancelButton() const { return m_cancel; }
    AppIconButton *previousButton() const { return m_previous; }
    AppIconButton *nextButton() const { return m_next; }
    AppText *headline() const { return m_headline; }
    AppButton *monthButton() const { return m_monthButton; }
    // Shows the years in place of the grid (as a click on the month does), or the grid again.
    void showYears(bool years);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QDate m_first;
    QDate m_last;
    AppText *m_headline;
    AppButton *m_monthButton;
    AppIconButton *m_previous;
    AppIconButton *m_next;
    AppCalendarGrid *m_grid;
    QWidget *m_years;
    AppButton *m_cancel;
    AppButton *m_ok;
};

// Opens the date picker over the window of `context` on `initial`, moved into [first, last]. The
// route ends with the picked QDate, or empty when closed without one.
AppOverlayRoute *openAppDatePicker(QWidget *context, QDate initial, QDate first, QDate last);

// Where the picker opens: `value`, else `initialDate`, else `last`, moved into [first, last].
QDate datePickerStart(QDate value, QDate initialDate, QDate first, QDate last);

// A date field: the label, an outline button with the calendar icon showing the date (or the
// placeholder), an optional clear button, and the error under it. The button opens the date
// picker; a picked date is reported with `changed`, and the field shows it once its owner sets it.
class AppDateField : public AppFieldFrame {
    Q_OBJECT
public:
    AppDateField(const QString &label, QDate first, QDate last, QWidget *parent = nullptr);

    QDate value() const { return m_value; }
    void setValue(QDate value); // an invalid date: none
    void setRange(QDate first, QDate last);
    // How the date is written; the language's `AppFormatters::date` unless set.
    void setFormat(std::function<QString(QDate)> format);
    void setPlaceholder(const QString &placeholder);
    void setInitialDate(QDate initial) { m_initial = initial; }
    // Offers a clear button (with this tooltip) while there is a value; it emits `cleared`.
    void setClearable(const QString &clearTooltip);

    AppButton *button() const { return m_button; }
    AppIconButton *clearButton() const { return m_clear; }
    // Opens the picker (as the button does).
    AppOverlayRoute *open();

Q_SIGNALS:
    void changed(QDate value);
    void cleared();

protected:
    void changeEvent(QEvent *event) override;
    void frameChanged() override { refresh(); }

private:
    void refresh();

    AppButton *m_button;
    AppIconButton *m_clear;
    QDate m_value;
    QDate m_first;
    QDate m_last;
    QDate m_initial;
    QString m_placeholder;
    bool m_clearable = false;
    std::function<QString(QDate)> m_format;
};

} // namespace velmora

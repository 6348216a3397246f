#pragma once

// A month cursor for month-by-month pages (the expenses month, the month of received payments, the
// staff pay month). Each page declares its own provider, released when no view shows it, so a page
// opened again starts from the current month:
//
//     inline const NotifierProvider<MonthCursor> ledgerMonthProvider{
//         {.name = "ledgerMonthProvider", .autoDispose = true}};
//
// The cursor holds a year and a month, never a local midnight: some days of the zones this program
// serves begin at 01:00.

#include "platform/state/providers.h"

#include <QDate>
#include <QString>

#include <compare>

namespace velmora {

// A month of a year.
struct CalendarMonth {
    int year = 1970;
    int month = 1; // 1 (January) … 12 (December)

    // The month of a day.
    static CalendarMonth of(QDate day) { return {day.year(), day.month()}; }
    // Its first day.
    QDate firstDay() const { return QDate(year, month, 1); }
    // Its last day.
    QDate lastDay() const { return QDate(year, month, 1).addMonths(1).addDays(-1); }
    // The month before and after: January's previous is December of the year before, December's
    // next January of the year after.
    CalendarMonth previous() const { return month == 1 ? CalendarMonth{year - 1, 12} : CalendarMonth{year, month - 1}; }
    CalendarMonth next() const { return month == 12 ? CalendarMonth{year + 1, 1} : CalendarMonth{year, month + 1}; }
    // "YYYY-MM", for logs and test output.
    QString toString() const;

    friend bool operator==(const CalendarMonth &, const CalendarMonth &) = default;
    friend auto operator<=>(const CalendarMonth &, const CalendarMonth &) = default;
};

// Starts on the month of the clock's today (read when the cursor is made, not watched).
class MonthCursor final : public Notifier<CalendarMonth> {
public:
    // How far forward the cursor goes: without bound, up to the month of the clock's today (a page
    // of what was spent has nothing to show after it), or up to the month after it (pay slips are
    // made ahead for the coming month).
    enum class Limit { none, currentMonth, nextMonth };

    explicit MonthCursor(Limit limit = Limit::none) : m_limit(limit) {}

    CalendarMonth build(Ref ref) override;
    // Moves one month back or forward; gives the new month. At the limit `next` stays where it is.
    CalendarMonth previous();
    CalendarMonth next();
    // Whether `next` would move now: always without a limit, else while the cursor stands before
    // the last month the limit allows.
    bool canGoForward() const;
    // Whether the cursor stands on the month of the clock's today, asked now.
    bool isCurrent() const;

private:
    Limit m_limit;
};

} // namespace velmora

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
    // How far forward the cursor goes: without bound, or up to the month of the clock's today (a
    // page of what was spent has nothing to show after it).
    enum class Limit { none, currentMonth };

    explicit MonthCursor(Limit limit = Limit::none) : m_limit(limit) {}

    CalendarMonth build(Ref ref) override;
    // Moves one month back or forward; gives the new month. With `Limit::currentMonth`, `next`
    // stays where it is on the current month (or after it).
    CalendarMonth previous();
    CalendarMonth next();
    // Whether the cursor stands on the month of the clock's today, asked now.
    bool isCurrent() const;

private:
    Limit m_limit;
};

} // namespace velmora

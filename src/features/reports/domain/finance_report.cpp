#include "features/reports/domain/finance_report.h"

namespace velmora {

namespace {

// The first day of the month `offset` months from the month of `day` (QDate rolls the year).
QDate reportMonthStart(QDate day, int offset)
{
    return QDate(day.year(), day.month(), 1).addMonths(offset);
}

QDate reportMonthEnd(QDate day, int offset)
{
    const QDate first = reportMonthStart(day, offset);
    return first.addDays(first.daysInMonth() - 1);
}

} // namespace

ReportRange reportPeriodRange(ReportPeriod period, QDate today)
{
    switch (period) {
    case ReportPeriod::thisMonth: return {reportMonthStart(today, 0), reportMonthEnd(today, 0)};
    case ReportPeriod::lastMonth: return {reportMonthStart(today, -1), reportMonthEnd(today, -1)};
    case ReportPeriod::lastThreeMonths: return {reportMonthStart(today, -2), reportMonthEnd(today, 0)};
    case ReportPeriod::thisYear: return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    return {};
}

} // namespace velmora

#include "features/payroll/presentation/payroll_labels.h"

namespace velmora {

QString payslipPeriod(const PayslipSummary &summary, const AppFormatters &formatters)
{
    if (summary.isWholeMonth())
        return formatters.monthYear(summary.periodStart);
    return formatters.dateShort(summary.periodStart) + QStringLiteral(" \u2013 ") + formatters.dateShort(summary.periodEnd);
}

} // namespace velmora

#pragma once

#include "features/payroll/domain/payslip.h"
#include "i18n/localization/app_formatters.h"

#include <QString>

namespace velmora {

// The text of a slip's period in the current language: a whole calendar month as its month and
// year ("December 2026"), any other period as its two days in the short form joined by " – "
// (the same joiner in both languages).
QString payslipPeriod(const PayslipSummary &summary, const AppFormatters &formatters);

} // namespace velmora

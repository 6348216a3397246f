#pragma once

// The state of the payroll report: its span, the report of the page's month, span and finance
// venue, and the arithmetic of its shares.

#include "features/payroll/domain/payroll_report.h"
#include "platform/state/providers.h"
#include "platform/state/submit_controller.h"

namespace velmora {

// The spans offered, in their order.
inline const QList<PayrollReportSpan> everyPayrollReportSpan{PayrollReportSpan::three, PayrollReportSpan::six,
                                                            PayrollReportSpan::twelve};

// Starts at six months; released when the report leaves the screen, so coming back starts at six
// again.
extern const NotifierProvider<Choice<PayrollReportSpan>> payrollReportSpanProvider;

// The report of the span's months ending with the payroll month (a period in the page's address
// does not apply), for the finance venue; reloads when any of those or the payroll revision moves;
// a failure (a refused range included) is its error.
extern const FutureProvider<PayrollReport> payrollReportProvider;

// A row's share of the whole in tenths of a percent: the row's minor units times 1000 divided by
// the whole's with the integer division (truncating toward zero); 0 unless the whole is above
// zero. 2 of 3 gives 666 (66.6 %), not 667.
qint64 payrollShareTenths(const Money &row, const Money &whole);
// The same as a fraction for a bar: row / whole, 0 unless the whole is above zero.
double payrollShareFraction(const Money &row, const Money &whole);

} // namespace velmora

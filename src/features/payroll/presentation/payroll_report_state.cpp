/*
 * Supplies the payroll report and the share arithmetic for its rows. The report's loader watches
 * its inputs, turns the month and span into a date range, and raises a failed load as the
 * provider's error. The two share functions are pure and use none of the providers.
 */
#include "features/payroll/presentation/payroll_report_state.h"

#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/providers/payroll_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

const NotifierProvider<Choice<PayrollReportSpan>> payrollReportSpanProvider{
    [] { return std::make_unique<Choice<PayrollReportSpan>>(PayrollReportSpan::six); },
    {.name = "payrollReportSpanProvider", .autoDispose = true}};

const FutureProvider<PayrollReport> payrollReportProvider{
    [](Ref ref) -> QCoro::Task<PayrollReport> {
        ref.watch(payrollRevisionProvider);
        const CalendarMonth month = ref.watch(payrollMonthProvider);
        const PayrollReportSpan span = ref.watch(payrollReportSpanProvider);
        const std::optional<QString> venueId = ref.watch(financeVenueProvider);
        const LoadPayrollReport load = ref.watch(loadPayrollReportProvider);
        const PayrollReportRange range = payrollReportRange(month.firstDay(), span);
        // The task is a named local moved into the `co_await`, so no temporary is made inside that
        // expression.
        QCoro::Task<Result<PayrollReport>> loading = load.call(range.from, range.to, venueId);
        Result<PayrollReport> report = co_await std::move(loading);
        co_return valueOrRaise(std::move(report));
    },
    {.name = "payrollReportProvider", .autoDispose = true}};

qint64 payrollShareTenths(const Money &row, const Money &whole)
{
    const std::int64_t of = whole.amount();
    if (of <= 0)
        return 0;
    const std::int64_t part = row.amount();
    // Exact in 64 bits for every amount below a thousandth of the largest; beyond that through
    // a long double, still cut toward zero.
    if (part > std::numeric_limits<std::int64_t>::max() / 1000 || part < std::numeric_limits<std::int64_t>::min() / 1000)
        return qint64(std::trunc(static_cast<long double>(part) * 1000 / of));
    // Multiplying before dividing keeps the tenths: 1 of 8 gives 1000 / 8 = 125 (12.5 %), while
    // dividing first would give 0.
    return part * 1000 / of;
}

double payrollShareFraction(const Money &row, const Money &whole)
{
    if (whole.amount() <= 0)
        return 0;
    // Nothing is clamped: a negative row gives a negative fraction, and a row above the whole
    // gives more than 1.
    return double(row.amount()) / double(whole.amount());
}

} // namespace velmora

/*
 * Works out the days a report of whole months covers, and refuses an unusable range before the
 * repository is asked. The two steps are separate: loading takes any two days and checks them
 * itself, whether or not they came from the month calculation.
 */
#include "features/payroll/domain/payroll_report.h"

namespace velmora {

int payrollReportMonths(PayrollReportSpan span)
{
    switch (span) {
    case PayrollReportSpan::three: return 3;
    case PayrollReportSpan::six: return 6;
    case PayrollReportSpan::twelve: return 12;
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return 6;
}

PayrollReportRange payrollReportRange(QDate month, PayrollReportSpan span)
{
    // Starting from day 1 keeps month arithmetic from clamping to shorter months. For 15 May 2024
    // and six months: 1 May less 5 months is 1 December 2023, and 1 June less a day is 31 May
    // 2024.
    const QDate first(month.year(), month.month(), 1);
    return {first.addMonths(-(payrollReportMonths(span) - 1)), first.addMonths(1).addDays(-1)};
}

ValidationFailurePtr LoadPayrollReport::checkRange(QDate from, QDate to)
{
    // An invalid date becomes -1 and is refused like a reversed range. A single day gives 0 and
    // passes, as does the leap year 1 January to 31 December 2024, which gives exactly 365.
    const qint64 days = from.isValid() && to.isValid() ? from.daysTo(to) : -1;
    if (days < 0 || days > payrollReportMaxDays)
        return ValidationFailure::make(payrollReportRangeField, ValidationReason::invalidRange);
    return nullptr;
}

namespace {

// Holds what it uses by value, so it outlives the use case object that started it.
QCoro::Task<Result<PayrollReport>> payrollReportChecked(std::shared_ptr<PayrollRepository> repository, QDate from,
                                                        QDate to, std::optional<QString> venueId)
{
    if (ValidationFailurePtr refused = LoadPayrollReport::checkRange(from, to))
        co_return Err{std::move(refused)};
    QCoro::Task<Result<PayrollReport>> loading = repository->report(from, to, std::move(venueId));
    co_return co_await std::move(loading);
}

} // namespace

QCoro::Task<Result<PayrollReport>> LoadPayrollReport::call(QDate from, QDate to, std::optional<QString> venueId) const
{
    return payrollReportChecked(m_repository, from, to, std::move(venueId));
}

} // namespace velmora

#pragma once

// The payroll report: what the organization's pay slips add up to over the last three, six or
// twelve months up to a chosen month, optionally for one venue. The server computes every figure;
// the client asks for a range of days and carries the answer as it came, lists in the server's
// order.

#include "features/payroll/domain/payslip.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The report's length in months.
enum class PayrollReportSpan { three, six, twelve };

// 3, 6 or 12.
int payrollReportMonths(PayrollReportSpan span);

// The first and last day (both included) the report of `span` months ending with the month of
// `month` (any day of it) covers: the first day of the month (months − 1) before it, and the last
// day of the month itself.
struct PayrollReportRange {
    QDate from;
    QDate to;

    friend bool operator==(const PayrollReportRange &, const PayrollReportRange &) = default;
};
PayrollReportRange payrollReportRange(QDate month, PayrollReportSpan span);

// The longest range the report is asked for, in days between its first and its last day.
inline constexpr int payrollReportMaxDays = 365;
// The field a refused range is named by.
inline const QString payrollReportRangeField = QStringLiteral("dateTo");

struct PayrollReportMonth {
    // Its first day.
    QDate month;
    PayrollTotals totals;

    friend bool operator==(const PayrollReportMonth &, const PayrollReportMonth &) = default;
};

// A venue's share; no name: the slips charged to the whole organization.
struct PayrollReportVenue {
    PayrollTotals totals;
    std::optional<QString> venueId;
    std::optional<QString> venueName;

    friend bool operator==(const PayrollReportVenue &, const PayrollReportVenue &) = default;
};

struct PayrollReportPosition {
    Lookup position;
    PayrollTotals totals;

    friend bool operator==(const PayrollReportPosition &, const PayrollReportPosition &) = default;
};

struct PayrollReport {
    // The days covered, as the server answered them.
    QDate from;
    QDate to;
    PayrollTotals totals;
    QList<PayrollReportMonth> months;
    QList<PayrollReportVenue> venues;
    QList<PayrollReportPosition> positions;

    friend bool operator==(const PayrollReport &, const PayrollReport &) = default;
};

// Loads the report of the days `from` to `to` (for one venue when given). A range reversed or
// longer than 365 days between its two days is refused before any request: a validation failure
// on "dateTo", invalid range.
class LoadPayrollReport {
public:
    explicit LoadPayrollReport(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<PayrollReport>> call(QDate from, QDate to, std::optional<QString> venueId) const;

    // Null when the range may be asked for.
    static ValidationFailurePtr checkRange(QDate from, QDate to);

private:
    std::shared_ptr<PayrollRepository> m_repository;
};

} // namespace velmora

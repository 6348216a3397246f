#pragma once

// The state of a member's Pay tab: the member's pay records, the month the tab shows, that month's
// bonuses and deductions as paged lists, and their totals.

#include "features/staff/domain/staff_pay.h"
#include "platform/state/paged_list.h"
#include "platform/state/providers.h"
#include "shared/state/month_cursor.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace velmora {

// A member's pay records, one entry per member id. Kept once read (not released when no view
// listens, so returning to the tab shows them at once); read again after every payroll revision
// and on invalidation. A failure is the provider's error.
extern const FutureProviderFamily<CompensationHistory, QString> compensationProvider;

// Whether a record takes effect after `today` (one that takes effect today is in force).
bool isScheduled(const Compensation &record, QDate today);
// The last record of the history, in the server's order, that is scheduled; none when none is.
std::optional<Compensation> scheduledRecord(const CompensationHistory &pay, QDate today);

// The month the Pay tab shows: starts at the clock's month and never goes past it. Released when
// no view shows it, so the tab opens on the current month again.
extern const NotifierProvider<MonthCursor> payMonthProvider;

// One member's month: `month` is its first day.
struct PayMonthKey {
    QDate month;
    QString staffId;

    // The month's last day (the 29th of a leap February).
    QDate monthEnd() const { return CalendarMonth::of(month).lastDay(); }

    friend bool operator==(const PayMonthKey &, const PayMonthKey &) = default;
};

inline size_t qHash(const PayMonthKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.month.toJulianDay(), key.staffId);
}

// The month's bonus and deduction totals and counts, from the summaries of both lists asked for one
// item each, at the same time. The bonus list's failure is the provider's error, else the
// deduction list's. Kept per (month, member); read again after every payroll revision.
extern const FutureProviderFamily<AdjustmentTotals, PayMonthKey> adjustmentTotalsProvider;

// The month's bonuses or deductions of a member, 30 a page, from the first page again on every
// payroll revision. Released when no view listens.
class MemberBonuses final : public PagedList<Bonus> {
public:
    explicit MemberBonuses(PayMonthKey key) : m_key(std::move(key)) {}

protected:
    QCoro::Task<Result<Paged<Bonus>>> fetch(Ref ref, PageRequest request) override;

private:
    PayMonthKey m_key;
};

class MemberDeductions final : public PagedList<Deduction> {
public:
    explicit MemberDeductions(PayMonthKey key) : m_key(std::move(key)) {}

protected:
    QCoro::Task<Result<Paged<Deduction>>> fetch(Ref ref, PageRequest request) override;

private:
    PayMonthKey m_key;
};

extern const AsyncNotifierProviderFamily<MemberBonuses, PayMonthKey> memberBonusesProvider;
extern const AsyncNotifierProviderFamily<MemberDeductions, PayMonthKey> memberDeductionsProvider;

} // namespace velmora

/*
 * Turns the payroll calls into providers that the Pay tab's views follow. The pay records and the
 * totals raise a failure as the provider's error, while the two paged lists hand their Result back
 * to the PagedList base. Each reader watches payrollRevisionProvider before it starts a request,
 * so one new revision makes records, totals and lists read again. A PayMonthKey gives both list
 * calls the month's first and last day.
 */
#include "features/staff/presentation/details/pay_state.h"

#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// The page of an adjustment list without its totals.
template <typename Type>
Result<Paged<PayAdjustment<Type>>> pageOnly(Result<AdjustmentPage<Type>> result)
{
    if (result.isErr())
        return Err{result.failure()};
    return Ok{std::move(result).value().page};
}

// Takes the listing by value, so the coroutine frame owns the task until it finishes and fetch can
// return at once.
template <typename Type>
QCoro::Task<Result<Paged<PayAdjustment<Type>>>> monthPage(QCoro::Task<Result<AdjustmentPage<Type>>> listing)
{
    Result<AdjustmentPage<Type>> result = co_await std::move(listing);
    co_return pageOnly(std::move(result));
}

} // namespace

const FutureProviderFamily<CompensationHistory, QString> compensationProvider{
    [](Ref ref, QString staffId) -> QCoro::Task<CompensationHistory> {
        ref.watch(payrollRevisionProvider);
        const LoadCompensation load = ref.watch(loadCompensationProvider);
        QCoro::Task<Result<CompensationHistory>> loading = load.call(std::move(staffId));
        Result<CompensationHistory> pay = co_await std::move(loading);
        co_return valueOrRaise(std::move(pay));
    },
    {.name = "compensationProvider"}};

bool isScheduled(const Compensation &record, QDate today)
{
    // With today at 10 March, a start on 11 March gives 1 and one on 10 March gives 0. Qt also
    // returns 0 when either date is invalid, so such a record does not count as scheduled.
    return today.daysTo(record.effectiveFrom) > 0;
}

std::optional<Compensation> scheduledRecord(const CompensationHistory &pay, QDate today)
{
    // Later matches overwrite earlier ones. In a newest-first history of 1 May, 1 April and 1
    // March, read on 10 March, the result is 1 April, the next change due.
    std::optional<Compensation> last;
    for (const Compensation &record : pay.history) {
        if (isScheduled(record, today))
            last = record;
    }
    return last;
}

const NotifierProvider<MonthCursor> payMonthProvider{
    [] { return std::make_unique<MonthCursor>(MonthCursor::Limit::currentMonth); },
    {.name = "payMonthProvider", .autoDispose = true}};

const FutureProviderFamily<AdjustmentTotals, PayMonthKey> adjustmentTotalsProvider{
    [](Ref ref, PayMonthKey key) -> QCoro::Task<AdjustmentTotals> {
        ref.watch(payrollRevisionProvider);
        const ListBonuses bonuses = ref.watch(listBonusesProvider);
        const ListDeductions deductions = ref.watch(listDeductionsProvider);
        // One item a page: only the summaries are wanted. Both requests start before either is awaited.
        const PageRequest one{1, 1};
        QCoro::Task<Result<BonusPage>> bonusReading = bonuses.call(key.staffId, key.month, one, key.monthEnd());
        QCoro::Task<Result<DeductionPage>> deductionReading =
            deductions.call(key.staffId, key.month, one, key.monthEnd());
        Result<BonusPage> bonusPage = co_await std::move(bonusReading);
        Result<DeductionPage> deductionPage = co_await std::move(deductionReading);
        // Both results are in by now, so a failed bonus list does not leave the deduction request
        // unawaited. The order of the two checks decides which failure is raised when both fail.
        if (bonusPage.isErr())
            bonusPage.failure()->raise();
        if (deductionPage.isErr())
            deductionPage.failure()->raise();
        co_return AdjustmentTotals{bonusPage.value().total, bonusPage.value().count, deductionPage.value().total,
                                   deductionPage.value().count};
    },
    {.name = "adjustmentTotalsProvider"}};

QCoro::Task<Result<Paged<Bonus>>> MemberBonuses::fetch(Ref ref, PageRequest request)
{
    ref.watch(payrollRevisionProvider);
    const ListBonuses list = ref.watch(listBonusesProvider);
    return monthPage(list.call(m_key.staffId, m_key.month, request, m_key.monthEnd()));
}

QCoro::Task<Result<Paged<Deduction>>> MemberDeductions::fetch(Ref ref, PageRequest request)
{
    ref.watch(payrollRevisionProvider);
    const ListDeductions list = ref.watch(listDeductionsProvider);
    return monthPage(list.call(m_key.staffId, m_key.month, request, m_key.monthEnd()));
}

const AsyncNotifierProviderFamily<MemberBonuses, PayMonthKey> memberBonusesProvider{
    {.name = "memberBonusesProvider", .autoDispose = true}};
const AsyncNotifierProviderFamily<MemberDeductions, PayMonthKey> memberDeductionsProvider{
    {.name = "memberDeductionsProvider", .autoDispose = true}};

} // namespace velmora

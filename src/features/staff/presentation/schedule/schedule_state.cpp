/*
 * Feeds the schedule views by joining revisions, use cases and the server's answers into
 * providers. A future provider first watches what should make it run again, then takes its use
 * case from another provider, awaits the Result and hands on the bare value. The two paged lists
 * instead return one page's Result as it is and leave the paging to PagedList. Schedules and time
 * off follow both the operations and the payroll revision; pay slips follow payroll alone.
 */
#include "features/staff/presentation/schedule/schedule_state.h"

#include "features/payroll/providers/payroll_providers.h"
#include "features/staff/providers/staff_providers.h"
#include "platform/state/clock_provider.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// Every list of time off the views hold reads at most this many pages of 100.
constexpr int scheduleTimeOffMaxPages = 20;

// The parameters come by value so that the coroutine's frame owns the use case and the filter
// while the read is suspended.
QCoro::Task<Result<Paged<TimeOff>>> scheduleTimeOffPage(ListTimeOff list, TimeOffFilter filter, PageRequest page)
{
    QCoro::Task<Result<Paged<TimeOff>>> reading = list.call(std::move(filter), page);
    Result<Paged<TimeOff>> result = co_await std::move(reading);
    co_return result;
}

QCoro::Task<Result<Paged<TimeOff>>> scheduleMyTimeOffPage(ListMyTimeOff list, QDate from, PageRequest page)
{
    QCoro::Task<Result<Paged<TimeOff>>> reading = list.call(from, page);
    Result<Paged<TimeOff>> result = co_await std::move(reading);
    co_return result;
}

// Not coroutines: the page readers are made outside any `co_await` expression.
QCoro::Task<Result<QList<TimeOff>>> scheduleEveryTimeOffPage(ListTimeOff list, TimeOffFilter filter)
{
    // The lambda owns the use case and the filter, since it may be called after this function has
    // returned. Each call copies them, so every page is asked for with the same filter.
    PageFetch<TimeOff> fetch = [list = std::move(list), filter = std::move(filter)](PageRequest page) {
        return scheduleTimeOffPage(list, filter, page);
    };
    // The cap bounds the read: 20 pages of 100 make at most 2,000 records.
    return allPages<TimeOff>(std::move(fetch), PageCap::first(scheduleTimeOffMaxPages));
}

QCoro::Task<Result<QList<TimeOff>>> scheduleEveryMyTimeOffPage(ListMyTimeOff list, QDate from)
{
    PageFetch<TimeOff> fetch = [list = std::move(list), from](PageRequest page) {
        return scheduleMyTimeOffPage(list, from, page);
    };
    return allPages<TimeOff>(std::move(fetch), PageCap::first(scheduleTimeOffMaxPages));
}

} // namespace

const FutureProviderFamily<WorkSchedule, QString> workScheduleProvider{
    [](Ref ref, QString staffId) -> QCoro::Task<WorkSchedule> {
        // The revisions' values are not used: watching them is what makes a bump run this again.
        // They stay ahead of the co_await so that a bump during the read counts too.
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        const LoadWorkSchedule load = ref.watch(loadWorkScheduleProvider);
        QCoro::Task<Result<WorkSchedule>> reading = load.call(std::move(staffId));
        Result<WorkSchedule> schedule = co_await std::move(reading);
        // The provider's type has room for a schedule only, so a failed Result cannot be returned
        // and has to be raised.
        co_return valueOrRaise(std::move(schedule));
    },
    {.name = "workScheduleProvider"}};

// A bound that is not given stays empty in the filter. MemberTimeOff::fetch gives neither,
// daysTimeOffProvider gives both.
TimeOffFilter memberTimeOffFilter(const QString &staffId, std::optional<QDate> from, std::optional<QDate> to)
{
    TimeOffFilter filter;
    filter.staffId = staffId;
    filter.from = from;
    filter.to = to;
    return filter;
}

QCoro::Task<Result<Paged<TimeOff>>> MemberTimeOff::fetch(Ref ref, PageRequest request)
{
    ref.watch(operationsRevisionProvider);
    ref.watch(payrollRevisionProvider);
    const ListTimeOff list = ref.watch(listTimeOffProvider);
    return list.call(memberTimeOffFilter(m_staffId), request);
}

const AsyncNotifierProviderFamily<MemberTimeOff, QString> memberTimeOffProvider{
    {.name = "memberTimeOffProvider", .autoDispose = true}};

const FutureProviderFamily<QList<TimeOff>, DaysTimeOffKey> daysTimeOffProvider{
    [](Ref ref, DaysTimeOffKey key) -> QCoro::Task<QList<TimeOff>> {
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        // These names refer into `key`, which the coroutine holds by value, so they stay valid
        // across the co_await.
        const auto &[days, from, staffId] = key;
        const ListTimeOff list = ref.watch(listTimeOffProvider);
        // Both end days count, hence the minus one: 7 days from 16 Dec end on 22 Dec, and 1 day
        // makes both ends the same date.
        QCoro::Task<Result<QList<TimeOff>>> reading =
            scheduleEveryTimeOffPage(list, memberTimeOffFilter(staffId, from, from.addDays(days - 1)));
        Result<QList<TimeOff>> records = co_await std::move(reading);
        co_return valueOrRaise(std::move(records));
    },
    {.name = "daysTimeOffProvider"}};

const FutureProvider<WorkSchedule> myScheduleProvider{
    [](Ref ref) -> QCoro::Task<WorkSchedule> {
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        const LoadMySchedule load = ref.watch(loadMyScheduleProvider);
        QCoro::Task<Result<WorkSchedule>> reading = load.call();
        Result<WorkSchedule> schedule = co_await std::move(reading);
        co_return valueOrRaise(std::move(schedule));
    },
    {.name = "myScheduleProvider", .autoDispose = true}};

// Counts calendar days, not months: 16 Dec 2026 gives 17 Sep 2026.
QDate myTimeOffFrom(QDate today)
{
    return today.addDays(-90);
}

const FutureProvider<QList<TimeOff>> myTimeOffProvider{
    [](Ref ref) -> QCoro::Task<QList<TimeOff>> {
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        // Today is read once in a run, so the 90-day window moves only when the provider runs
        // again.
        const QDate today = ref.watch(clockProvider)->today();
        const ListMyTimeOff list = ref.watch(listMyTimeOffProvider);
        QCoro::Task<Result<QList<TimeOff>>> reading = scheduleEveryMyTimeOffPage(list, myTimeOffFrom(today));
        Result<QList<TimeOff>> records = co_await std::move(reading);
        co_return valueOrRaise(std::move(records));
    },
    {.name = "myTimeOffProvider", .autoDispose = true}};

const Provider<ListMyPayslips> listMyPayslipsProvider{
    [](Ref ref) { return ListMyPayslips(ref.watch(payrollRepositoryProvider)); }, {.name = "listMyPayslipsProvider"}};

QCoro::Task<Result<Paged<PayslipSummary>>> MyPayslips::fetch(Ref ref, PageRequest request)
{
    // A bump of the operations revision alone does not reload the slips.
    ref.watch(payrollRevisionProvider);
    const ListMyPayslips list = ref.watch(listMyPayslipsProvider);
    return list.call(request);
}

const AsyncNotifierProvider<MyPayslips> myPayslipsProvider{{.name = "myPayslipsProvider", .autoDispose = true}};

} // namespace velmora

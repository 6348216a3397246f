#pragma once

// The state of a member's week and time off, as the member's schedule tab and the member's own
// "My work" page show them: a member's schedule, the member's time off page by page and over a few
// days, and the signed-in member's own schedule, time off and pay slips. Everything reloads on the
// payroll and the operations revisions, which every schedule, time-off and pay write bumps.

#include "features/payroll/domain/payslip.h"
#include "features/staff/domain/staff_pay.h"
#include "platform/state/paged_list.h"
#include "platform/state/providers.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <tuple>

namespace velmora {

// A member's schedule by staff id; kept once read.
extern const FutureProviderFamily<WorkSchedule, QString> workScheduleProvider;

// The filter of one member's time off, over the days from `from` to `to` when given.
TimeOffFilter memberTimeOffFilter(const QString &staffId, std::optional<QDate> from = std::nullopt,
                                  std::optional<QDate> to = std::nullopt);

// Every record of one member's time off, past and future, in the server's order: 30 a page.
// Released when no view listens.
class MemberTimeOff final : public PagedList<TimeOff> {
public:
    explicit MemberTimeOff(QString staffId) : m_staffId(std::move(staffId)) {}
    const QString &staffId() const { return m_staffId; }

protected:
    QCoro::Task<Result<Paged<TimeOff>>> fetch(Ref ref, PageRequest request) override;

private:
    QString m_staffId;
};
extern const AsyncNotifierProviderFamily<MemberTimeOff, QString> memberTimeOffProvider;

// (days, from, staff id): the member's time off the server lists for the `days` days from `from`
// (the last one `from` + days − 1), every page read (100 a page, at most 20 pages). Kept once read.
using DaysTimeOffKey = std::tuple<int, QDate, QString>;
extern const FutureProviderFamily<QList<TimeOff>, DaysTimeOffKey> daysTimeOffProvider;

// The signed-in member's own schedule; released when no view listens.
extern const FutureProvider<WorkSchedule> myScheduleProvider;
// The first day of the member's own time off the page lists: 90 calendar days before `today`.
QDate myTimeOffFrom(QDate today);
// The signed-in member's own time off from `myTimeOffFrom` of the clock's today on, with no end,
// every page read (100 a page, at most 20 pages); one failed page fails the whole list.
extern const FutureProvider<QList<TimeOff>> myTimeOffProvider;

// One page of the signed-in member's own slips ("/me/payslips"): no filter, only the page.
class ListMyPayslips {
public:
    explicit ListMyPayslips(std::shared_ptr<PayrollRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<PayslipSummary>>> call(PageRequest page) const
    {
        return m_repository->listPayslips(PayslipFilter{}, page, true);
    }

private:
    std::shared_ptr<PayrollRepository> m_repository;
};
extern const Provider<ListMyPayslips> listMyPayslipsProvider;

// The signed-in member's own pay slips, 30 a page, newest first as the server lists them.
class MyPayslips final : public PagedList<PayslipSummary> {
protected:
    QCoro::Task<Result<Paged<PayslipSummary>>> fetch(Ref ref, PageRequest request) override;
};
extern const AsyncNotifierProvider<MyPayslips> myPayslipsProvider;

} // namespace velmora

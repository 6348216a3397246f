#pragma once

#include "features/staff/data/staff_pay_mapper.h"
#include "features/staff/data/staff_pay_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// Schedules and time off over the shared pay data source: every request inside the network guard.
class WorkScheduleRepositoryImpl final : public WorkScheduleRepository {
public:
    explicit WorkScheduleRepositoryImpl(std::shared_ptr<const RestStaffPayRemoteDataSource> remote,
                                        StaffPayMapper mapper = {});

    QCoro::Task<Result<WorkSchedule>> schedule(QString staffId) override;
    QCoro::Task<Result<WorkSchedule>> saveSchedule(QString staffId, WorkSchedule schedule) override;
    QCoro::Task<Result<Paged<TimeOff>>> listTimeOff(TimeOffFilter filter, PageRequest page) override;
    QCoro::Task<Result<TimeOff>> createTimeOff(TimeOffInput input) override;
    QCoro::Task<Result<TimeOff>> updateTimeOff(QString id, TimeOffInput input) override;
    QCoro::Task<Result<Unit>> deleteTimeOff(QString id) override;
    QCoro::Task<Result<WorkSchedule>> mySchedule() override;
    QCoro::Task<Result<Paged<TimeOff>>> myTimeOff(QDate from, PageRequest page,
                                                  std::optional<QDate> to = std::nullopt) override;

private:
    std::shared_ptr<const RestStaffPayRemoteDataSource> m_remote;
    StaffPayMapper m_mapper;
};

// Pay records and adjustments over the shared pay data source: every request inside the network
// guard; money read in the organization's currency as it is once the answer has arrived, and
// without one (nobody signed in) the read fails.
class CompensationRepositoryImpl final : public CompensationRepository {
public:
    CompensationRepositoryImpl(std::shared_ptr<const RestStaffPayRemoteDataSource> remote,
                               std::shared_ptr<const OrganizationContext> context, StaffPayMapper mapper = {});

    QCoro::Task<Result<CompensationHistory>> addCompensation(QString staffId, CompensationInput input) override;
    QCoro::Task<Result<Bonus>> addBonus(QString staffId, BonusInput input) override;
    QCoro::Task<Result<Deduction>> addDeduction(QString staffId, DeductionInput input) override;
    QCoro::Task<Result<Unit>> deleteDeduction(QString staffId, QString deductionId) override;
    QCoro::Task<Result<CompensationHistory>> compensation(QString staffId) override;
    QCoro::Task<Result<BonusPage>> listBonuses(QString staffId, QDate from, PageRequest page, QDate to) override;
    QCoro::Task<Result<DeductionPage>> listDeductions(QString staffId, QDate from, PageRequest page,
                                                      QDate to) override;
    QCoro::Task<Result<Unit>> deleteBonus(QString staffId, QString bonusId) override;

private:
    std::shared_ptr<const RestStaffPayRemoteDataSource> m_remote;
    std::shared_ptr<const OrganizationContext> m_context;
    StaffPayMapper m_mapper;
};

} // namespace velmora

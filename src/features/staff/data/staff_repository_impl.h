#pragma once

#include "features/staff/data/staff_mapper.h"
#include "features/staff/data/staff_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The member repository over the REST data source: every request inside the network guard. A
// member is mapped in the organization's currency as it is once the answer has arrived; without
// one (nobody signed in) the read fails, though an empty page needs none.
class StaffRepositoryImpl final : public StaffRepository {
public:
    StaffRepositoryImpl(std::shared_ptr<const RestStaffRemoteDataSource> remote,
                        std::shared_ptr<OrganizationContext> context, StaffMapper mapper = {});

    QCoro::Task<Result<Paged<StaffMember>>> listStaff(StaffFilter filter, PageRequest page) override;
    QCoro::Task<Result<StaffMember>> createStaff(StaffDetails details) override;
    QCoro::Task<Result<StaffMember>> updateStaff(QString id, StaffDetails details) override;
    QCoro::Task<Result<StaffMember>> setActive(QString id, bool active) override;
    QCoro::Task<Result<StaffProfile>> getStaff(QString id) override;
    QCoro::Task<Result<QList<RolePreset>>> rolePresets() override;
    QCoro::Task<Result<AccessGranted>> grantAccess(QString memberId, AccessInput input) override;
    QCoro::Task<Result<StaffAccess>> changeAccess(QString accountId, AccessInput input) override;
    QCoro::Task<Result<Unit>> revokeAccess(QString accountId) override;
    QCoro::Task<Result<AccessGranted>> resetPassword(QString accountId) override;

private:
    std::shared_ptr<const RestStaffRemoteDataSource> m_remote;
    std::shared_ptr<OrganizationContext> m_context;
    StaffMapper m_mapper;
};

} // namespace velmora

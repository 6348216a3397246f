#pragma once

// The staff repositories and use cases as providers. The repositories are bound by the composition
// root (StaffRepositoryImpl over RestStaffRemoteDataSource, the organization context and
// StaffMapper; WorkScheduleRepositoryImpl and CompensationRepositoryImpl over the one
// RestStaffPayRemoteDataSource, the latter with the organization context); the use cases are made
// over them on first use.

#include "features/staff/domain/staff.h"
#include "features/staff/domain/staff_access.h"
#include "features/staff/domain/staff_pay.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds them ("StaffRepository", "WorkScheduleRepository",
// "CompensationRepository").
extern const Provider<std::shared_ptr<StaffRepository>> staffRepositoryProvider;
extern const Provider<std::shared_ptr<WorkScheduleRepository>> workScheduleRepositoryProvider;
extern const Provider<std::shared_ptr<CompensationRepository>> compensationRepositoryProvider;

extern const Provider<ListStaff> listStaffProvider;
// With `clockProvider`'s today for the birth-date rule.
extern const Provider<SaveStaff> saveStaffProvider;
extern const Provider<SetStaffActive> setStaffActiveProvider;
extern const Provider<GetStaff> getStaffProvider;

extern const Provider<LoadRolePresets> loadRolePresetsProvider;
extern const Provider<GrantAccess> grantAccessProvider;
extern const Provider<ChangeAccess> changeAccessProvider;
extern const Provider<RevokeAccess> revokeAccessProvider;
extern const Provider<ResetAccessPassword> resetAccessPasswordProvider;

extern const Provider<LoadWorkSchedule> loadWorkScheduleProvider;
extern const Provider<SaveWorkSchedule> saveWorkScheduleProvider;
extern const Provider<ListTimeOff> listTimeOffProvider;
extern const Provider<SaveTimeOff> saveTimeOffProvider;
extern const Provider<DeleteTimeOff> deleteTimeOffProvider;
// The signed-in member's own schedule and time off.
extern const Provider<LoadMySchedule> loadMyScheduleProvider;
extern const Provider<ListMyTimeOff> listMyTimeOffProvider;

extern const Provider<ChangeCompensation> changeCompensationProvider;
extern const Provider<AddBonus> addBonusProvider;
extern const Provider<AddDeduction> addDeductionProvider;
extern const Provider<DeleteDeduction> deleteDeductionProvider;
extern const Provider<LoadCompensation> loadCompensationProvider;
extern const Provider<ListBonuses> listBonusesProvider;
extern const Provider<ListDeductions> listDeductionsProvider;
extern const Provider<DeleteBonus> deleteBonusProvider;

} // namespace velmora

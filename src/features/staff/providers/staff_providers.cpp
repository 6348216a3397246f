/*
 * Defines how the staff feature's objects are wired: three repository providers without a factory
 * of their own, and one provider per use case that builds it from a repository. Staff records and
 * sign-in access go through the staff repository, schedules and time off through the work schedule
 * repository, and pay, bonuses and deductions through the compensation repository. Resolving a use
 * case therefore resolves its repository first, which must have been bound by then. Only
 * `saveStaffProvider` has a second dependency, the clock.
 */
#include "features/staff/providers/staff_providers.h"

#include "platform/state/clock_provider.h"

namespace velmora {

// The `extern` declarations in the header give these constants external linkage; without them, a
// namespace-scope `const` would be private to its source file. The string given to `Unbound` names
// the missing type.
const Provider<std::shared_ptr<StaffRepository>> staffRepositoryProvider{Unbound{"StaffRepository"}};
const Provider<std::shared_ptr<WorkScheduleRepository>> workScheduleRepositoryProvider{
    Unbound{"WorkScheduleRepository"}};
const Provider<std::shared_ptr<CompensationRepository>> compensationRepositoryProvider{
    Unbound{"CompensationRepository"}};

// The pattern for the use cases below: a lambda without captures that looks up the repository only
// when it runs. Neither the order of these definitions nor the initialisation order of other
// source files matters to it, as long as nothing resolves a provider during static initialisation.
const Provider<ListStaff> listStaffProvider{[](Ref ref) { return ListStaff(ref.watch(staffRepositoryProvider)); },
                                            {.name = "listStaffProvider"}};
// The clock's value is passed in when the use case is built, so a test can bind a fixed date
// instead of depending on the current day.
const Provider<SaveStaff> saveStaffProvider{
    [](Ref ref) { return SaveStaff(ref.watch(staffRepositoryProvider), ref.watch(clockProvider)); },
    {.name = "saveStaffProvider"}};
const Provider<SetStaffActive> setStaffActiveProvider{
    [](Ref ref) { return SetStaffActive(ref.watch(staffRepositoryProvider)); }, {.name = "setStaffActiveProvider"}};
const Provider<GetStaff> getStaffProvider{[](Ref ref) { return GetStaff(ref.watch(staffRepositoryProvider)); },
                                         {.name = "getStaffProvider"}};

// Access has no repository of its own: these five use cases share `staffRepositoryProvider` with
// the staff records, so replacing that binding changes both groups.
const Provider<LoadRolePresets> loadRolePresetsProvider{
    [](Ref ref) { return LoadRolePresets(ref.watch(staffRepositoryProvider)); }, {.name = "loadRolePresetsProvider"}};
const Provider<GrantAccess> grantAccessProvider{
    [](Ref ref) { return GrantAccess(ref.watch(staffRepositoryProvider)); }, {.name = "grantAccessProvider"}};
const Provider<ChangeAccess> changeAccessProvider{
    [](Ref ref) { return ChangeAccess(ref.watch(staffRepositoryProvider)); }, {.name = "changeAccessProvider"}};
const Provider<RevokeAccess> revokeAccessProvider{
    [](Ref ref) { return RevokeAccess(ref.watch(staffRepositoryProvider)); }, {.name = "revokeAccessProvider"}};
const Provider<ResetAccessPassword> resetAccessPasswordProvider{
    [](Ref ref) { return ResetAccessPassword(ref.watch(staffRepositoryProvider)); },
    {.name = "resetAccessPasswordProvider"}};

// Schedules and time off share one repository, so a single replacement binding covers reading,
// saving and deleting for both.
const Provider<LoadWorkSchedule> loadWorkScheduleProvider{
    [](Ref ref) { return LoadWorkSchedule(ref.watch(workScheduleRepositoryProvider)); },
    {.name = "loadWorkScheduleProvider"}};
const Provider<SaveWorkSchedule> saveWorkScheduleProvider{
    [](Ref ref) { return SaveWorkSchedule(ref.watch(workScheduleRepositoryProvider)); },
    {.name = "saveWorkScheduleProvider"}};
const Provider<ListTimeOff> listTimeOffProvider{
    [](Ref ref) { return ListTimeOff(ref.watch(workScheduleRepositoryProvider)); }, {.name = "listTimeOffProvider"}};
const Provider<SaveTimeOff> saveTimeOffProvider{
    [](Ref ref) { return SaveTimeOff(ref.watch(workScheduleRepositoryProvider)); }, {.name = "saveTimeOffProvider"}};
const Provider<DeleteTimeOff> deleteTimeOffProvider{
    [](Ref ref) { return DeleteTimeOff(ref.watch(workScheduleRepositoryProvider)); }, {.name = "deleteTimeOffProvider"}};
// The signed-in member's own views are built from the same repository as the views of other
// members; no member id is supplied at this point.
const Provider<LoadMySchedule> loadMyScheduleProvider{
    [](Ref ref) { return LoadMySchedule(ref.watch(workScheduleRepositoryProvider)); }, {.name = "loadMyScheduleProvider"}};
const Provider<ListMyTimeOff> listMyTimeOffProvider{
    [](Ref ref) { return ListMyTimeOff(ref.watch(workScheduleRepositoryProvider)); }, {.name = "listMyTimeOffProvider"}};

// Pay changes, bonuses and deductions all use the compensation repository, so a binding made only
// for the staff repository is not enough to resolve them.
const Provider<ChangeCompensation> changeCompensationProvider{
    [](Ref ref) { return ChangeCompensation(ref.watch(compensationRepositoryProvider)); },
    {.name = "changeCompensationProvider"}};
const Provider<AddBonus> addBonusProvider{[](Ref ref) { return AddBonus(ref.watch(compensationRepositoryProvider)); },
                                          {.name = "addBonusProvider"}};
const Provider<AddDeduction> addDeductionProvider{
    [](Ref ref) { return AddDeduction(ref.watch(compensationRepositoryProvider)); }, {.name = "addDeductionProvider"}};
const Provider<DeleteDeduction> deleteDeductionProvider{
    [](Ref ref) { return DeleteDeduction(ref.watch(compensationRepositoryProvider)); },
    {.name = "deleteDeductionProvider"}};

// Reading pay depends on the same binding as `changeCompensationProvider`, so reads and writes
// reach the same repository.
const Provider<LoadCompensation> loadCompensationProvider{
    [](Ref ref) { return LoadCompensation(ref.watch(compensationRepositoryProvider)); },
    {.name = "loadCompensationProvider"}};

const Provider<ListBonuses> listBonusesProvider{
    [](Ref ref) { return ListBonuses(ref.watch(compensationRepositoryProvider)); }, {.name = "listBonusesProvider"}};

const Provider<ListDeductions> listDeductionsProvider{
    [](Ref ref) { return ListDeductions(ref.watch(compensationRepositoryProvider)); },
    {.name = "listDeductionsProvider"}};

// As with the other providers, `name` repeats the variable's name by hand; keep the two equal when
// renaming.
const Provider<DeleteBonus> deleteBonusProvider{
    [](Ref ref) { return DeleteBonus(ref.watch(compensationRepositoryProvider)); }, {.name = "deleteBonusProvider"}};

} // namespace velmora

/*
 * Turns each schedule, time-off and pay change into one call of the matching domain action, run
 * through `execute` with a follow-up that bumps two revision counters. A method reads its action
 * from a provider, packs it with its arguments in a lambda and returns the task, whose awaiter
 * gets the outcome. Views refresh because their providers watch the counters, as the staff list
 * does, so nothing here reloads a view directly.
 */
#include "features/staff/presentation/staff_pay_state.h"

#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"

namespace velmora {

namespace {

// The step after every successful write: payroll views, then operations views (crew warnings) reload.
struct StaffPayChanged {
    // Held by value because the follow-up runs when the write finishes, by which time the method
    // that started it may have returned.
    Ref ref;
    // A template because the writes succeed with different types; the value itself is ignored.
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(payrollRevisionProvider.notifier()).bump();
        ref.read(operationsRevisionProvider.notifier()).bump();
    }
};

} // namespace

// Each write hands `execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<WorkSchedule>> StaffPayActions::saveSchedule(QString staffId, WorkSchedule schedule,
                                                                       std::optional<WorkSchedule> saved)
{
    // Read and not watched: a write happens once, when asked for, and must not be tied to later
    // changes of the provider.
    const SaveWorkSchedule save = ref().read(saveWorkScheduleProvider);
    return execute([save, staffId = std::move(staffId), schedule = std::move(schedule),
                saved = std::move(saved)] { return save.call(staffId, schedule, saved); },
               StaffPayChanged{ref()});
}

QCoro::Task<Outcome<TimeOff>> StaffPayActions::saveTimeOff(TimeOffInput input, std::optional<QString> id)
{
    // The id goes on unexamined, so the choice between creating and updating is made inside the
    // action and not here.
    const SaveTimeOff save = ref().read(saveTimeOffProvider);
    return execute([save, input = std::move(input), id = std::move(id)] { return save.call(input, id); },
               StaffPayChanged{ref()});
}

QCoro::Task<Outcome<Unit>> StaffPayActions::deleteTimeOff(TimeOff timeOff)
{
    const DeleteTimeOff remove = ref().read(deleteTimeOffProvider);
    return execute([remove, timeOff = std::move(timeOff)] { return remove.call(timeOff); }, StaffPayChanged{ref()});
}

QCoro::Task<Outcome<CompensationHistory>> StaffPayActions::changeCompensation(QString staffId,
                                                                                   CompensationInput input)
{
    const ChangeCompensation change = ref().read(changeCompensationProvider);
    return execute([change, staffId = std::move(staffId), input = std::move(input)] { return change.call(staffId, input); },
               StaffPayChanged{ref()});
}

QCoro::Task<Outcome<Bonus>> StaffPayActions::addBonus(QString staffId, BonusInput input)
{
    const AddBonus add = ref().read(addBonusProvider);
    return execute([add, staffId = std::move(staffId), input = std::move(input)] { return add.call(staffId, input); },
               StaffPayChanged{ref()});
}

QCoro::Task<Outcome<Deduction>> StaffPayActions::addDeduction(QString staffId, DeductionInput input)
{
    const AddDeduction add = ref().read(addDeductionProvider);
    return execute([add, staffId = std::move(staffId), input = std::move(input)] { return add.call(staffId, input); },
               StaffPayChanged{ref()});
}

QCoro::Task<Outcome<Unit>> StaffPayActions::deleteDeduction(Deduction deduction)
{
    const DeleteDeduction remove = ref().read(deleteDeductionProvider);
    return execute([remove, deduction = std::move(deduction)] { return remove.call(deduction); },
                   StaffPayChanged{ref()});
}

QCoro::Task<Outcome<Unit>> StaffPayActions::deleteBonus(Bonus bonus)
{
    const DeleteBonus remove = ref().read(deleteBonusProvider);
    return execute([remove, bonus = std::move(bonus)] { return remove.call(bonus); }, StaffPayChanged{ref()});
}

// With `autoDispose`, a failure kept by the controller goes with it once nobody watches, so a
// sheet opened later does not start with an old message.
const NotifierProvider<StaffPayActions> staffPayActionsProvider{
    {.name = "staffPayActionsProvider", .autoDispose = true}};

} // namespace velmora

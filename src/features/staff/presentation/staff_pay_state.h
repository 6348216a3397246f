#pragma once

// The one submit controller of every schedule, time-off and pay write.

#include "features/staff/domain/staff_pay.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <optional>

namespace velmora {

// Runs schedule, time-off and pay writes one at a time (a second write while one runs does nothing
// and gives none). After each successful write the payroll and then the operations revision are
// bumped before the busy flag falls, so payroll lists, a member's pay and time off, schedules and
// the crew warnings reload. A failed write keeps its failure for the sheet to show.
class StaffPayActions final : public SubmitController {
public:
    // After the schedule rule (`saved`: the schedule the sheet opened with); the schedule as saved.
    QCoro::Task<Outcome<WorkSchedule>> saveSchedule(QString staffId, WorkSchedule schedule,
                                                          std::optional<WorkSchedule> saved = std::nullopt);
    // Creates (no id) or updates time off after the time-off rule.
    QCoro::Task<Outcome<TimeOff>> saveTimeOff(TimeOffInput input, std::optional<QString> id = std::nullopt);
    QCoro::Task<Outcome<Unit>> deleteTimeOff(TimeOff timeOff);
    QCoro::Task<Outcome<CompensationHistory>> changeCompensation(QString staffId, CompensationInput input);
    QCoro::Task<Outcome<Bonus>> addBonus(QString staffId, BonusInput input);
    QCoro::Task<Outcome<Deduction>> addDeduction(QString staffId, DeductionInput input);
    QCoro::Task<Outcome<Unit>> deleteDeduction(Deduction deduction);
    // The server refuses a bonus a pay slip holds.
    QCoro::Task<Outcome<Unit>> deleteBonus(Bonus bonus);
};

// One instance while a sheet or page watches it; every sheet of schedules, time off and pay reads
// this same provider.
extern const NotifierProvider<StaffPayActions> staffPayActionsProvider;

} // namespace velmora

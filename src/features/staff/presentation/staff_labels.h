#pragma once

// How staff values read: pay types, bonus and deduction types, time-off types, genders, the staff
// page's tabs, the crew warnings, and the sentences of a schedule day's errors.

#include "features/staff/domain/crew_warning.h"
#include "features/staff/domain/staff.h"
#include "features/staff/domain/staff_pay.h"
#include "features/staff/presentation/staff_state.h"
#include "i18n/localization/failure_text.h"

#include <QString>

#include <optional>

namespace velmora {

class AppLocalizations;
class VelmoraKitLocalizations;

struct StaffLabels {
    // "Monthly salary", "Daily rate", "Hourly rate", "Per event"; `unknown` shows the server's name
    // (the kit's unknown-value label), and so do the three below.
    static QString payType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, PayType type,
                           const std::optional<QString> &typeName = std::nullopt);
    // A formatted rate with its period: "… a month", "… a day", "… an hour", "… an event"; the
    // formatted rate alone for an unknown pay type.
    static QString payRateOf(const AppLocalizations &texts, PayType type, const QString &rate);
    // "Performance", "Attendance", "Achievement", "Overtime", "Other bonus".
    static QString bonusType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, BonusType type,
                             const std::optional<QString> &typeName = std::nullopt);
    // "Absence", "Lateness", "Damage", "Salary advance", "Other deduction".
    static QString deductionType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, DeductionType type,
                                 const std::optional<QString> &typeName = std::nullopt);
    // "Annual leave", "Sick leave", "Emergency leave", "Unpaid leave", "Other leave".
    static QString timeOffType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, TimeOffType type,
                               const std::optional<QString> &typeName = std::nullopt);
    // "Male", "Female".
    static QString gender(const AppLocalizations &texts, Gender gender);
    // "Everyone", "Sign in", "Crew".
    static QString tab(const AppLocalizations &texts, StaffTab tab);
    // "On leave", "Off schedule".
    static QString crewWarning(const AppLocalizations &texts, CrewWarning warning);
    // The own sentences of a schedule day's field errors (`FailureText::fieldError`): a working day
    // whose start and end were set to the same time has no hours, and says so rather than the kit's
    // minimum-above-maximum text.
    static ReasonMessages scheduleDayMessages(const AppLocalizations &texts);
};

} // namespace velmora

/*
 * Turns the staff enums into words in the current language. The functions keep no state: the
 * caller passes the texts and calls again after a language change, as TimeOffTile does. Types the
 * server names share one pattern: a known value gets its own text, and `unknown` leaves the switch
 * for a label made from the name that came with it. The switches have no default, so a compiler
 * that warns about unhandled enum values can point out a new one.
 */
#include "features/staff/presentation/staff_labels.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"

namespace velmora {

// Whatever is not male gets the female text, so a third value would need a branch of its own.
QString StaffLabels::gender(const AppLocalizations &texts, Gender gender)
{
    return gender == Gender::male ? texts.staffGenderMale() : texts.staffGenderFemale();
}

// `everyone` leaves the switch to share the last return, which also serves as the fallback.
QString StaffLabels::tab(const AppLocalizations &texts, StaffTab tab)
{
    switch (tab) {
    case StaffTab::withAccess:
        return texts.staffTabWithAccess();
    case StaffTab::crew:
        return texts.staffTabCrew();
    case StaffTab::everyone:
        break;
    }
    return texts.staffTabEveryone();
}

// Tests for onLeave only; a new kind of warning would read as off schedule until it gets its own
// case.
QString StaffLabels::crewWarning(const AppLocalizations &texts, CrewWarning warning)
{
    return warning == CrewWarning::onLeave ? texts.staffWarningOnLeave() : texts.staffWarningOffSchedule();
}

// `typeName` matters only for `unknown`; for a known type it is ignored, even when set.
QString StaffLabels::payType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, PayType type,
                             const std::optional<QString> &typeName)
{
    switch (type) {
    case PayType::monthly:
        return texts.staffPayTypeMonthly();
    case PayType::daily:
        return texts.staffPayTypeDaily();
    case PayType::hourly:
        return texts.staffPayTypeHourly();
    case PayType::perEvent:
        return texts.staffPayTypePerEvent();
    case PayType::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, typeName);
}

// `rate` is text that is already formatted and is placed in the phrase as it is. For an unknown
// type it comes back alone, with no period claimed.
QString StaffLabels::payRateOf(const AppLocalizations &texts, PayType type, const QString &rate)
{
    switch (type) {
    case PayType::monthly: return texts.staffPayAMonth(rate);
    case PayType::daily: return texts.staffPayADay(rate);
    case PayType::hourly: return texts.staffPayAnHour(rate);
    case PayType::perEvent: return texts.staffPayAnEvent(rate);
    case PayType::unknown: break;
    }
    return rate;
}

// `other` is a known type with its own text; only `unknown` falls through to the name.
QString StaffLabels::bonusType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, BonusType type,
                               const std::optional<QString> &typeName)
{
    switch (type) {
    case BonusType::performance:
        return texts.staffBonusPerformance();
    case BonusType::attendance:
        return texts.staffBonusAttendance();
    case BonusType::achievement:
        return texts.staffBonusAchievement();
    case BonusType::overtime:
        return texts.staffBonusOvertime();
    case BonusType::other:
        return texts.staffBonusOther();
    case BonusType::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, typeName);
}

QString StaffLabels::deductionType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                   DeductionType type, const std::optional<QString> &typeName)
{
    switch (type) {
    case DeductionType::absence:
        return texts.staffDeductionAbsence();
    case DeductionType::late:
        return texts.staffDeductionLate();
    case DeductionType::damage:
        return texts.staffDeductionDamage();
    case DeductionType::advance:
        return texts.staffDeductionAdvance();
    case DeductionType::other:
        return texts.staffDeductionOther();
    case DeductionType::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, typeName);
}

// Annual leave named "Holiday" still reads as the annual text, while an unknown type named "Study"
// passes "Study" on to the unknown label.
QString StaffLabels::timeOffType(const AppLocalizations &texts, const VelmoraKitLocalizations &kit, TimeOffType type,
                                 const std::optional<QString> &typeName)
{
    switch (type) {
    case TimeOffType::annual:
        return texts.staffTimeOffAnnual();
    case TimeOffType::sick:
        return texts.staffTimeOffSick();
    case TimeOffType::emergency:
        return texts.staffTimeOffEmergency();
    case TimeOffType::unpaid:
        return texts.staffTimeOffUnpaid();
    case TimeOffType::other:
        return texts.staffTimeOffOther();
    case TimeOffType::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kit, typeName);
}

// Covers invalidRange alone, so a form that can meet other reasons needs their messages from
// elsewhere.
ReasonMessages StaffLabels::scheduleDayMessages(const AppLocalizations &texts)
{
    return ReasonMessages{{ValidationReason::invalidRange, texts.staffScheduleDayEmpty()}};
}

} // namespace velmora

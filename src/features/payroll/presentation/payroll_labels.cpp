#include "features/payroll/presentation/payroll_labels.h"

#include "i18n/app_texts/kit_strings.h"
#include "i18n/localization/failure_text.h"

namespace velmora {

QString payslipPeriod(const PayslipSummary &summary, const AppFormatters &formatters)
{
    if (summary.isWholeMonth())
        return formatters.monthYear(summary.periodStart);
    return formatters.dateShort(summary.periodStart) + QStringLiteral(" \u2013 ") + formatters.dateShort(summary.periodEnd);
}

QString PayrollLabels::payslipStatus(const AppLocalizations &texts, PayslipStatus status,
                                     const std::optional<QString> &serverName)
{
    switch (status) {
    case PayslipStatus::draft: return texts.payslipStatusDraft();
    case PayslipStatus::approved: return texts.payslipStatusApproved();
    case PayslipStatus::partiallyPaid: return texts.payslipStatusPartlyPaid();
    case PayslipStatus::paid: return texts.payslipStatusPaid();
    case PayslipStatus::cancelled: return texts.payslipStatusCancelled();
    case PayslipStatus::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kitStrings(texts), serverName);
}

QString PayrollLabels::skipReason(const AppLocalizations &texts, const SkippedPayslipMember &skipped)
{
    switch (skipped.reason) {
    case PayslipSkipReason::noPay: return texts.payslipSkipNoPay();
    case PayslipSkipReason::hasPayslip: return texts.payslipSkipHasPayslip();
    case PayslipSkipReason::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kitStrings(texts), skipped.reasonName);
}

QString PayrollLabels::generateLabel(const AppLocalizations &texts, bool venueChosen)
{
    return venueChosen ? texts.payrollGenerateForVenue() : texts.payrollGenerateForEveryone();
}

} // namespace velmora

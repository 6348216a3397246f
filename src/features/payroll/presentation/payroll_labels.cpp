/*
 * Turns pay slip values into display text in the current language. Each function switches on an
 * enum: known values take a fixed translated text, while an unknown status or skip reason falls
 * out of the switch to the server's name or a generic label. The line detail also depends on which
 * optional figures the line carries.
 */
#include "features/payroll/presentation/payroll_labels.h"

#include "features/staff/presentation/staff_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/app_texts/kit_strings.h"
#include "i18n/localization/failure_text.h"

#include <cmath>

namespace velmora {

namespace {

// The count whose plural form a quantity of days or events takes: the quantity rounded half away
// from zero, as money and rates are rounded.
qint64 payslipCountedForm(double quantity)
{
    // This picks only the grammatical form, never the number shown: 1.5 takes the form for 2, and
    // 0.4 the form for 0.
    return std::llround(quantity);
}

} // namespace

QString payslipPeriod(const PayslipSummary &summary, const AppFormatters &formatters)
{
    if (summary.isWholeMonth())
        return formatters.monthYear(summary.periodStart);
    // Periods with an invalid date land here too, since isWholeMonth() is false for them.
    return formatters.dateShort(summary.periodStart) + QStringLiteral(" \u2013 ") + formatters.dateShort(summary.periodEnd);
}

QString PayrollLabels::payslipStatus(const AppLocalizations &texts, PayslipStatus status,
                                     const std::optional<QString> &serverName)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // here when a status is added. The server's name is ignored for every known status.
    switch (status) {
    case PayslipStatus::draft:
        return texts.payslipStatusDraft();
    case PayslipStatus::approved:
        return texts.payslipStatusApproved();
    case PayslipStatus::partiallyPaid:
        return texts.payslipStatusPartlyPaid();
    case PayslipStatus::paid:
        return texts.payslipStatusPaid();
    case PayslipStatus::cancelled:
        return texts.payslipStatusCancelled();
    case PayslipStatus::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kitStrings(texts), serverName);
}

QString PayrollLabels::payslipPayTypeName(const AppLocalizations &texts, PayType type)
{
    // A slip keeps no server name for a pay type it does not know: "Unknown" stands for it.
    return StaffLabels::payType(texts, kitStrings(texts), type);
}

std::optional<QString> payslipLineDetail(const PayslipLine &line, std::optional<PayType> payType,
                                         const AppFormatters &formatters, const AppLocalizations &texts,
                                         const PayslipDetailJoin &join)
{
    switch (line.kind) {
    case PayslipLineKind::base: {
        // The quantity is required even for a monthly salary, whose text shows only the rate. No
        // detail at all is std::nullopt, which is distinct from the empty text the last step can
        // give.
        if (!line.rate || !line.quantity)
            return std::nullopt;
        const double quantity = *line.quantity;
        const QString rate = formatters.money(*line.rate);
        // A slip without a pay type is worded as monthly, the one form that states no count.
        switch (payType.value_or(PayType::monthly)) {
        case PayType::daily:
            // The count chooses the plural and the formatted number is what is written: 2.5 days
            // passes 3 and the text for 2.5.
            return texts.payslipLineDays(payslipCountedForm(quantity), formatters.number(quantity), rate);
        case PayType::hourly:
            // Hours take no count, so their wording does not vary with the quantity.
            return texts.payslipLineHours(formatters.number(quantity), rate);
        case PayType::perEvent:
            return texts.payslipLineEvents(payslipCountedForm(quantity), formatters.number(quantity), rate);
        case PayType::monthly:
        case PayType::unknown:
            break;
        }
        return texts.payslipLineMonthly(rate);
    }
    case PayslipLineKind::allowances:
        if (!line.rate)
            return std::nullopt;
        return texts.payslipLineMonthly(formatters.money(*line.rate));
    case PayslipLineKind::commission:
        if (!line.base || !line.ratePercent)
            return std::nullopt;
        return texts.payslipLineCommission(formatters.percent(*line.ratePercent), formatters.money(*line.base));
    case PayslipLineKind::productivityBonus:
        if (!line.base)
            return std::nullopt;
        return texts.payslipLineCollected(formatters.money(*line.base));
    case PayslipLineKind::bonus:
    case PayslipLineKind::deduction:
    case PayslipLineKind::unknown:
        break;
    }
    // A missing date or note becomes an empty piece, which the join leaves out.
    const QStringList parts{line.date ? formatters.date(*line.date) : QString(), line.note.value_or(QString())};
    // A default-constructed join is an empty std::function and tests false; calling it would
    // throw, hence the check.
    return join ? join(parts) : formatters.details(parts);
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

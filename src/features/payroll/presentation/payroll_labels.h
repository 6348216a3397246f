#pragma once

#include "features/payroll/domain/payslip.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QString>

namespace velmora {

// The text of a slip's period in the current language: a whole calendar month as its month and
// year ("December 2026"), any other period as its two days in the short form joined by " – "
// (the same joiner in both languages).
QString payslipPeriod(const PayslipSummary &summary, const AppFormatters &formatters);

struct PayrollLabels {
    // "Draft", "Approved", "Partly paid", "Paid", "Cancelled"; an unknown status reads as the
    // server's name trimmed, or the kit's "Unknown" without one.
    static QString payslipStatus(const AppLocalizations &texts, PayslipStatus status,
                                 const std::optional<QString> &serverName = std::nullopt);
    // Why generation passed a member by; an unknown reason as the server's name trimmed, or the
    // kit's "Unknown" without one.
    static QString skipReason(const AppLocalizations &texts, const SkippedPayslipMember &skipped);
    // The generate button: "for everyone" only while no finance venue narrows the drafts.
    static QString generateLabel(const AppLocalizations &texts, bool venueChosen);
};

} // namespace velmora

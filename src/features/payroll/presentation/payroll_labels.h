#pragma once

// How pay slip values read, on the slip's page and in its PDF alike: the period, the status, the
// pay type and the detail under each pay line.

#include "features/payroll/domain/payslip.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

class AppLocalizations;

// The text of a slip's period in the current language: a whole calendar month as its month and
// year ("December 2026"), any other period as its two days in the short form joined by " – "
// (the same joiner in both languages).
QString payslipPeriod(const PayslipSummary &summary, const AppFormatters &formatters);

struct PayrollLabels {
    // "Draft", "Approved", "Partly paid", "Paid", "Cancelled"; a status this client does not know
    // shows the server's name trimmed, or the kit's "Unknown" without one.
    static QString payslipStatus(const AppLocalizations &texts, PayslipStatus status,
                                 const std::optional<QString> &serverName = std::nullopt);
    // "Monthly salary", "Daily rate", "Hourly rate", "Per event"; any other the kit's "Unknown".
    static QString payslipPayTypeName(const AppLocalizations &texts, PayType type);
    // Why generation passed a member by; an unknown reason as the server's name trimmed, or the
    // kit's "Unknown" without one.
    static QString skipReason(const AppLocalizations &texts, const SkippedPayslipMember &skipped);
    // The generate button: "for everyone" only while no finance venue narrows the drafts.
    static QString generateLabel(const AppLocalizations &texts, bool venueChosen);
};

// Joins the pieces of a detail text into one; empty pieces are left out.
using PayslipDetailJoin = std::function<QString(const QStringList &parts)>;

// The detail under one pay line, in the language of `texts` and `formatters`, or none when the
// line lacks what its kind needs:
// - base: with a rate and a quantity, by the slip's pay type: "3 days × SAR 200", "7.5 h × SAR 40",
//   "4 events × SAR 300", and for a monthly salary (or no known pay type) "SAR 9,000 a month";
// - allowances: with a rate, "SAR 500 a month";
// - commission: with a base and a percentage, "12.5% of SAR 1,000 collected";
// - productivity bonus: with a base, "SAR 40,000 collected";
// - bonus, deduction and unknown kinds: the line's date (full form) and note joined, which may be
//   empty.
// The counted days and events take the plural form of the quantity rounded half away from zero
// (2.5 reads as three: "2.5 days", «٢٫٥ أيام»), while the number written is the quantity itself;
// in English a quantity that rounds to one reads "1 day" ("1 event"), in Arabic the one and two
// forms are words without a number («يوم واحد», «يومان»), and zero keeps its digit in the general
// form («٠ يوم»): a count of days times a rate measures, it does not say there are none.
// `join` defaults to the formatters' details join (" · ", Arabic "، ").
std::optional<QString> payslipLineDetail(const PayslipLine &line, std::optional<PayType> payType,
                                         const AppFormatters &formatters, const AppLocalizations &texts,
                                         const PayslipDetailJoin &join = {});

} // namespace velmora

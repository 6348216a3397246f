#pragma once

// A pay slip as a printable PDF, the paper a member takes home: the facts (member, job, period,
// where it is charged, pay type, status, approval, tax number), the breakdown of its pay lines with
// their details, the totals, the payments with the voided ones, and the note. The organization
// that issues it stands under the logo; the period under the number. Every text in the language of
// `texts`; right to left in Arabic.

#include "core/result.h"
#include "documents/pdf_documents.h"
#include "features/accounts/domain/auth_session.h"
#include "features/payroll/domain/payslip.h"
#include "features/settings/domain/organization_settings.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

class AppFormatters;
class AppLocalizations;

// Who issues a slip: the organization's name (empty when none is known) and its tax number, if any.
struct PayslipIssuer {
    QString organizationName;
    std::optional<QString> taxNumber;

    friend bool operator==(const PayslipIssuer &, const PayslipIssuer &) = default;
};

// The issuer from what is at hand when sharing: the loaded settings' name and tax number; without
// settings (not loaded yet, or failed) the signed-in session's organization name and no tax number;
// without either an empty name.
PayslipIssuer payslipIssuer(const OrganizationSettings *settings, const std::optional<AuthSession> &session);

// What the document shows, in its parts' order. `periodText` is the slip's `payslipPeriod`.
// - Facts: "Employee", "Job", "Period", "Charged to" (the venue, or "Whole organization"), "Pay type"
//   only for a known pay type, "Status", "Approved" (approver and time) only with both, "Tax
//   number" only when the issuer has one that is not empty.
// - Breakdown: "Item", "Details", "Amount", one row per line in the server's order; the details as
//   `payslipLineDetail` gives them with the document's own join, else empty.
// - Totals: "Gross pay", "Deductions" (negated), "Net pay" (emphasised); and, unless the slip is a
//   draft or cancelled, "Paid" and "To pay" (emphasised).
// - Payments (none without any): "Date", "Method", "Details" ("Paid by …", "Ref. …"), "Amount",
//   a voided payment's amount followed by " (voided)".
// - Note: only a note that is not empty.
PayslipPdf payslipPdfContent(const Payslip &payslip, const AppFormatters &formatters, const AppLocalizations &texts,
                             const PayslipIssuer &issuer, const QString &periodText);

// The bytes of the document, or the builder's failure. The footer reads "Page 1 of 2" in the
// language's digits.
Result<QByteArray> payslipPdf(const Payslip &payslip, const PdfAssets &assets, const AppFormatters &formatters,
                              const PayslipIssuer &issuer, const AppLocalizations &texts, const QString &periodText);

// The name the document is shared under: the slip's number and ".pdf" (the sharing step makes it
// safe for file systems).
QString payslipPdfFileName(const Payslip &payslip);

} // namespace velmora

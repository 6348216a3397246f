/*
 * Turns a pay slip into the content of a PDF and has the document built. payslipPdf sets up a
 * frame with the assets, the issuer's name, the text direction and the page label, while
 * payslipPdfContent turns the slip into headings, tables and totals made of finished strings. Both
 * go through payslipDocument to buildPdf, whose result is returned as it is. The content step
 * needs no fonts or logo, so it can be checked without building a PDF. The texts passed in decide
 * both the wording and the direction.
 */
#include "features/payroll/presentation/payslip_pdf.h"

#include "features/payroll/presentation/payroll_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <memory>

namespace velmora {

namespace {

// The list order is the order in which the facts are handed over. Optional facts are left out
// altogether when they have no value, so no label stands without one.
QList<PdfFact> payslipFacts(const Payslip &payslip, const AppFormatters &formatters, const AppLocalizations &texts,
                            const PayslipIssuer &issuer, const QString &periodText)
{
    const bool rightToLeft = texts.isArabic();
    const PayslipSummary &summary = payslip.summary;
    QList<PdfFact> facts{{texts.payslipPdfEmployee(), summary.staffName},
                         {texts.payslipPdfJob(), summary.position.name},
                         {texts.payslipPdfPeriod(), periodText}};
    // An absent name and an empty one both end up as the whole-organization text.
    const QString venue = summary.venueName.value_or(QString());
    facts.append({texts.payslipPdfChargedTo(), venue.isEmpty() ? texts.payslipPdfWholeOrganization() : venue});
    // An unknown pay type is treated like none at all, so the document carries no row for it.
    if (payslip.payType && *payslip.payType != PayType::unknown)
        facts.append({texts.payslipPdfPayType(), PayrollLabels::payslipPayTypeName(texts, *payslip.payType)});
    facts.append({texts.payslipPdfStatus(), PayrollLabels::payslipStatus(texts, summary.status, summary.statusName)});
    // Name and time are joined into one value, so the fact appears only when both are known.
    if (payslip.approvedBy && payslip.approvedAt)
        facts.append({texts.payslipPdfApproved(),
                      pdfDetails({*payslip.approvedBy, formatters.dateTime(*payslip.approvedAt)}, rightToLeft)});
    if (issuer.taxNumber && !issuer.taxNumber->isEmpty())
        facts.append({texts.payslipPdfTaxNumber(), *issuer.taxNumber});
    return facts;
}

// Returns four cells that must match, in number and order, the payment columns set in
// payslipPdfContent: date, method, details, amount.
QStringList payslipPaymentRow(const PayslipPayment &payment, const AppFormatters &formatters,
                              const AppLocalizations &texts)
{
    QStringList details;
    if (payment.paidBy)
        details.append(texts.payslipPdfPaidBy(*payment.paidBy));
    if (payment.reference && !payment.reference->isEmpty())
        details.append(texts.payslipPdfReference(*payment.reference));
    // A voided payment keeps its row: with an amount of 400, the formatted 400 is placed inside
    // the voided text instead of standing alone.
    const QString amount = formatters.money(payment.amount);
    return {formatters.dateTime(payment.paidAt), payment.paymentMethod.name, pdfDetails(details, texts.isArabic()),
            payment.isVoided() ? texts.payslipPdfVoided(amount) : amount};
}

} // namespace

// Takes the best source at hand: the settings give name and tax number, the session only the name,
// and with neither the issuer is empty. `settings` may be null. Without a tax number, payslipFacts
// leaves that fact out.
PayslipIssuer payslipIssuer(const OrganizationSettings *settings, const std::optional<AuthSession> &session)
{
    if (settings)
        return {settings->name, settings->taxNumber};
    if (session && session->organization)
        return {session->organization->name, std::nullopt};
    return {};
}

PayslipPdf payslipPdfContent(const Payslip &payslip, const AppFormatters &formatters, const AppLocalizations &texts,
                             const PayslipIssuer &issuer, const QString &periodText)
{
    const bool rightToLeft = texts.isArabic();
    const PayslipSummary &summary = payslip.summary;
    PayslipPdf pdf;
    pdf.title = texts.payslipPdfTitle();
    pdf.payslipNumber = summary.number;
    pdf.payPeriod = periodText;
    pdf.facts = payslipFacts(payslip, formatters, texts, issuer, periodText);

    pdf.breakdownHeading = texts.payslipPdfBreakdown();
    pdf.breakdown.columns = {texts.payslipPdfItem(), texts.payslipPdfDetails(), texts.payslipPdfAmount()};
    // Detail parts are joined by pdfDetails in the document's direction, as the approval and
    // payment details are.
    const PayslipDetailJoin documentJoin = [rightToLeft](const QStringList &parts) {
        return pdfDetails(parts, rightToLeft);
    };
    for (const PayslipLine &line : payslip.lines) {
        const std::optional<QString> detail = payslipLineDetail(line, payslip.payType, formatters, texts, documentJoin);
        // A line without detail gets an empty middle cell, so each row has the three cells its
        // columns need.
        pdf.breakdown.rows.append({line.label, detail.value_or(QString()), formatters.money(line.amount)});
    }

    pdf.totalsHeading = texts.payslipPdfTotals();
    // The flag is true for the net, and below for the amount still to pay, the same two rows the
    // page emphasises. Deductions have their sign turned: 50 is written as minus 50.
    pdf.totals = {{texts.payslipPdfGrossPay(), formatters.money(summary.gross), false},
                  {texts.payslipPdfDeductions(), formatters.money(-summary.deductions), false},
                  {texts.payslipPdfNetPay(), formatters.money(summary.net), true}};
    // Nothing is paid on a draft or a cancelled slip: what was paid and what is left mean nothing.
    if (summary.status != PayslipStatus::draft && summary.status != PayslipStatus::cancelled) {
        pdf.totals.append({texts.payslipPdfPaid(), formatters.money(summary.paid), false});
        pdf.totals.append({texts.payslipPdfToPay(), formatters.money(summary.outstanding), true});
    }

    pdf.paymentsHeading = texts.payslipPdfPayments();
    pdf.payments.columns = {texts.payslipPdfDate(), texts.payslipPdfMethod(), texts.payslipPdfDetails(),
                            texts.payslipPdfAmount()};
    // Payments keep the order the slip holds them in, whereas the page walks them backwards. With
    // none, the heading and columns are still set and the table has no rows.
    for (const PayslipPayment &payment : payslip.payments)
        pdf.payments.rows.append(payslipPaymentRow(payment, formatters, texts));

    pdf.noteHeading = texts.payslipPdfNote();
    if (payslip.note && !payslip.note->isEmpty())
        pdf.note = {{texts.payslipPdfNote(), *payslip.note}};
    return pdf;
}

Result<QByteArray> payslipPdf(const Payslip &payslip, const PdfAssets &assets, const AppFormatters &formatters,
                              const PayslipIssuer &issuer, const AppLocalizations &texts, const QString &periodText)
{
    PdfFrame frame;
    // The frame holds its assets shared; the copy shares the fonts' and logo's data.
    frame.assets = std::make_shared<const PdfAssets>(assets);
    frame.issuerName = issuer.organizationName;
    frame.rightToLeft = texts.isArabic();
    // The label captures the caller's formatters and texts by reference. It is needed while
    // buildPdf runs below, so neither the frame nor a copy of this callback may be kept after this
    // call.
    frame.pageLabel = [&formatters, &texts](int page, int count) {
        return texts.payslipPdfPage(formatters.number(page), formatters.number(count));
    };
    return buildPdf(payslipDocument(frame, payslipPdfContent(payslip, formatters, texts, issuer, periodText)));
}

QString payslipPdfFileName(const Payslip &payslip)
{
    // The slip number is used as it stands: a number of 1042 gives 1042.pdf.
    return payslip.summary.number + QStringLiteral(".pdf");
}

} // namespace velmora

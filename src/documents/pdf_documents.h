#pragma once

// The four documents the program prints: payment receipt, event contract, invoice and payslip.
//
// Each feature fills the description of its document with texts already in the app's language
// (labels, headings and values from its strings and formatters); these functions put the parts in
// the documents' fixed order and frame them with the common header and footer.

#include "documents/pdf_document.h"

namespace velmora {

// What every document takes from the app rather than from its record.
struct PdfFrame {
    std::shared_ptr<const PdfAssets> assets;
    // The organization's name.
    QString issuerName;
    // True exactly when the app's language is Arabic.
    bool rightToLeft = false;
    // "Page 2 of 3" / "صفحة ٢ من ٣", numbers written by the app's number formatter.
    PdfPageLabel pageLabel;
};

// A table's header texts and rows (one text per column, in column order).
struct PdfTableContent {
    QStringList columns;
    QList<QStringList> rows;
};

struct ReceiptPdf {
    QString title; // "Receipt"
    QString receiptNumber;
    QString paymentDate;
    QList<PdfFact> facts;
    QString summaryHeading; // "Payment summary"
    QList<PdfTotalLine> totals;
};

struct ContractPdf {
    QString title; // "Event contract"
    QString contractNumber;
    QString versionLabel; // "Version 3"
    QString bookingReference;
    QList<PdfFact> parties;
    // The terms as typed: paragraphs are separated by an empty line.
    QString terms;
    // "Signed by" and "Signed on" when the contract is signed; empty otherwise.
    QList<PdfFact> signature;
};

struct InvoicePdf {
    QString title; // "Tax invoice", or "Invoice (void)" when voided
    QString invoiceNumber;
    QString issueDate;
    QList<PdfFact> facts;
    QString itemsHeading; // "Items"
    PdfTableContent items;
    QString totalHeading; // "Total"
    QList<PdfTotalLine> totals;
};

struct PayslipPdf {
    QString title; // "Pay slip"
    QString payslipNumber;
    QString payPeriod;
    QList<PdfFact> facts;
    QString breakdownHeading; // "Breakdown"
    PdfTableContent breakdown;
    QString totalsHeading; // "Totals"
    QList<PdfTotalLine> totals;
    // Shown only when it has rows.
    QString paymentsHeading; // "Payments"
    PdfTableContent payments;
    // Shown only when it has rows.
    QString noteHeading; // "Note"
    QList<PdfFact> note;
};

// The paragraphs of a contract's terms: cut at every line break followed (after optional white
// space) by another, each trimmed; a piece left empty (trailing blank lines) is an empty paragraph.
QStringList contractTermsParagraphs(const QString &terms);

PdfDocument receiptDocument(const PdfFrame &frame, const ReceiptPdf &receipt);
PdfDocument contractDocument(const PdfFrame &frame, const ContractPdf &contract);
PdfDocument invoiceDocument(const PdfFrame &frame, const InvoicePdf &invoice);
PdfDocument payslipDocument(const PdfFrame &frame, const PayslipPdf &payslip);

} // namespace velmora

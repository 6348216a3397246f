/*
 * Turns the filled-in description of a receipt, contract, invoice or payslip into a PdfDocument.
 * Each builder first calls framed() for the data the documents share, then fills the body with
 * parts in the order they are read. Nothing is kept between calls. Texts go in as given, except
 * that contract terms are first cut into paragraphs.
 */
#include "documents/pdf_documents.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// Leaves the body empty for the caller to fill. The three texts are taken by value so they can be
// moved in; the frame is only read and can serve many documents.
PdfDocument framed(const PdfFrame &frame, QString title, QString number, QString subtitle)
{
    PdfDocument document;
    document.assets = frame.assets;
    document.issuerName = frame.issuerName;
    document.rightToLeft = frame.rightToLeft;
    document.pageLabel = frame.pageLabel;
    document.title = std::move(title);
    document.documentNumber = std::move(number);
    document.subtitle = std::move(subtitle);
    return document;
}

// Facts, then a heading over a table, then a heading over the totals: invoices and payslips.
QList<PdfPart> factsTableTotals(const QList<PdfFact> &facts, const QString &tableHeading, const PdfTableContent &table,
                                const QString &totalsHeading, const QList<PdfTotalLine> &totals)
{
    // The table and its heading go in even when there are no rows.
    return {pdfFacts(facts), pdfHeading(tableHeading), pdfTable(table.columns, table.rows), pdfHeading(totalsHeading),
            pdfTotals(totals)};
}

// The small gap keeps the lines of one paragraph together; the larger one sets paragraphs apart.
constexpr qreal kTermsLineSpacing = 2;
constexpr qreal kTermsSpaceBelow = 8;

} // namespace

QStringList contractTermsParagraphs(const QString &terms)
{
    // \s also matches line breaks, so a run of blank lines is a single cut: "A\n\n\n\nB" gives "A"
    // and "B". A lone break is no cut, so "A\nB" stays one paragraph.
    static const QRegularExpression blankLine(QStringLiteral("\\r?\\n\\s*\\n"));
    // Every piece is a paragraph, an empty one too: blank lines a writer left at the end keep
    // their space on the page.
    QStringList paragraphs;
    // split() keeps empty pieces by default: "A\n\n" gives "A" and "", and empty terms give one
    // empty paragraph.
    for (const QString &piece : terms.split(blankLine))
        paragraphs.append(piece.trimmed());
    return paragraphs;
}

PdfDocument receiptDocument(const PdfFrame &frame, const ReceiptPdf &receipt)
{
    PdfDocument document = framed(frame, receipt.title, receipt.receiptNumber, receipt.paymentDate);
    document.body = {pdfFacts(receipt.facts), pdfHeading(receipt.summaryHeading), pdfTotals(receipt.totals)};
    return document;
}

PdfDocument contractDocument(const PdfFrame &frame, const ContractPdf &contract)
{
    // The number and version label share the document number's place.
    PdfDocument document = framed(frame, contract.title,
                                  pdfDetails({contract.contractNumber, contract.versionLabel}, frame.rightToLeft),
                                  contract.bookingReference);
    document.body.append(pdfFacts(contract.parties));
    for (const QString &paragraph : contractTermsParagraphs(contract.terms)) {
        // Each paragraph decides its own direction: a contract in English may hold a paragraph
        // typed in Arabic, and the other way round.
        PdfTextOptions options;
        options.ownDirection = true;
        options.style.lineSpacing = kTermsLineSpacing;
        options.spaceBelow = kTermsSpaceBelow;
        document.body.append(pdfText(paragraph, options));
    }
    if (!contract.signature.isEmpty())
        document.body.append(pdfFacts(contract.signature));
    return document;
}

PdfDocument invoiceDocument(const PdfFrame &frame, const InvoicePdf &invoice)
{
    PdfDocument document = framed(frame, invoice.title, invoice.invoiceNumber, invoice.issueDate);
    document.body = factsTableTotals(invoice.facts, invoice.itemsHeading, invoice.items, invoice.totalHeading,
                                     invoice.totals);
    return document;
}

PdfDocument payslipDocument(const PdfFrame &frame, const PayslipPdf &payslip)
{
    PdfDocument document = framed(frame, payslip.title, payslip.payslipNumber, payslip.payPeriod);
    document.body = factsTableTotals(payslip.facts, payslip.breakdownHeading, payslip.breakdown,
                                     payslip.totalsHeading, payslip.totals);
    // The heading depends on the rows, so it never stands over an empty table; column texts alone
    // do not bring it in.
    if (!payslip.payments.rows.isEmpty()) {
        document.body.append(pdfHeading(payslip.paymentsHeading));
        document.body.append(pdfTable(payslip.payments.columns, payslip.payments.rows));
    }
    if (!payslip.note.isEmpty()) {
        document.body.append(pdfHeading(payslip.noteHeading));
        document.body.append(pdfFacts(payslip.note));
    }
    return document;
}

} // namespace velmora

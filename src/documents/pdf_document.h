#pragma once

// The PDF document builder: a document description in, the bytes of a PDF file out.
//
// Every document has the same page (A4 portrait, 40 pt margins), the same header (logo, issuer,
// title, number, subtitle) and footer (the page label), and a body of parts laid out in order on
// as many pages as they need. Tables, facts and totals break only between rows; a table repeats
// its header row on every page it continues on; a heading followed by facts, a table or totals
// moves to the next page when its first rows would not fit with it. Right-to-left documents
// mirror the flow, the facts and the table columns.

#include "core/result.h"
#include "documents/pdf_assets.h"
#include "documents/pdf_text.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace velmora {

// The style of a text part; what is not set comes from the document's default (12 pt, regular,
// black, no extra space between lines).
struct PdfTextStyle {
    std::optional<qreal> size;
    std::optional<bool> bold;
    std::optional<QColor> color;
    // Extra space between the lines of the text, in points.
    std::optional<qreal> lineSpacing;
};

struct PdfTextOptions {
    // The text was typed by a person: its words decide its direction first.
    bool ownDirection = false;
    PdfTextStyle style;
    std::optional<PdfAlign> textAlign;
    // Space below the text, in points.
    qreal spaceBelow = 0;
};

// A paragraph (or several lines) of text.
struct PdfText {
    QString text;
    PdfTextOptions options;
};

struct PdfHeading {
    QString text;
};

struct PdfFact {
    QString label;
    QString value;
};

// Label and value pairs: the label column at the start side, a third of the width.
struct PdfFacts {
    QList<PdfFact> rows;
};

// A table with a header row; every row holds one text per column, in column order.
struct PdfTable {
    QStringList columns;
    QList<QStringList> rows;
};

struct PdfTotalLine {
    QString label;
    QString value;
    bool emphasised = false;
};

struct PdfTotals {
    QList<PdfTotalLine> lines;
};

using PdfPart = std::variant<PdfText, PdfHeading, PdfFacts, PdfTable, PdfTotals>;

PdfPart pdfText(QString text, PdfTextOptions options = {});
PdfPart pdfHeading(QString text);
PdfPart pdfFacts(QList<PdfFact> rows);
PdfPart pdfTable(QStringList columns, QList<QStringList> rows);
PdfPart pdfTotals(QList<PdfTotalLine> lines);

// The non-empty texts joined by ", " (right to left: "، "). A text of spaces is not empty.
QString pdfList(const QStringList &texts, bool rightToLeft);
// The non-empty texts joined by " · " (right to left: "، ").
QString pdfDetails(const QStringList &texts, bool rightToLeft);

// The footer text of a page: page number from 1 and the page count.
using PdfPageLabel = std::function<QString(int page, int pageCount)>;

// Everything one document is built from.
struct PdfDocument {
    std::shared_ptr<const PdfAssets> assets;
    QList<PdfPart> body;
    // The document's number line; also the title of the PDF's information record.
    QString documentNumber;
    QString issuerName;
    PdfPageLabel pageLabel;
    bool rightToLeft = false;
    QString subtitle;
    QString title;
};

// Lays the document out and writes it. Fails with code "PDF_BUILD_FAILED" when a table row has
// fewer cells than columns, or a row, line or header cannot be placed on an empty page; no partial
// document is returned then.
Result<QByteArray> buildPdf(const PdfDocument &document);

} // namespace velmora

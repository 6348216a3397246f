#pragma once

// Sharing a finished PDF document (a receipt, contract, invoice or payslip):
//
//     fireAndForget(shareDocument(this, [receipt, texts](const PdfAssets &assets) {
//                       return buildPdf(receiptDocument(assets, receipt, texts));
//                   }, receipt.number + QStringLiteral(".pdf")),
//                   "sharing a receipt");

#include "core/result.h"
#include "documents/pdf_assets.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

// The name a document is offered under. Every character file systems refuse becomes "_", one per
// character: "\", "/", ":", "*", "?", the double quote, "<", ">", "|", the control characters
// U+0000 to U+001F and U+007F. The controls that reorder the text around them are dropped (the
// embeddings and overrides U+202A to U+202E, the isolates U+2066 to U+2069), so a right-to-left
// override cannot make "…\u202Efdp.exe" read as "…exe.pdf"; a name of dots alone ("." or "..",
// a folder) has each dot made "_". Nothing else changes. A name whose base (before the first ".",
// trailing spaces left out) is a device name Windows reserves — CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, in any case — gets a "_" in front, so it can still be saved: "CON.pdf" is
// "_CON.pdf".
QString shareableFileName(const QString &fileName);

// Builds the PDF bytes of a document with the shared fonts, logo and colours.
using DocumentBuild = std::function<Result<QByteArray>(const PdfAssets &assets)>;

// Shares one document from `context`'s page: the shared assets (`pdfAssetsProvider`, loaded once),
// then `build`, then the platform's sharing step (`documentSharerProvider`) with the bytes and
// `shareableFileName(fileName)`; ends when that step ends. It goes on when its page closes. No
// error escapes: while `context` is on screen a snack bar shows a failure's sentence, or "Couldn't
// prepare the document. Try again." for any other error; once it is gone nothing is shown.
QCoro::Task<void> shareDocument(QWidget *context, DocumentBuild build, QString fileName);

} // namespace velmora

#pragma once

// Putting finished PDF bytes somewhere: into a file the user chose, or onto a printer. Shared by
// the runner's printing plugin and the application's document sharer. What needs Qt PDF or Qt
// Print Support runs in the print backend library (print_backend.h), loaded here on first use;
// when it cannot be loaded, those functions throw PdfOutputError.

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

class QDialog;
class QPrinter;
class QWidget;

namespace velmora {

// The document could not be written or printed; the message says why (in English, for logs).
class PdfOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The print backend library could not be loaded (the installation is incomplete).
class PrintingUnavailableError : public PdfOutputError {
public:
    using PdfOutputError::PdfOutputError;
};

// Where a save dialog starts: `fileName` (only its last part; "document.pdf" when empty) in the
// user's documents folder (QStandardPaths::DocumentsLocation), or in the home folder when that
// folder does not exist.
QString suggestedPdfPath(const QString &fileName);

// Writes `pdf` to `path` as a whole (a failed write leaves any earlier file untouched).
void writePdfFile(const QString &path, const QByteArray &pdf);

// Throws unless `pdf` is a readable PDF with at least one page (checked before asking for a
// printer, so the user is not asked to print what cannot be printed).
void checkPrintablePdf(const QByteArray &pdf);

// Draws every page of `pdf` on `printer` (already set up by the user), each page scaled to the
// printable area. Throws when `pdf` is not a readable PDF with at least one page or the printer
// cannot start.
void printPdf(QPrinter &printer, const QByteArray &pdf);

// A high-resolution printer whose job is called `documentName`, for the print dialog.
std::shared_ptr<QPrinter> makePrinter(const QString &documentName);

// The system's print dialog for `printer` over `parent`, not yet shown; the caller owns it.
QDialog *makePrintDialog(QPrinter *printer, QWidget *parent);

} // namespace velmora

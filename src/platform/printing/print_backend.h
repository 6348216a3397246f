#pragma once

// The part of printing that needs Qt PDF and Qt Print Support. It is a shared library of its own
// (`velmora_print_backend`), loaded the first time something is printed (pdf_output.h does that):
// linked into the program, the two modules and what they bring cost every start about 30 ms.

#include <QByteArray>
#include <QString>

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace velmora {

class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    // Empty when `pdf` is a readable PDF with at least one page; otherwise why not (for logs).
    virtual QString checkPrintable(const QByteArray &pdf) = 0;
    // A high-resolution printer whose job is called `documentName`.
    virtual std::shared_ptr<QPrinter> makePrinter(const QString &documentName) = 0;
    // The system's print dialog for `printer`, not yet shown; the caller owns it.
    virtual QDialog *makePrintDialog(QPrinter *printer, QWidget *parent) = 0;
    // Draws every page of `pdf` on `printer`; empty on success, otherwise why not (for logs).
    virtual QString print(QPrinter &printer, const QByteArray &pdf) = 0;
};

} // namespace velmora

// The library's only export: its backend, alive until the process ends.
extern "C" velmora::PrintBackend *velmora_print_backend();

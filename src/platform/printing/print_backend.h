#pragma once

// The part of printing that needs Qt PDF and Qt Print Support: the backend library
// `velmora_print_backend` (see platform/backends/backend_library.h), loaded by pdf_output.cpp the
// first time something is printed.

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

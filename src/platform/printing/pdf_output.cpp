#include "platform/printing/pdf_output.h"

#include "platform/backends/backend_library.h"
#include "platform/printing/print_backend.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMutex>
#include <QSaveFile>

namespace velmora {

QString suggestedPdfPath(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Documents go where the system keeps them; a desk without that folder (or with none set up)
    // starts in the home folder instead of a folder the dialog could not open.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir folder = !documents.isEmpty() && QDir(documents).exists() ? QDir(documents) : QDir::home();
    return folder.filePath(name.isEmpty() ? QStringLiteral("document.pdf") : name);
}

void writePdfFile(const QString &path, const QByteArray &pdf)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw PdfOutputError("The document could not be saved: " + file.errorString().toStdString());
}

namespace {

// The print backend, loaded once.
PrintBackend &backend()
{
    static QMutex lock;
    static PrintBackend *loaded = nullptr;
    QMutexLocker locker(&lock);
    if (!loaded) {
        QString problem;
        loaded = loadBackend<PrintBackend>("velmora_print_backend", &problem);
        if (!loaded)
            throw PrintingUnavailableError("Printing is not available: " + problem.toStdString());
    }
    return *loaded;
}

void throwIf(const QString &problem)
{
    if (!problem.isEmpty())
        throw PdfOutputError(problem.toStdString());
}

} // namespace

void checkPrintablePdf(const QByteArray &pdf)
{
    throwIf(backend().checkPrintable(pdf));
}

void printPdf(QPrinter &printer, const QByteArray &pdf)
{
    throwIf(backend().print(printer, pdf));
}

std::shared_ptr<QPrinter> makePrinter(const QString &documentName)
{
    return backend().makePrinter(documentName);
}

QDialog *makePrintDialog(QPrinter *printer, QWidget *parent)
{
    return backend().makePrintDialog(printer, parent);
}

} // namespace velmora

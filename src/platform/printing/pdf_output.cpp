#include "platform/printing/pdf_output.h"

#include "platform/printing/print_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QSaveFile>

#include <memory>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace velmora {

QString suggestedPdfPath(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return QDir::home().filePath(name.isEmpty() ? QStringLiteral("document.pdf") : name);
}

void writePdfFile(const QString &path, const QByteArray &pdf)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw PdfOutputError("The document could not be saved: " + file.errorString().toStdString());
}

namespace {

using BackendEntry = PrintBackend *(*)();
constexpr const char *entryName = "velmora_print_backend";

#if !defined(Q_OS_WIN)
// The library loaded for the backend, kept to the end: the backend and the dialogs it made live
// in it.
QLibrary *loadedLibrary = nullptr;

// The backend's entry from the library `file`, or null (with why in `problems`).
BackendEntry loadEntry(const QString &file, QStringList &problems)
{
    auto library = std::make_unique<QLibrary>(file);
    if (auto entry = reinterpret_cast<BackendEntry>(library->resolve(entryName))) {
        loadedLibrary = library.release();
        return entry;
    }
    problems.append(library->errorString());
    return nullptr;
}
#endif

// The print backend, loaded once. The program keeps it beside the application module, in the
// data folder next to the executable; a program that links it (the tests) has it already.
PrintBackend &backend()
{
    static QMutex lock;
    static PrintBackend *loaded = nullptr;
    QMutexLocker locker(&lock);
    if (loaded)
        return *loaded;
    BackendEntry entry = nullptr;
#if defined(Q_OS_WIN)
    entry = &velmora_print_backend;
#else
    QStringList problems;
#if defined(Q_OS_UNIX)
    entry = reinterpret_cast<BackendEntry>(dlsym(RTLD_DEFAULT, entryName));
#endif
    if (!entry)
        entry = loadEntry(QCoreApplication::applicationDirPath() + QStringLiteral("/data/print_backend"), problems);
    if (!entry)
        entry = loadEntry(QStringLiteral("velmora_print_backend"), problems);
    if (!entry)
        throw PrintingUnavailableError("Printing is not available: " + problems.join(QStringLiteral("; ")).toStdString());
#endif
    loaded = entry();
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

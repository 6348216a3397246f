#include "platform/printing/pdf_output.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QSaveFile>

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

// Loads `pdf` into `document` (reading from `buffer`, which must outlive it).
void load(QPdfDocument &document, QBuffer &buffer)
{
    buffer.open(QIODevice::ReadOnly);
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0)
        throw PdfOutputError("The document is not a readable PDF.");
}

} // namespace

void checkPrintablePdf(const QByteArray &pdf)
{
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    QPdfDocument document;
    load(document, buffer);
}

void printPdf(QPrinter &printer, const QByteArray &pdf)
{
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    QPdfDocument document;
    load(document, buffer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw PdfOutputError("The printer could not be started.");
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QRect target = painter.viewport();
        QSize size = document.pagePointSize(page).toSize();
        size.scale(target.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(target.topLeft(), size), document.render(page, size));
    }
    painter.end();
}

} // namespace velmora

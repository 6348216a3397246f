/*
 * Prints PDFs by rendering each page to an image and painting it on the printer. The exported
 * function hands out one shared backend, whose check and print methods load the bytes through the
 * same helper, so both refuse the same documents. Problems come back as text, with an empty string
 * for success.
 */
#include "platform/printing/print_backend.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

namespace velmora {
namespace {

// Loads `pdf` into `document` (reading from `buffer`, which must outlive it); empty when it has
// at least one page.
QString load(QPdfDocument &document, QBuffer &buffer)
{
    buffer.open(QIODevice::ReadOnly);
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0)
        return QStringLiteral("The document is not a readable PDF.");
    return {};
}

class QtPrintBackend final : public PrintBackend {
public:
    QString checkPrintable(const QByteArray &pdf) override
    {
        QByteArray copy = pdf;
        // Declared before the document and so destroyed after it: the document reads from this
        // buffer while it lives.
        QBuffer buffer(&copy);
        QPdfDocument document;
        return load(document, buffer);
    }

    std::shared_ptr<QPrinter> makePrinter(const QString &documentName) override
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(documentName);
        return printer;
    }

    QDialog *makePrintDialog(QPrinter *printer, QWidget *parent) override
    {
        // The dialog keeps the raw pointer, so the printer must outlive it.
        return new QPrintDialog(printer, parent);
    }

    QString print(QPrinter &printer, const QByteArray &pdf) override
    {
        QByteArray copy = pdf;
        QBuffer buffer(&copy);
        QPdfDocument document;
        if (QString problem = load(document, buffer); !problem.isEmpty())
            return problem;
        QPainter painter;
        if (!painter.begin(&printer))
            return QStringLiteral("The printer could not be started.");
        for (int page = 0; page < document.pageCount(); ++page) {
            // Starting the painter already opened the first page, so three pages need two calls.
            if (page > 0)
                printer.newPage();
            const QRect target = painter.viewport();
            QSize size = document.pagePointSize(page).toSize();
            // Largest size of the page's shape that fits: 600 × 800 points in a 4800 × 6000 area
            // gives 4500 × 6000.
            size.scale(target.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(target.topLeft(), size), document.render(page, size));
        }
        painter.end();
        return {};
    }
};

} // namespace
} // namespace velmora

extern "C" Q_DECL_EXPORT velmora::PrintBackend *velmora_print_backend()
{
    // Created on the first call and shared by later ones; callers must not delete it.
    static velmora::QtPrintBackend backend;
    return &backend;
}

// Prints a PDF document with the system's print dialog, or shares it, which on the desktop means
// saving it where the user chooses.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace velmora::engine {
namespace {

class PrintingPlugin final : public ChannelPlugin {
public:
    explicit PrintingPlugin(VelmoraPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, "velmora/printing")
    {
    }

protected:
    void handle(const MethodCall &call, std::unique_ptr<MethodResult> result) override
    {
        if (call.method != "printPdf" && call.method != "sharePdf") {
            result->notImplemented();
            return;
        }
        const EncodableBytes *bytes = bytesArgument(call, "bytes");
        if (!bytes || bytes->empty()) {
            result->error("invalid_arguments", "The document's bytes are missing.");
            return;
        }
        // Only a file name is taken from the caller; the folder is the user's choice.
        const QString name = QFileInfo(textArgument(call, "name").value_or(QString())).fileName();
        const QByteArray document(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size()));
        if (call.method == "sharePdf")
            share(document, name, *result);
        else
            print(document, name, *result);
    }

private:
    static void share(const QByteArray &document, const QString &name, MethodResult &result)
    {
        const QString suggested = QDir::home().filePath(name.isEmpty() ? QStringLiteral("document.pdf") : name);
        const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                          suggested, QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) {
            result.success(false);
            return;
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size()
            || !file.commit()) {
            result.error("write_failed", file.errorString().toStdString());
            return;
        }
        result.success(true);
    }

    static void print(const QByteArray &document, const QString &name, MethodResult &result)
    {
        QByteArray copy = document;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument pdf;
        pdf.load(&buffer);
        if (pdf.status() != QPdfDocument::Status::Ready || pdf.pageCount() == 0) {
            result.error("invalid_document", "The document is not a readable PDF.");
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(name);
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) {
            result.success(false);
            return;
        }
        QPainter painter;
        if (!painter.begin(&printer)) {
            result.error("print_failed", "The printer could not be started.");
            return;
        }
        for (int page = 0; page < pdf.pageCount(); ++page) {
            if (page > 0)
                printer.newPage();
            const QRect target = painter.viewport();
            QSize size = pdf.pagePointSize(page).toSize();
            size.scale(target.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(target.topLeft(), size), pdf.render(page, size));
        }
        painter.end();
        result.success(true);
    }
};

} // namespace
} // namespace velmora::engine

extern "C" void VelmoraPrintingPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::PrintingPlugin>(registrar);
}

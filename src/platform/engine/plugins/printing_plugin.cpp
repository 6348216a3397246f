// Prints a PDF document with the system's print dialog, or shares it, which on the desktop means
// saving it where the user chooses.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"

#include "platform/printing/pdf_output.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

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
        // An unknown method is answered before the arguments are looked at, so it is reported as
        // not implemented whatever the arguments hold.
        if (call.method != "printPdf" && call.method != "sharePdf") {
            result->notImplemented();
            return;
        }
        // An empty buffer is refused like a missing one, so no dialog opens without a document.
        const EncodableBytes *bytes = bytesArgument(call, "bytes");
        if (!bytes || bytes->empty()) {
            result->error("invalid_arguments", "The document's bytes are missing.");
            return;
        }
        // Only a file name is taken from the caller; the folder is the user's choice.
        const QString name = QFileInfo(textArgument(call, "name").value_or(QString())).fileName();
        // This constructor copies the bytes, so the document does not depend on the call's buffer
        // while a dialog is open.
        const QByteArray document(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size()));
        if (call.method == "sharePdf")
            share(document, name, *result);
        else
            print(document, name, *result);
    }

private:
    // The save dialog blocks until the user is done, so the result is answered before handle()
    // returns and a plain reference to it is enough. The same holds for print().
    static void share(const QByteArray &document, const QString &name, MethodResult &result)
    {
        const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                          suggestedPdfPath(name), QStringLiteral("PDF (*.pdf)"));
        // The dialog returns an empty path when the user cancels. That is an ordinary outcome,
        // answered with false rather than with an error.
        if (path.isEmpty()) {
            result.success(false);
            return;
        }
        try {
            writePdfFile(path, document);
        } catch (const PdfOutputError &error) {
            result.error("write_failed", error.what());
            return;
        }
        result.success(true);
    }

    static void print(const QByteArray &document, const QString &name, MethodResult &result)
    {
        // The dialog is given a raw pointer to the printer, so the printer is declared first:
        // locals are destroyed in reverse order and the dialog goes before it.
        std::shared_ptr<QPrinter> printer;
        std::unique_ptr<QDialog> dialog;
        try {
            // The check comes before the printer is made, so a bad document is reported as
            // invalid_document without a dialog appearing.
            checkPrintablePdf(document);
            printer = makePrinter(name);
            dialog.reset(makePrintDialog(printer.get(), QApplication::activeWindow()));
        } catch (const PrintingUnavailableError &error) {
            result.error("print_failed", error.what());
            return;
        } catch (const PdfOutputError &error) {
            result.error("invalid_document", error.what());
            return;
        }
        if (dialog->exec() != QDialog::Accepted) {
            result.success(false);
            return;
        }
        try {
            // The document has passed its check by now, so the same exception type is answered as
            // print_failed here.
            printPdf(*printer, document);
        } catch (const PdfOutputError &error) {
            result.error("print_failed", error.what());
            return;
        }
        result.success(true);
    }
};

} // namespace
} // namespace velmora::engine

extern "C" void VelmoraPrintingPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::PrintingPlugin>(registrar);
}

// Lets the user choose files to open, with the system's file dialog.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"

#include <QApplication>
#include <QFileDialog>

namespace velmora::engine {
namespace {

// Answers each call before handle returns, since the file dialogs block until the user closes
// them.
class FileSelectorPlugin final : public ChannelPlugin {
public:
    explicit FileSelectorPlugin(VelmoraPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, "velmora/file_selector")
    {
    }

protected:
    void handle(const MethodCall &call, std::unique_ptr<MethodResult> result) override
    {
        if (call.method != "openFiles") {
            result->notImplemented();
            return;
        }
        // A missing title, or one that is not text, becomes an empty string and is not treated as
        // an error.
        const QString title = textArgument(call, "title").value_or(QString());
        QStringList filters;
        if (const EncodableMap *map = call.arguments.get<EncodableMap>()) {
            auto it = map->find(EncodableValue("filters"));
            // Missing or null filters mean no filter. Any other value that is not a list, or a
            // list with one item that is not text, fails the whole call before a dialog opens.
            if (it != map->end() && !it->second.isNull()) {
                const EncodableList *list = it->second.get<EncodableList>();
                if (!list) {
                    result->error("invalid_arguments", "filters must be a list of texts.");
                    return;
                }
                for (const EncodableValue &item : *list) {
                    const std::string *text = item.get<std::string>();
                    if (!text) {
                        result->error("invalid_arguments", "filters must be a list of texts.");
                        return;
                    }
                    filters << QString::fromStdString(*text);
                }
            }
        }
        // Qt separates name filters with two semicolons: "Images (*.png)" and "All (*)" become
        // "Images (*.png);;All (*)".
        const QString filter = filters.join(QStringLiteral(";;"));
        // Null when no window of the application is active; the dialog then opens without a
        // parent.
        QWidget *parent = QApplication::activeWindow();
        QStringList chosen;
        if (boolArgument(call, "multiple", false)) {
            chosen = QFileDialog::getOpenFileNames(parent, title, QString(), filter);
        } else {
            // A cancelled dialog returns an empty string. Leaving it out makes the answer an empty
            // list, as in the multiple case, and not a list holding one empty path.
            const QString one = QFileDialog::getOpenFileName(parent, title, QString(), filter);
            if (!one.isEmpty())
                chosen << one;
        }
        EncodableList paths;
        for (const QString &path : chosen)
            paths.emplace_back(path.toStdString());
        result->success(std::move(paths));
    }
};

} // namespace
} // namespace velmora::engine

// The class is local to this file, so this C function is how a runner reaches it.
extern "C" void VelmoraFileSelectorPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::FileSelectorPlugin>(registrar);
}

// Lets the user choose files to open, with the system's file dialog.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"

#include <QApplication>
#include <QFileDialog>

namespace velmora::engine {
namespace {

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
        const QString title = textArgument(call, "title").value_or(QString());
        QStringList filters;
        if (const EncodableMap *map = call.arguments.get<EncodableMap>()) {
            auto it = map->find(EncodableValue("filters"));
            if (it != map->end()) {
                if (const EncodableList *list = it->second.get<EncodableList>()) {
                    for (const EncodableValue &item : *list) {
                        if (const std::string *filter = item.get<std::string>())
                            filters << QString::fromStdString(*filter);
                    }
                }
            }
        }
        const QString filter = filters.join(QStringLiteral(";;"));
        QWidget *parent = QApplication::activeWindow();
        QStringList chosen;
        if (boolArgument(call, "multiple", false)) {
            chosen = QFileDialog::getOpenFileNames(parent, title, QString(), filter);
        } else {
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

extern "C" void VelmoraFileSelectorPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::FileSelectorPlugin>(registrar);
}

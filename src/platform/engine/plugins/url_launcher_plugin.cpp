// Opens web pages, telephone, e-mail and map links with the system's handler.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"
#include "platform/launch/url_launch.h"

#include <QUrl>

namespace velmora::engine {
namespace {

class UrlLauncherPlugin final : public ChannelPlugin {
public:
    explicit UrlLauncherPlugin(VelmoraPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, "velmora/url_launcher")
    {
    }

protected:
    void handle(const MethodCall &call, std::unique_ptr<MethodResult> result) override
    {
        if (call.method != "launch") {
            result->notImplemented();
            return;
        }
        const std::optional<QString> text = textArgument(call, "url");
        // StrictMode makes a malformed address invalid instead of having Qt repair it. A missing
        // argument becomes an empty QUrl, so both cases are left to the one check that follows.
        const QUrl url = text ? QUrl(*text, QUrl::StrictMode) : QUrl();
        if (!isLaunchableUrl(url)) {
            result->error("invalid_url", "The address is not an absolute URL.");
            return;
        }
        // Whether the launch worked is the value of a successful answer: a false here reaches the
        // caller as a result, while the error answer is kept for addresses refused above.
        result->success(launchWithSystem(url));
    }
};

} // namespace
} // namespace velmora::engine

extern "C" void VelmoraUrlLauncherPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::UrlLauncherPlugin>(registrar);
}

#include "app/velmora_events_app.h"

#include "app/router/app_router.h"
#include "shared/navigation/routes.h"
#include "features/app_update/presentation/widgets/update_prompt.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "kit/di/kit_providers.h"
#include "kit/media/image_sources.h"
#include "shared/state/offline_copy_controller.h"

#include <QVBoxLayout>

namespace velmora {

VelmoraEventsApp::VelmoraEventsApp(ProviderContainer &container, QWidget *parent) : QWidget(parent)
{
    provideContainer(this, container);
    setWindowTitle(QStringLiteral("Velmora Events"));

    // Every page below sees the bound image resolver and variants.
    const auto images = [this] {
        ProviderContainer &root = containerOf(this);
        ImageSources::provide(this, root.read(imageResolverProvider), root.read(imageVariantsProvider));
    };
    observe(this, container, imageResolverProvider, [images](const std::shared_ptr<ImageSourceResolver> &) { images(); });
    observe(this, container, imageVariantsProvider, [images](const ImageVariants &) { images(); });

    // The offline copy follows the sign-in from the start of the run, whatever page is shown.
    keepAliveWhile(this, container, offlineCopyProvider);

    m_router = container.read(routerProvider);
    // Made inside this window, under its provider container: the view builds its first page at
    // once, and that page reads its providers while being built.
    m_view = new RouterView(*m_router, this);
    // Every page stands in the update prompt host, which offers an available update once the
    // router is on a page that allows it.
    m_prompts = new UpdatePromptHost(m_router.get(), m_view,
                                     [](const QString &path) { return Routes::offersUpdates(path); }, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_prompts);
}

VelmoraEventsApp::~VelmoraEventsApp()
{
    // The pages before the router they follow.
    delete m_prompts;
}

} // namespace velmora

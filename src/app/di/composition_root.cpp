#include "app/di/composition_root.h"

#include "app/di/printing_document_sharer.h"
#include "app/router/app_router.h"
#include "app/router/public_page_window.h"
#include "core/clock.h"

namespace velmora {

ProgramServices programServices()
{
    ProgramServices services;
    services.deviceClock = std::make_shared<const SystemClock>();
    services.documentSharer = std::make_shared<PrintingDocumentSharer>();
    // The account pages move between themselves with the program's router.
    services.accountNavigator = [](Ref ref) -> AccountNavigator {
        const std::weak_ptr<Router> router = ref.read(routerProvider);
        return [router](const QString &location) {
            if (const std::shared_ptr<Router> alive = router.lock())
                alive->go(location);
        };
    };
    // "Open" on a booking link shows its public page beside the member's window.
    services.publicPageOpener = &openPublicPageWindow;
    return services;
}

std::vector<Override> providerBindings(const Composition &made)
{
    return bindingRows(made, programServices());
}

QCoro::Task<Composition> bootstrap(AppConfig config, StartupPlatform platform)
{
    QCoro::Task<Composition> composing = composeObjects(std::move(config), std::move(platform));
    Composition made = co_await composing;
    made.overrides = providerBindings(made);
    co_return made;
}

} // namespace velmora

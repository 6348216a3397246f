/*
 * Picks the platform and link for an update, tries to open it and otherwise tells the member in a
 * snack bar. A missing link and a failed opening end in the same message.
 */
#include "features/app_update/presentation/widgets/store_link.h"

#include "features/app_update/presentation/app_update_providers.h"
#include "i18n/app_texts/app_update_texts.h"
#include "platform/state/view_binding.h"
#include "kit/browser/link_service.h"
#include "kit/browser/update_links.h"
#include "kit/config/app_config.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/snack_bar.h"

#include <QWidget>

namespace velmora {

void openStore(QWidget *context, const std::optional<AppVersionPolicy> &policy)
{
    ProviderContainer &container = containerOf(context);
    const InstalledApp installed = container.read(installedAppProvider);
    const AppConfig config = container.read(appConfigProvider);
    const StorePlatform platform =
        installed.platform ? *installed.platform : (policy ? policy->platform : StorePlatform::android);
    const std::optional<QString> storeUrl = policy ? policy->storeUrl : std::nullopt;
    if (const std::optional<QUrl> link = UpdateLinks::of(platform, storeUrl, config)) {
        if (container.read(linkServiceProvider)->open(*link))
            return;
    }
    // A message over a hidden widget would not be seen, so the failure is passed over.
    if (!context->isVisible())
        return;
    const AppUpdateTexts &texts = AppUpdateTexts::of(context);
    // The mobile platforms get a message without an address; the others are shown the page to type
    // in.
    if (platform == StorePlatform::ios || platform == StorePlatform::android) {
        showAppSnackBar(context, texts.updateStoreNotOpened());
        return;
    }
    // The download page written without its scheme: "velmoraevents.com/download".
    const std::optional<QUrl> page = UpdateLinks::fixedPage(platform, config);
    // Without its scheme the address still starts with two slashes, as in "//host/download", and
    // mid(2) leaves "host/download".
    const QString shown = page ? page->toString(QUrl::RemoveScheme).mid(2) : QString();
    showAppSnackBar(context, texts.updateDownloadNotOpened(shown));
}

} // namespace velmora

#include "features/app_update/presentation/widgets/store_link.h"

#include "features/app_update/presentation/app_update_providers.h"
#include "l10n/app_localizations.h"
#include "platform/state/view_binding.h"
#include "ui/browser/link_service.h"
#include "ui/browser/update_links.h"
#include "ui/config/app_config.h"
#include "ui/di/kit_providers.h"
#include "ui/widgets/snack_bar.h"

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
    if (!context->isVisible())
        return;
    const AppLocalizations &texts = AppLocalizations::of(context);
    if (platform == StorePlatform::ios || platform == StorePlatform::android) {
        showAppSnackBar(context, texts.updateStoreNotOpened());
        return;
    }
    // The download page written without its scheme: "velmoraevents.com/download".
    const std::optional<QUrl> page = UpdateLinks::fixedPage(platform, config);
    const QString shown = page ? page->toString(QUrl::RemoveScheme).mid(2) : QString();
    showAppSnackBar(context, texts.updateDownloadNotOpened(shown));
}

} // namespace velmora

#include "app/app_entry.h"

#include "core/storage_keys.h"
#include "platform/state/provider_container.h"
#include "platform/state/view_binding.h"
#include "platform/storage/settings_preferences.h"
#include "ui/config/app_config.h"
#include "ui/design_system/app_colors.h"
#include "ui/design_system/app_theme.h"
#include "ui/design_system/app_theme_binding.h"
#include "ui/design_system/velmora_brand_marks.h"
#include "ui/di/kit_providers.h"
#include "ui/l10n/interface_language.h"
#include "ui/l10n/language_controls.h"
#include "ui/l10n/locale_controller.h"
#include "ui/localization/current_language.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace velmora {
namespace {

// The root view until the application shell provides its own: the brand on the page colour and
// the language toggle, wired to the stored language choice so the theme, the direction and Qt's
// own strings follow it.
class RootView final : public QWidget {
public:
    RootView()
    {
        const AppConfig config = AppConfig::compiled();
        auto preferences = SettingsPreferences::openDefault();
        auto language = std::make_shared<CurrentLanguage>(
            LocaleController::initialLanguage(*preferences, config.storageKeys.locale()));

        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            preferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences)),
            currentLanguageProvider.overrideWithValue(language),
        });
        provideContainer(this, *m_container);

        AppTheme::apply(AppTheme::light(language->code()));
        m_following = followInterfaceLanguage(*m_container, m_interfaceLanguage);
        m_textScale = followTextScale(*m_container);

        setWindowTitle(QStringLiteral("Velmora Events"));
        setAutoFillBackground(true);
        QPalette page = palette();
        page.setColor(QPalette::Window, QColor::fromRgba(AppColors::page));
        setPalette(page);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(AppGaps::xxl, AppGaps::xl, AppGaps::xxl, AppGaps::xxl);
        auto *top = new QHBoxLayout();
        top->addStretch();
        top->addWidget(new LanguageToggle(this));
        layout->addLayout(top);
        layout->addStretch();
        layout->addWidget(new VelmoraEventsLogo(96.0, std::nullopt, false, this), 0, Qt::AlignCenter);
        layout->addStretch();
    }

    ~RootView() override
    {
        // Views may hold subscriptions to the container: they go before it does.
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }

private:
    std::unique_ptr<ProviderContainer> m_container;
    InterfaceLanguage m_interfaceLanguage;
    ProviderSubscription m_following;
    ProviderSubscription m_textScale;
};

} // namespace
} // namespace velmora

void velmora_app_main(velmora::engine::AppHost *host)
{
    // Where preferences and the application-support folder live: the names of the version resource.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Events"));
    host->runApp(new velmora::RootView());
}

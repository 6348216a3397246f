#include "app/app_entry.h"

#include "core/storage_keys.h"
#include "platform/state/provider_container.h"
#include "platform/state/view_binding.h"
#include "platform/storage/settings_preferences.h"
#include "ui/config/app_config.h"
#include "ui/design_system/app_colors.h"
#include "ui/design_system/app_theme_binding.h"
#include "ui/design_system/velmora_brand_marks.h"
#include "ui/di/kit_providers.h"
#include "ui/l10n/language_controls.h"
#include "ui/l10n/locale_controller.h"
#include "ui/localization/current_language.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace velmora {
namespace {

// What the program keeps for its whole run, outside the widget tree: the root container, and the
// interface language and text scale that follow it. It belongs to the application object, so it
// goes after the engine has deleted the root view and every widget: the container outlives every
// view that reads it, and nothing has to delete views by hand.
class AppRoot final : public QObject {
public:
    AppRoot() : QObject(QCoreApplication::instance())
    {
        const AppConfig config = AppConfig::compiled();
        auto preferences = SettingsPreferences::openDefault();
        auto language = std::make_shared<CurrentLanguage>(
            LocaleController::initialLanguage(*preferences, config.storageKeys.locale()));
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            preferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(std::move(preferences))),
            currentLanguageProvider.overrideWithValue(language),
        });
        // The language of the stored choice, and the text-size setting, in effect before any view.
        m_language.emplace(*m_container);
        m_textScale = followTextScale(*m_container);
    }

    ProviderContainer &container() { return *m_container; }

private:
    // Destroyed in reverse order: the subscriptions before the container.
    std::unique_ptr<ProviderContainer> m_container;
    std::optional<InterfaceLanguageBinding> m_language;
    ProviderSubscription m_textScale;
};

// The root view until the application shell provides its own: the brand on the page colour and
// the language toggle, wired to the stored language choice.
class RootView final : public QWidget {
public:
    explicit RootView(ProviderContainer &container)
    {
        provideContainer(this, container);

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
};

} // namespace
} // namespace velmora

void velmora_app_main(velmora::engine::AppHost *host)
{
    // Where preferences and the application-support folder live: the names of the version resource.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Events"));
    auto *root = new velmora::AppRoot();
    host->runApp(new velmora::RootView(root->container()));
}

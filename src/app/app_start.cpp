#include "app/app_start.h"

#include "app/links/screen_protection.h"
#include "app/velmora_events_app.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_theme_binding.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "shared/state/revision.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace velmora {

AppRoot::AppRoot(std::vector<Override> overrides, QObject *parent) : QObject(parent)
{
    m_container = std::make_unique<ProviderContainer>(std::move(overrides));
    // The stored language, and the text-size setting, in effect before any view is made.
    m_language.emplace(*m_container);
    m_textScale = followTextScale(*m_container);
    m_reread = rereadOnLanguageChange(*m_container);
}

AppRoot::~AppRoot() = default;

QCoro::Task<AppRoot *> startApp(engine::AppHost *host, AppConfig config, StartupPlatform platform)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Events"));

    if (const std::optional<QString> problem = config.problem())
        throw StartupError(problem->toStdString());

    // The system's font list is read on a worker meanwhile (the first font registered needs it).
    AppFonts::prepare();
    co_await applyScreenProtection(host->messenger());

    // The logo decodes on a worker while the composition root and the container are made; the root
    // view (whose router starts at once) comes when it is ready, so the first screen shows it.
    QCoro::Task<void> logo = VelmoraEventsLogo::precache();
    Composition made = co_await bootstrap(config, platform);
    // The interface language's faces register on a worker while the container is made.
    AppFonts::preload(made.language->code());

    auto *root = new AppRoot(std::move(made.overrides), QCoreApplication::instance());
    co_await logo;
    host->runApp(new VelmoraEventsApp(root->container()));
    co_return root;
}

void showStartupFailure(const QString &reason)
{
    std::fprintf(stderr, "Velmora Events could not start: %s\n", qPrintable(reason));
    QMessageBox::critical(nullptr, QStringLiteral("Velmora Events"), reason);
    std::fflush(nullptr);
    // The window and everything made so far go with the process; nothing is left to save.
    std::_Exit(EXIT_FAILURE);
}

QCoro::Task<AppRoot *> launchApp(engine::AppHost *host, AppConfig config, StartupPlatform platform,
                                 StartupFailureHandler onFailure)
{
    QString reason;
    try {
        QCoro::Task<AppRoot *> starting = startApp(host, std::move(config), std::move(platform));
        AppRoot *root = co_await starting;
        co_return root;
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("An unknown error ended start-up.");
    }
    onFailure(reason);
    co_return nullptr;
}

} // namespace velmora

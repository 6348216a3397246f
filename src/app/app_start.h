#pragma once

// The program's start, in this order, each waiting step finished before the next begins:
//  1. the application's names (where the preferences live);
//  2. the configuration's check: a problem ends start-up with its text;
//  3. the request to keep the window out of screen captures (`applyScreenProtection`; no handler
//     is fine, any other error ends start-up);
//  4. (the system back action needs nothing on the desktop);
//  5. the logo's preload starts, not awaited;
//  6. the composition root (`bootstrap`);
//  7. the logo's preload is awaited;
//  8. the application root with the composition's overrides (its container retries nothing that
//     failed), the interface language in effect, and the root view handed to the host.

#include "app/di/composition_root.h"
#include "platform/engine/app_host.h"
#include "platform/state/providers.h"
#include "kit/config/app_config.h"
#include "kit/language/locale_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velmora {

// Start-up cannot go on; the message says why ("API_BASE_URL must use https." …).
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the program keeps for its whole run, outside the widget tree: the provider container with
// the composition's overrides, the interface language and the text scale that follow it, and the
// reading again of the server's data in a newly chosen language (`rereadOnLanguageChange`). It
// belongs to the application object, so it goes after the root view and every other widget: the
// container outlives every view that reads it.
class AppRoot final : public QObject {
    Q_OBJECT
public:
    AppRoot(std::vector<Override> overrides, QObject *parent);
    ~AppRoot() override;

    ProviderContainer &container() { return *m_container; }

private:
    // Destroyed in reverse order: the subscriptions before the container.
    std::unique_ptr<ProviderContainer> m_container;
    std::optional<InterfaceLanguageBinding> m_language;
    ProviderSubscription m_textScale;
    ProviderSubscription m_reread;
};

// Runs start-up and hands the root view (`VelmoraEventsApp`) to `host`. Returns the application
// root (a child of the application object). Throws `StartupError` for a configuration problem or a
// refused screen-protection request, and passes on any error of the composition root; nothing is
// shown then.
QCoro::Task<AppRoot *> startApp(engine::AppHost *host, AppConfig config, StartupPlatform platform);

// Told why start-up failed. The program's (`showStartupFailure`) logs the reason, shows it in a
// message box (a desktop user sees no console) and ends the process with a non-zero exit code.
using StartupFailureHandler = std::function<void(const QString &reason)>;
void showStartupFailure(const QString &reason);

// `startApp`, with any error handed to `onFailure`; gives the application root, or null after a
// failure.
QCoro::Task<AppRoot *> launchApp(engine::AppHost *host, AppConfig config, StartupPlatform platform,
                                 StartupFailureHandler onFailure);

} // namespace velmora

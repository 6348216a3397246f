#pragma once

#include "core/storage_keys.h"
#include "platform/state/providers.h"

#include <QString>

#include <optional>

namespace velmora {

// The settings fixed when the program is built (CMake settings compiled in); there is no
// configuration file, and nothing is read from the command line or the environment.
struct AppConfig {
    // The requests are answered by the in-process demo backend (build setting USE_MOCK_BACKEND).
    bool useMockBackend = false;
    // The https address of the backend API (build setting API_BASE_URL).
    QString apiBaseUrl;
    // The names of the locally stored values ("velmora_events." + name).
    StorageKeys storageKeys;
    // The backend function's region ("eu-central-1"), sent as "forceFunctionRegion".
    QString region;
    // The web site (public booking pages) and its legal pages.
    QString webSiteUrl;
    QString privacyUrl;
    QString termsUrl;
    QString refundPolicyUrl;
    // The web map service's host (location and directions links).
    QString mapHost;
    // The support WhatsApp number in international form ("+…").
    QString supportWhatsApp;
    // The marketplace site (pages of listed venues and halls) and the WhatsApp click-to-chat host.
    QString marketplaceUrl;
    QString whatsAppHost;
    // Where the builds of other platforms are got: the App Store search page of the product and
    // the Play Store page of the program.
    QString appStoreUrl;
    QString playStoreUrl;

    // The configuration of this build.
    static AppConfig compiled();

    // The first problem that stops start-up, or none:
    // "Set API_BASE_URL, or USE_MOCK_BACKEND=true for the demo data." when the base URL does not
    // parse or has no host; "API_BASE_URL must use https." when its scheme is not https.
    std::optional<QString> problem() const;

    friend bool operator==(const AppConfig &, const AppConfig &) = default;
};

// The configuration; the composition root binds the one start-up has checked.
extern const Provider<AppConfig> appConfigProvider;

} // namespace velmora

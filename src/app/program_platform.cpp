/*
 * Fills in the startup platform, choosing the storage and transport at compile time: a demo build
 * never includes the keychain or network headers. The config argument is not read.
 */
#include "app/program_platform.h"

#include "platform/storage/settings_preferences.h"

#if defined(VELMORA_DEMO_BACKEND)
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "kit/media/transport_images.h"
#else
#include "network/network_access_transport.h"
#include "platform/storage/keychain_secure_storage.h"
#endif

namespace velmora {

StartupPlatform programPlatform(const AppConfig &)
{
    StartupPlatform platform;
    // Stored as a function, so the settings are opened when startup calls it, not here.
    platform.openPreferences = []() -> QCoro::Task<std::shared_ptr<Preferences>> {
        co_return SettingsPreferences::openDefault();
    };
    platform.packageInfo = compiledPackageInfo;
#if defined(VELMORA_DEMO_BACKEND)
    platform.secureStorage = std::make_shared<InMemorySecureStorage>();
    // One backend object serves both requests and images, so the two share the same state.
    auto demoBackend = std::make_shared<demo::DemoBackendOnFirstUse>();
    platform.transport = demoBackend;
    platform.images = std::make_shared<TransportImageResolver>(demoBackend, demo::demoMediaHost());
#else
    platform.secureStorage = std::make_shared<KeychainSecureStorage>();
    platform.transport = std::make_shared<NetworkAccessTransport>();
#endif
    return platform;
}

} // namespace velmora

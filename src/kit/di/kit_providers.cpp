/*
 * Defines the shared providers, which differ in how they get their value. Two start unbound, the
 * resolver hands out one shared object, and the rest build or return a plain value. The two that
 * watch the configuration are evaluated anew after it changes.
 */
#include "kit/di/kit_providers.h"

#include "kit/config/app_config.h"

namespace velmora {

const Provider<std::shared_ptr<Preferences>> preferencesProvider{Unbound{"Preferences"}};

const Provider<std::shared_ptr<CurrentLanguage>> currentLanguageProvider{Unbound{"CurrentLanguage"}};

const Provider<std::shared_ptr<ImageSourceResolver>> imageResolverProvider{
    [](Ref) -> std::shared_ptr<ImageSourceResolver> { return CachedImageSourceResolver::shared(); },
    {.name = "imageResolverProvider"}};

const Provider<ImageVariants> imageVariantsProvider{
    [](Ref ref) {
        // Made again when the configuration changes.
        ref.watch(appConfigProvider);
        return ImageVariants{};
    },
    {.name = "imageVariantsProvider"}};

const Provider<std::shared_ptr<const LinkService>> linkServiceProvider{
    [](Ref) -> std::shared_ptr<const LinkService> { return std::make_shared<UrlLauncherLinkService>(); },
    {.name = "linkServiceProvider"}};

const Provider<std::shared_ptr<const MapService>> mapServiceProvider{
    [](Ref ref) -> std::shared_ptr<const MapService> {
        // Watched, not read once, because the service gets its host at construction: a new host
        // needs a new service, and a caller that kept the old pointer keeps the old host.
        return std::make_shared<UrlLauncherMapService>(ref.watch(appConfigProvider).mapHost);
    },
    {.name = "mapServiceProvider"}};

const Provider<bool> desktopAppProvider{[](Ref) { return true; }, {.name = "desktopAppProvider"}};

const Provider<std::shared_ptr<MediaPicker>> mediaPickerProvider{
    [](Ref) -> std::shared_ptr<MediaPicker> { return std::make_shared<ImagePickerMediaPicker>(); },
    {.name = "mediaPickerProvider"}};

} // namespace velmora

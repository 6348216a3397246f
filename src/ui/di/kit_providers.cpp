/*
 * Defines the providers through which the kit gets its clock, preferences, language and image
 * services. The clock, image resolver and image variants come with a factory here, while the
 * preferences and current language are declared unbound.
 */
#include "ui/di/kit_providers.h"

#include "ui/config/app_config.h"

namespace velmora {

const Provider<std::shared_ptr<const Clock>> clockProvider{
    [](Ref) -> std::shared_ptr<const Clock> { return std::make_shared<SystemClock>(); }, {.name = "clockProvider"}};

const Provider<std::shared_ptr<Preferences>> preferencesProvider{Unbound{"Preferences"}};

const Provider<std::shared_ptr<CurrentLanguage>> currentLanguageProvider{Unbound{"CurrentLanguage"}};

// Hands out the shared resolver instead of making a new one.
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

} // namespace velmora

#include "ui/di/kit_providers.h"

namespace velmora {

const Provider<std::shared_ptr<const Clock>> clockProvider{
    [](Ref) -> std::shared_ptr<const Clock> { return std::make_shared<SystemClock>(); }, {.name = "clockProvider"}};

const Provider<std::shared_ptr<Preferences>> preferencesProvider{Unbound{"Preferences"}};

const Provider<std::shared_ptr<CurrentLanguage>> currentLanguageProvider{Unbound{"CurrentLanguage"}};

} // namespace velmora

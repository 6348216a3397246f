#pragma once

#include "platform/state/providers.h"

namespace velmora {

// Keeps the applied theme at the user's text-scale setting (`textScaleProvider`) for as long as the
// subscription lives; applies the current setting at once. The application root holds it. (The
// language of the theme is applied with the interface language: `InterfaceLanguageBinding`.)
[[nodiscard]] ProviderSubscription followTextScale(ProviderContainer &container);

} // namespace velmora

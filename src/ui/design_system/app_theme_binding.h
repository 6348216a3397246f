#pragma once

#include "platform/state/providers.h"

namespace velmora {

// Keeps the applied theme at the user's text-scale setting (`textScaleProvider`) for as long as the
// subscription lives; applies the current setting at once. The root view holds it. (The theme
// follows the interface language by itself: once applied, it re-applies in the language of the
// default locale whenever the application is told the locale changed.)
[[nodiscard]] ProviderSubscription followTextScale(ProviderContainer &container);

} // namespace velmora

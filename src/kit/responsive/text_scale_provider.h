#pragma once

#include "platform/state/providers.h"
#include "kit/responsive/text_scale.h"

namespace velmora {

// The user's text scale setting: the operating system's text size at start, clamped into
// [TextScale::minimum, TextScale::maximum]. The root view observes it and applies the theme at that
// scale (`AppTheme::applyTextScale`); views read the applied scale through
// `WindowSizeContext::largeText`.
inline const StateProvider<double> textScaleProvider{[](Ref) { return TextScale::system(); },
                                                     {.name = "textScaleProvider"}};

} // namespace velmora

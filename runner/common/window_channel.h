#pragma once

// The window channel as both runners read it.

#include "platform/engine/standard_codec.h"

#include <optional>

namespace velmora {

inline constexpr const char *windowChannelName = "velmora/window";

// For "setCaptureProtection" (exactly that name): whether protection is asked for, which is only
// the case for the boolean true; false, no argument, the integer 1 or the text "true" ask for
// none. Absent for any other method.
std::optional<bool> captureProtectionRequest(const engine::MethodCall &call);

} // namespace velmora

/*
 * Reads a window channel call, keeping "another method" (absent) apart from "no protection wanted"
 * (false).
 */
#include "window_channel.h"

namespace velmora {

std::optional<bool> captureProtectionRequest(const engine::MethodCall &call)
{
    if (call.method != "setCaptureProtection")
        return std::nullopt;
    const bool *flag = call.arguments.get<bool>();
    return flag && *flag;
}

} // namespace velmora

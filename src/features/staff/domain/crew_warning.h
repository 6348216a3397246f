#pragma once

// Why a member may not be free for a crew call, as the server computes it: the member has time off
// on the day (`onLeave`), or the call lies outside the member's weekly schedule (`offSchedule`).
// The events' crew views and the member's upcoming shifts read the same values.

#include <QHashFunctions>

namespace velmora {

// In this order, which is also the wire's (0, 1) and the order the badges show them in; an unknown
// one is dropped when read.
enum class CrewWarning { onLeave, offSchedule };

inline size_t qHash(CrewWarning warning, size_t seed = 0) noexcept { return ::qHash(int(warning), seed); }

} // namespace velmora

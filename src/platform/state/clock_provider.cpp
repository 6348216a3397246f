/*
 * Hands out the system clock through a provider typed by the `Clock` interface.
 */
#include "platform/state/clock_provider.h"

namespace velmora {

const Provider<std::shared_ptr<const Clock>> clockProvider{
    [](Ref) -> std::shared_ptr<const Clock> { return std::make_shared<SystemClock>(); }, {.name = "clockProvider"}};

} // namespace velmora

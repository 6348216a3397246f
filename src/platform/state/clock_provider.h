#pragma once

#include "core/clock.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// The source of now and today: the device clock until the composition root binds the
// organization's clock. Use cases and page state read it, so it sits with the state container,
// below every feature's model.
extern const Provider<std::shared_ptr<const Clock>> clockProvider;

} // namespace velmora

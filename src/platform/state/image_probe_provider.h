#pragma once

#include "core/image_probe.h"
#include "platform/state/providers.h"

namespace velmora {

// The picture decoding check models are given (core/image_probe.h). The composition root binds it
// to platform/imaging's `decodesWithin`; until then reading it raises `UnboundProviderError`.
extern const Provider<ImageProbe> imageProbeProvider;

} // namespace velmora

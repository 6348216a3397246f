/*
 * Gives the image probe provider its single definition, with no default.
 */
#include "platform/state/image_probe_provider.h"

namespace velmora {

const Provider<ImageProbe> imageProbeProvider{Unbound{"ImageProbe"}};

} // namespace velmora

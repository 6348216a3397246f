#include "demo_backend/demo_features.h"

namespace velmora::demo {

void registerDemoFeatures(DemoBackend &backend)
{
    registerAuthRoutes(backend);
    registerLookupRoutes(backend);
    registerInventoryRoutes(backend);
}

} // namespace velmora::demo

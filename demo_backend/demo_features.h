#pragma once

// Every feature's endpoints of the demo backend. A feature adds its endpoints in a file of its
// own (demo_backend/<feature>_routes.cpp) with one registration function declared here, and adds
// that function to `registerDemoFeatures` (demo_features.cpp) and the file to CMakeLists.txt.

namespace velmora::demo {

class DemoBackend;

// Accounts: sign-in, token refresh, the signed-in member, sign-out.
void registerAuthRoutes(DemoBackend &backend);
// Reference data: the lookup lists in English and Arabic, and the time zones.
void registerLookupRoutes(DemoBackend &backend);
// Stock: items per venue and their movements.
void registerInventoryRoutes(DemoBackend &backend);
// Venues with their opening hours.
void registerVenueRoutes(DemoBackend &backend);
// Halls and combined spaces.
void registerHallRoutes(DemoBackend &backend);

// Registers every feature, in order.
void registerDemoFeatures(DemoBackend &backend);

} // namespace velmora::demo

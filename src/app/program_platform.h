#pragma once

#include "app/di/composition_root.h"

namespace velmora {

// What the program itself starts with: the preferences kept with QSettings, the compiled-in
// package information, and either the system keychain and the network, or, in a demo build, the
// in-process demo backend with secure storage in memory (the demo backend's sessions live only as
// long as the program, so a refresh token kept beyond it could never be used; the user's keychain
// is left alone).
StartupPlatform programPlatform(const AppConfig &config);

} // namespace velmora

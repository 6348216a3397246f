// Linked only into the test build of velmora_events.exe: lets the stand-in engine take its
// behaviour from the environment before wWinMain runs.

#include "test_engine.h"

namespace {
[[maybe_unused]] const bool configured = [] {
    velmora::test::configureTestEngineFromEnvironment();
    return true;
}();
} // namespace

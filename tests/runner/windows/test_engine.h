#pragma once

// A stand-in for the Qt engine behind the engine's exported functions, for the Win32 tests under
// Wine. Its view is a plain child window; it draws a "frame" when asked to redraw, records what the
// runner does with it, and delivers channel messages at once. The four plugin registration
// functions are stand-ins too, recording their registration.
//
// The program built with it (velmora_events.exe in the test build) reads two variables that the
// real program never reads: VELMORA_TEST_ENGINE ("no-view" or "close-after-frame") and
// VELMORA_TEST_ENGINE_LOG (a file that receives the records, one a line).

#include "platform/engine/engine_c_api.h"
#include "platform/engine/standard_codec.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

struct TestEngineConfig {
    // The engine yields no view.
    bool failView = false;
    // The DPI reported for every monitor; 0 for the system's own.
    UINT monitorDpi = 0;
    // A top-level message the engine claims, with its result.
    UINT claimedMessage = 0;
    LRESULT claimedResult = 0;
    // After the frame that shows the window: ask for capture protection as the application does,
    // then close the window.
    bool closeAfterFrame = false;
};

TestEngineConfig &testEngineConfig();
// What the engine saw, in order.
std::vector<std::string> &testEngineLog();
// Reads the two variables above (used by the program's test build only).
void configureTestEngineFromEnvironment();

// The engine that exists now, if any.
VelmoraEngineRef currentTestEngine();
// Sends a method call from the application's side to the platform side of the current engine;
// absent when there is no engine.
std::optional<engine::MethodAnswer> callPlatform(const std::string &channel, const engine::MethodCall &call);
bool platformChannelOpen(const std::string &channel);

} // namespace velmora::test

#pragma once

namespace velmora {

// Durations of the kit's animations, in milliseconds, and one switch for all of them. With motion
// off (tests, or a user who asks for less motion) every change is shown at once.
struct AppMotion {
    static constexpr int sheetEnter = 250;
    static constexpr int sheetExit = 200;
    static constexpr int dialogEnter = 150;
    static constexpr int dialogExit = 120;
    static constexpr int toggle = 150;
    static constexpr int spinnerTurn = 1333;

    static bool enabled();
    static void setEnabled(bool enabled);
    // `ms`, or 0 with motion off.
    static int duration(int ms) { return enabled() ? ms : 0; }
};

} // namespace velmora

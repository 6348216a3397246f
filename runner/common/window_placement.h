#pragma once

// Where the main window opens: at its preferred size (1440 x 900) when the screen has room, else
// as large as the screen's available area (without task bars and docks), centred in that area.
// Both runners use it, each with its own screen's available area in logical pixels.

#include <algorithm>

namespace velmora {

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement &) const = default;
};

inline constexpr int preferredWindowWidth = 1440;
inline constexpr int preferredWindowHeight = 900;

// `available` is the screen's available area; an empty area (no screen known) gives the preferred
// size at the area's corner.
constexpr WindowPlacement placeMainWindow(const WindowPlacement &available, int preferredWidth = preferredWindowWidth,
                                          int preferredHeight = preferredWindowHeight)
{
    const int width = available.width > 0 ? std::min(preferredWidth, available.width) : preferredWidth;
    const int height = available.height > 0 ? std::min(preferredHeight, available.height) : preferredHeight;
    return WindowPlacement{available.x + std::max(0, (available.width - width) / 2),
                           available.y + std::max(0, (available.height - height) / 2), width, height};
}

} // namespace velmora

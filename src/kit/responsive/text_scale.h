#pragma once

namespace velmora {

// The user's text scale: every font size of the theme is multiplied by it. 1 is the normal size.
// The applied value is what views read (`WindowSizeContext::largeText`); the theme sets it when it
// is applied, so fonts and layouts always agree.
struct TextScale {
    static constexpr double normal = 1.0;
    static constexpr double minimum = 0.8;
    static constexpr double maximum = 2.0;

    // The scale now in effect.
    static double applied();
    // Puts a scale into effect (clamped into [minimum, maximum]; anything not a number is normal).
    // Called by the theme; views follow through the style change that comes with it.
    static void setApplied(double scale);
    static double clamp(double scale);

    // Large text: the scale applied to a font size of 10 gives more than 13.
    static bool isLarge(double scale);

    // The scale the operating system asks for (Windows' "Text size" setting); normal elsewhere.
    static double system();
};

} // namespace velmora

#pragma once

#include <QColor>
#include <QRgb>

namespace velmora {

// The fixed colours of the kit, as 0xAARRGGBB. Views take them from here (or from the brand and the
// tones) and never write a colour of their own.
namespace AppColors {
inline constexpr QRgb ink = 0xFF0E1A1C;        // body and display text, text on accent, shadows
inline constexpr QRgb scrim = 0x660E1A1C;      // behind sheets and dialogs
inline constexpr QRgb mutedInk = 0xFF5C7174;   // secondary text, labels, hints, icons at rest
inline constexpr QRgb faintInk = 0xFF8CA3A6;   // field icons, disabled button text, chevrons
inline constexpr QRgb line = 0xFFE3E9E9;       // outlines, chip borders, switch track off
inline constexpr QRgb divider = 0xFFEAEFEF;
inline constexpr QRgb fill = 0xFFF0F3F3;       // input fill, tracks, disabled buttons
inline constexpr QRgb page = 0xFFF4F6F6;       // behind every page, app bar
inline constexpr QRgb lowSurface = 0xFFF8FAFA;
inline constexpr QRgb surface = 0xFFFFFFFF;    // cards, dialogs, sheets, chips
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb error = 0xFFCF2C2C;
inline constexpr QRgb errorBackground = 0xFFFDF0F0;

// The colour scheme of the theme (light).
inline constexpr QRgb primary = 0xFF1B6B78;
inline constexpr QRgb onPrimary = 0xFFFFFFFF;
inline constexpr QRgb secondary = 0xFFC8A86B;
inline constexpr QRgb onSecondary = 0xFF0E1A1C;
inline constexpr QRgb primaryContainer = 0xFFEBF5F6;
inline constexpr QRgb onPrimaryContainer = 0xFF134E58;
inline constexpr QRgb secondaryContainer = 0xFFF8F2E6;
inline constexpr QRgb onSecondaryContainer = 0xFF826A3F;
inline constexpr QRgb tooltip = 0xEB0E1A1C; // ink at 92 %

// The card fill variants that pages use besides white.
inline constexpr QRgb warningSoft = 0xFFFDF4EB;

// A QColor of an 0xAARRGGBB value, alpha included.
inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// `argb` with its alpha multiplied by `opacity` (0 to 1).
inline QColor withOpacity(QRgb argb, double opacity)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}
} // namespace AppColors

// Corner radii of the kit.
namespace AppRadii {
inline constexpr double checkBox = 5;
inline constexpr double small = 8;     // tooltips, tappable detail rows, legend swatches
inline constexpr double mark = 9;      // the square brand mark
inline constexpr double control = 12;  // fields, buttons, banners, navigation tiles, switch rows
inline constexpr double card = 16;     // cards and grouped rows
inline constexpr double dialog = 20;   // dialogs, icon boxes of message views
inline constexpr double sheet = 28;    // top corners of bottom sheets
inline constexpr double pill = 999;    // chips, badges, tab bars, search field, steppers
} // namespace AppRadii

// Gaps between and around views.
namespace AppGaps {
inline constexpr int xxs = 2;
inline constexpr int xs = 4;
inline constexpr int s = 6;
inline constexpr int m = 8;
inline constexpr int l = 12;
inline constexpr int xl = 16;
inline constexpr int xxl = 24;
inline constexpr int xxxl = 32;
inline constexpr int huge = 48;
} // namespace AppGaps

// Width thresholds of the kit (window classes are in kit/responsive/window_size.h).
namespace AppWidths {
inline constexpr int pageContent = 1280;   // page content at most this wide, centred
inline constexpr int detailTwoColumns = 960;
inline constexpr int dialog = 560;         // sheets shown as dialogs
inline constexpr int messageView = 420;
} // namespace AppWidths

} // namespace velmora

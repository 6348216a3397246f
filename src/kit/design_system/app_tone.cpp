/*
 * Gives each status tone a foreground and a background colour. The held functions return
 * constants, while the `Of` functions take brand and accent from the applied theme and pass the
 * other five tones on to the held pair. Nothing is stored here, so a view has to ask again after a
 * theme change.
 */
#include "kit/design_system/app_tone.h"

#include "kit/design_system/velmora_brand.h"

namespace velmora {

QColor AppTones::heldForeground(AppTone tone)
{
    switch (tone) {
    case AppTone::neutral: return QColor::fromRgba(0xFF5C7174);
    case AppTone::brand: return QColor::fromRgba(0xFF134E58);
    case AppTone::accent: return QColor::fromRgba(0xFF826A3F);
    case AppTone::success: return QColor::fromRgba(0xFF257D36);
    case AppTone::warning: return QColor::fromRgba(0xFFA05E1D);
    case AppTone::error: return QColor::fromRgba(0xFFCF2C2C);
    case AppTone::info: return QColor::fromRgba(0xFF2467DC);
    }
    // Reached only by a value outside the enum, which gets an invalid QColor. Without a `default`,
    // compilers can warn about a tone left out.
    return {};
}

QColor AppTones::heldBackground(AppTone tone)
{
    switch (tone) {
    case AppTone::neutral: return QColor::fromRgba(0xFFF0F3F3);
    case AppTone::brand: return QColor::fromRgba(0xFFEBF5F6);
    case AppTone::accent: return QColor::fromRgba(0xFFF8F2E6);
    case AppTone::success: return QColor::fromRgba(0xFFEAF7EE);
    case AppTone::warning: return QColor::fromRgba(0xFFFDF4EB);
    case AppTone::error: return QColor::fromRgba(0xFFFDF0F0);
    case AppTone::info: return QColor::fromRgba(0xFFEDF3FD);
    }
    return {};
}

// Under the default brand this matches the held colour: its `brandDark` is also 0xFF134E58.
QColor AppTones::foregroundOf(AppTone tone, const QWidget *view)
{
    switch (tone) {
    case AppTone::brand: return VelmoraBrand::of(view).brandDark;
    case AppTone::accent: return VelmoraBrand::of(view).accentDark;
    default: return heldForeground(tone);
    }
}

QColor AppTones::backgroundOf(AppTone tone, const QWidget *view)
{
    switch (tone) {
    case AppTone::brand: return VelmoraBrand::of(view).brandSoft;
    case AppTone::accent: return VelmoraBrand::of(view).accentSoft;
    default: return heldBackground(tone);
    }
}

} // namespace velmora

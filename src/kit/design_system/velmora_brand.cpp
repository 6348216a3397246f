/*
 * Builds the default brand, finds the one in use and blends two brands for theme transitions. The
 * default is made once and serves both as the fallback of `of` and as the source of the assets in
 * every blend. A new colour has to be added in four places: `makeDefaults`, `forEachColor`, `lerp`
 * and the equality operator.
 */
#include "kit/design_system/velmora_brand.h"

#include "kit/design_system/app_theme.h"

#include <cmath>

namespace velmora {
namespace {

// Width over height: a logo 100 pixels high is about 254 wide.
constexpr double logoRatio = 2.54122621564482;

VelmoraBrand makeDefaults()
{
    VelmoraBrand b;
    b.brand = QColor::fromRgba(0xFF1B6B78);
    b.brandDark = QColor::fromRgba(0xFF134E58);
    b.brandLight = QColor::fromRgba(0xFF4FA0AC);
    b.brandMuted = QColor::fromRgba(0xFFB8D9DC);
    b.brandSoft = QColor::fromRgba(0xFFEBF5F6);
    b.brandDeep = QColor::fromRgba(0xFF0B3A41);
    b.accent = QColor::fromRgba(0xFFC8A86B);
    b.accentDark = QColor::fromRgba(0xFF826A3F);
    b.accentLight = QColor::fromRgba(0xFFDFC59A);
    b.accentSoft = QColor::fromRgba(0xFFF8F2E6);
    b.brandStrong = QColor::fromRgba(0xFF025E6E);
    b.logoAsset = QStringLiteral("brand/velmora_events_logo.png");
    b.logoAspectRatio = logoRatio;
    b.iconAsset = QStringLiteral("brand/velmora_events_icon.png");
    // The second logo is the same picture, so it shares the ratio too; change the two together.
    b.secondLogoAsset = b.logoAsset;
    b.secondLogoAspectRatio = logoRatio;
    return b;
}

template <typename F>
void forEachColor(const VelmoraBrand &b, F &&f)
{
    f(b.brand);
    f(b.brandDark);
    f(b.brandLight);
    f(b.brandMuted);
    f(b.brandSoft);
    f(b.brandDeep);
    f(b.accent);
    f(b.accentDark);
    f(b.accentLight);
    f(b.accentSoft);
    f(b.brandStrong);
}

} // namespace

const VelmoraBrand &VelmoraBrand::defaults()
{
    return *defaultsShared();
}

std::shared_ptr<const VelmoraBrand> VelmoraBrand::defaultsShared()
{
    // Initialised once, even with several threads calling, and held until exit, so the reference
    // from `defaults` stays valid.
    static const auto brand = std::make_shared<const VelmoraBrand>(makeDefaults());
    return brand;
}

// The widget is ignored, so null will do. The reference points into the shared brand object: copy
// what must outlast a theme change.
const VelmoraBrand &VelmoraBrand::of(const QWidget *)
{
    const auto &brand = AppTheme::current().brand;
    return brand ? *brand : defaults();
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    // Rounds to the nearest step: 27 to 79 at 0.5 gives 53. The clamp matters when `t` leaves 0 to
    // 1: 200 to 255 at 1.2 would be 266 and becomes 255.
    const auto mix = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    const QRgb p = a.rgba();
    const QRgb q = b.rgba();
    return QColor(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)),
                  mix(qAlpha(p), qAlpha(q)));
}

VelmoraBrand VelmoraBrand::lerp(const VelmoraBrand &other, double t) const
{
    VelmoraBrand r = *this;
    r.brand = lerpColor(brand, other.brand, t);
    r.brandDark = lerpColor(brandDark, other.brandDark, t);
    r.brandLight = lerpColor(brandLight, other.brandLight, t);
    r.brandMuted = lerpColor(brandMuted, other.brandMuted, t);
    r.brandSoft = lerpColor(brandSoft, other.brandSoft, t);
    r.brandDeep = lerpColor(brandDeep, other.brandDeep, t);
    r.accent = lerpColor(accent, other.accent, t);
    r.accentDark = lerpColor(accentDark, other.accentDark, t);
    r.accentLight = lerpColor(accentLight, other.accentLight, t);
    r.accentSoft = lerpColor(accentSoft, other.accentSoft, t);
    r.brandStrong = lerpColor(brandStrong, other.brandStrong, t);
    // The assets of a brand are not interpolated: they stay the fixed brand assets.
    const VelmoraBrand &fixed = defaults();
    r.logoAsset = fixed.logoAsset;
    r.logoAspectRatio = fixed.logoAspectRatio;
    r.iconAsset = fixed.iconAsset;
    r.secondLogoAsset = fixed.secondLogoAsset;
    r.secondLogoAspectRatio = fixed.secondLogoAspectRatio;
    return r;
}

std::shared_ptr<const VelmoraBrand> VelmoraBrand::lerp(const std::shared_ptr<const VelmoraBrand> &from,
                                                       const std::shared_ptr<const VelmoraBrand> &to, double t)
{
    // Without `from` the result is null, even when `to` is set.
    if (!to || !from)
        return from;
    // A new object on every call, even at `t` 0, so anything kept per brand object does not
    // recognise it.
    return std::make_shared<const VelmoraBrand>(from->lerp(*to, t));
}

bool operator==(const VelmoraBrand &a, const VelmoraBrand &b)
{
    return a.brand == b.brand && a.brandDark == b.brandDark && a.brandLight == b.brandLight
        && a.brandMuted == b.brandMuted && a.brandSoft == b.brandSoft && a.brandDeep == b.brandDeep
        && a.accent == b.accent && a.accentDark == b.accentDark && a.accentLight == b.accentLight
        && a.accentSoft == b.accentSoft && a.brandStrong == b.brandStrong;
}

size_t qHash(const VelmoraBrand &brand, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // The order of the visits affects the hash. Equal colours have equal `rgba()`, so equal brands
    // hash alike; the assets are left out because equality ignores them.
    forEachColor(brand, [&](const QColor &c) { seed = combine(seed, c.rgba()); });
    return seed;
}

} // namespace velmora

#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <memory>

class QWidget;

namespace velmora {

// The brand colours and logo assets that the theme carries beside its standard parts. An immutable
// value; themes share one through `std::shared_ptr<const VelmoraBrand>`, and the card shadows are
// kept per brand object (see AppShadows::cardOf).
struct VelmoraBrand {
    QColor brand;
    QColor brandDark;
    QColor brandLight;
    QColor brandMuted;
    QColor brandSoft;
    QColor brandDeep;
    QColor accent;
    QColor accentDark;
    QColor accentLight;
    QColor accentSoft;
    QColor brandStrong;
    QString logoAsset;            // a path under ":/assets/"
    double logoAspectRatio = 0;   // width over height
    QString iconAsset;
    QString secondLogoAsset;
    double secondLogoAspectRatio = 0;

    // The brand of the theme, also used where a theme carries none.
    static const VelmoraBrand &defaults();
    static std::shared_ptr<const VelmoraBrand> defaultsShared();

    // The brand of the theme `widget` is shown under (one theme per program), or the default brand
    // when that theme carries none.
    static const VelmoraBrand &of(const QWidget *widget);

    // A brand whose eleven colours lie `t` of the way from this brand's to `other`'s (0 gives this
    // brand's colours, 1 the other's); the asset and ratio fields keep the brand's fixed values.
    VelmoraBrand lerp(const VelmoraBrand &other, double t) const;
    // The same between two shared brands; without `to`, `from` itself (the same object).
    static std::shared_ptr<const VelmoraBrand> lerp(const std::shared_ptr<const VelmoraBrand> &from,
                                                    const std::shared_ptr<const VelmoraBrand> &to, double t);

    // Equal when the eleven colours are equal; the assets do not count.
    friend bool operator==(const VelmoraBrand &a, const VelmoraBrand &b);
    friend bool operator!=(const VelmoraBrand &a, const VelmoraBrand &b) { return !(a == b); }
};

// Combines exactly what equality compares (the eleven colours), so equal brands hash alike.
size_t qHash(const VelmoraBrand &brand, size_t seed = 0) noexcept;

// The linear interpolation of two colours, channel by channel (alpha included).
QColor lerpColor(const QColor &a, const QColor &b, double t);

} // namespace velmora

/*
 * Keeps one text scale for the whole process. A scale being set and the percentage read from
 * Windows pass through the same clamp.
 */
#include "kit/responsive/text_scale.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {
double appliedScale = TextScale::normal;
} // namespace

double TextScale::applied()
{
    return appliedScale;
}

void TextScale::setApplied(double scale)
{
    appliedScale = clamp(scale);
}

double TextScale::clamp(double scale)
{
    // NaN compares false with both bounds and would pass through `std::clamp` unchanged;
    // infinities become normal too, not a bound.
    if (!std::isfinite(scale))
        return normal;
    return std::clamp(scale, minimum, maximum);
}

bool TextScale::isLarge(double scale)
{
    // The small tolerance absorbs floating-point rounding, so 1.3 itself is not large, while 1.31
    // (13.1) is.
    return 10.0 * scale > 13.0 + 1e-9;
}

double TextScale::system()
{
#ifdef Q_OS_WIN
    // Settings > Accessibility > Text size stores a percentage from 100 to 225.
    const QSettings accessibility(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"),
                                  QSettings::NativeFormat);
    bool ok = false;
    const int percent = accessibility.value(QStringLiteral("TextScaleFactor"), 100).toInt(&ok);
    // 150 gives 1.5; 225 gives 2.25, which is clamped to 2.0.
    if (ok && percent >= 100)
        return clamp(percent / 100.0);
#endif
    return normal;
}

} // namespace velmora

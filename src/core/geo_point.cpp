/*
 * Writes coordinates as plain decimal text.
 */
#include "core/geo_point.h"

#include <QLocale>

#include <cmath>

namespace velmora {

QString shortestDecimal(double value)
{
    // Infinity and not-a-number return early, so they never gain a ".0".
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Whole numbers come out without a point: "31" becomes "31.0".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString GeoPoint::toString() const
{
    return QLatin1Char('(') + shortestDecimal(latitude) + QStringLiteral(", ") + shortestDecimal(longitude)
        + QLatin1Char(')');
}

} // namespace velmora

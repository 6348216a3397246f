#pragma once

#include <QString>

namespace velmora {

// A point on the map: latitude and longitude in degrees. Two points are equal when both numbers
// are equal, so a point holding not-a-number equals no point.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;

    // "(latitude, longitude)", each number in its shortest decimal form ("(31.0, 30.0444)").
    QString toString() const;

    friend bool operator==(const GeoPoint &a, const GeoPoint &b)
    {
        return a.latitude == b.latitude && a.longitude == b.longitude;
    }
};

// `value` in the shortest decimal form that reads back as the same number, always with a decimal
// point and never with an exponent: 31 → "31.0", 30.0444 → "30.0444", -0.5 → "-0.5".
QString shortestDecimal(double value);

} // namespace velmora

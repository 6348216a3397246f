#include "kit/maps/parse_coordinates.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Western digits only: a map link never writes others, and "\d" would also take Arabic-Indic
// digits that do not read as numbers.
#define VELMORA_NUMBER "(-?[0-9]{1,3}(?:\\.[0-9]+)?)"

const QRegularExpression &pattern(int index)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("!3d" VELMORA_NUMBER "!4d" VELMORA_NUMBER)),
        QRegularExpression(QStringLiteral("@" VELMORA_NUMBER "," VELMORA_NUMBER)),
        QRegularExpression(QStringLiteral("[?&](?:q|query|ll|destination|daddr)=" VELMORA_NUMBER ",\\s*" VELMORA_NUMBER)),
        QRegularExpression(QStringLiteral("^" VELMORA_NUMBER "\\s*[, ]\\s*" VELMORA_NUMBER "$")),
    };
    return patterns[index];
}

#undef VELMORA_NUMBER

} // namespace

std::optional<GeoPoint> parseCoordinates(const QString &text)
{
    // A stray "%" that starts no escape stays as it is.
    const QString decoded = QUrl::fromPercentEncoding(text.trimmed().toUtf8());
    for (int i = 0; i < 4; ++i) {
        const QRegularExpressionMatch match = pattern(i).match(decoded);
        if (!match.hasMatch())
            continue;
        const double latitude = match.captured(1).toDouble();
        const double longitude = match.captured(2).toDouble();
        if (latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)
            return GeoPoint{latitude, longitude};
    }
    return std::nullopt;
}

GeoPoint mapCentre(const GeoPoint &point)
{
    const double latitude = std::clamp(point.latitude, -90.0, 90.0);
    double longitude = point.longitude;
    if (longitude < -180 || longitude >= 180)
        longitude = std::fmod(std::fmod(longitude + 180, 360) + 360, 360) - 180;
    return GeoPoint{latitude, longitude};
}

} // namespace velmora

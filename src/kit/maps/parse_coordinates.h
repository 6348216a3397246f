#pragma once

#include "core/geo_point.h"

#include <QString>

#include <optional>

namespace velmora {

// The point in a pasted map link or in typed coordinates; none when the text holds no valid
// point. The text is trimmed and its percent-escapes decoded, then these are tried in order, each
// by its first match, until one gives a latitude in -90..90 and a longitude in -180..180:
//   1. "!3d<lat>!4d<lon>" (the data part of a map place link),
//   2. "@<lat>,<lon>" (the centre of a map link),
//   3. "?" or "&", then q, query, ll, destination or daddr, "=<lat>,<lon>" (white space may
//      follow the comma),
//   4. the whole text: "<lat>,<lon>", "<lat>, <lon>" or "<lat> <lon>".
// A number is an optional "-", one to three digits and optionally "." with more digits.
std::optional<GeoPoint> parseCoordinates(const QString &text);

// The point a map centres on for `point`: the latitude held between -90 and 90, the longitude
// wrapped into -180 (included) to 180 (excluded), so 190 becomes -170 and 180 becomes -180.
GeoPoint mapCentre(const GeoPoint &point);

} // namespace velmora

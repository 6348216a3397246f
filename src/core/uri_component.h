#pragma once

// The one percent-encoder of the program: ids put into API paths, routes and web addresses, and
// query keys and values, are all written by it, so every id is one segment whatever it holds.

#include <QString>
#include <QStringView>

namespace velmora {

// `text` encoded as one URI component: every byte of its UTF-8 form other than the unreserved
// characters A-Z a-z 0-9 "-" "." "_" "~" is written as %XX, so "/" is %2F, "?" is %3F, "=" is %3D,
// "&" is %26, a space is %20 and "+" is %2B.
QString encodeUriComponent(const QString &text);

// An id put into a path as one segment ("/venues/" + pathSegment(id)): `encodeUriComponent(id)`,
// so an id cannot add a segment or a query. "." and ".." stay as they are (dots are unreserved):
// they are dot segments that a server or a proxy may resolve away, so the API client refuses a
// path that holds one (`isDotSegment`).
QString pathSegment(const QString &id);

// Whether `segment` is "." or "..", as written or escaped ("%2E", "%2e%2E"): a segment that
// address normalisation removes together with the one before it.
bool isDotSegment(QStringView segment);

} // namespace velmora

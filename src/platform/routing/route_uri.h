#pragma once

// Locations as the router sees them: a path, a query and a fragment, kept in their encoded form
// exactly as written, with the decoding and encoding rules in one place.
//
// Texts are encoded as URI components: every byte of their UTF-8 form other than the unreserved
// characters A-Z a-z 0-9 "-" "." "_" "~" is written as %XX, so "/" is %2F, "?" is %3F, "=" is %3D,
// "&" is %26, a space is %20 and "+" is %2B. Decoding turns %XX back into bytes and never reads
// "+" as a space: "a+b@x.co" comes back as "a+b@x.co", whether it was encoded or typed as it is.

#include "core/uri_component.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// `encodeUriComponent` (core/uri_component.h) writes a path segment, a query key or value.
// `text` with its %XX escapes decoded (as UTF-8). A "%" that starts no escape stays as it is;
// "+" stays a plus.
QString decodeUriComponent(const QString &text);

// One query entry before encoding.
using QueryItem = QPair<QString, QString>;

// `path` followed by "?" and the items, each key and value encoded as a URI component, joined
// with "&" in the given order; `path` alone when there are no items. The path is taken as it is:
// encode the values put into it with `encodeUriComponent`.
QString buildLocation(const QString &path, const QList<QueryItem> &query);

// A location split into its parts, each in its encoded form: "/bookings/b1?x=1#top" has the path
// "/bookings/b1", the query "x=1" and the fragment "top".
class RouteUri {
public:
    RouteUri() = default;
    // Splits at the first "#" (fragment) and the first "?" before it (query). Never fails.
    static RouteUri parse(const QString &location);

    const QString &path() const { return m_path; }
    const QString &query() const { return m_query; }
    const QString &fragment() const { return m_fragment; }

    // The path's segments, decoded, without the leading "/"; "/" has none. A trailing "/" adds no
    // segment ("/bookings/" is "/bookings"); an inner empty segment ("/a//b") is kept as "".
    // An encoded "/" (%2F) stays inside its segment.
    QStringList pathSegments() const;

    // One value per key, decoded: a key given more than once keeps its last value, a key without
    // "=" has the empty value, an entry with an empty key is skipped.
    QMap<QString, QString> queryParameters() const;
    // The value of `key`, or absent.
    std::optional<QString> queryParameter(const QString &key) const;

    // The same location with its path written the one way the router reads it: each segment
    // decoded once and encoded again as a URI component, without a trailing "/" ("/%76enues/" is
    // "/venues", "/venues/a%2fb" is "/venues/a%2Fb", "/%2576" is "/%2576"). Query and fragment stay
    // as written. Two spellings of one page are one location, so whatever checks a location (the
    // redirect) checks the page the router will show; `canonical()` of a canonical location is the
    // same location.
    RouteUri canonical() const;

    // The same location with another path (encoded form); query and fragment kept.
    RouteUri withPath(const QString &path) const;

    // The location as text: path, then "?" and the query when it is not empty, then "#" and the
    // fragment when it is not empty.
    QString toString() const;

    bool operator==(const RouteUri &other) const = default;

private:
    QString m_path;
    QString m_query;
    QString m_fragment;
};

} // namespace velmora

/*
 * Splits a location into path, query and fragment, and builds locations from their parts. Parsing
 * stores the three parts still encoded; the accessors decode them on each call, after splitting at
 * the separators, so an escaped separator stays part of its value. Changes of path return a copy
 * and leave the original as it was.
 */
#include "platform/routing/route_uri.h"

#include <QByteArray>

namespace velmora {

QString decodeUriComponent(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // An escape needs two hex digits after the "%", so "%4" at the end or "%zz" is copied
        // unchanged.
        if (bytes.at(i) == '%' && i + 2 < bytes.size() && hexValue(bytes.at(i + 1)) >= 0
            && hexValue(bytes.at(i + 2)) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            decoded.append(char(hexValue(bytes.at(i + 1)) * 16 + hexValue(bytes.at(i + 2))));
            i += 2;
        } else {
            decoded.append(bytes.at(i)); // "+" and a "%" that starts no escape stay as they are
        }
    }
    // Converted only once all bytes are collected, because one character may span several escapes:
    // "%C3%A9" is a single "é".
    return QString::fromUtf8(decoded);
}

QString buildLocation(const QString &path, const QList<QueryItem> &query)
{
    if (query.isEmpty())
        return path;
    QStringList entries;
    entries.reserve(query.size());
    // Order and repeated keys are kept here, though queryParameters() reads back just the last
    // value of a repeated key.
    for (const QueryItem &item : query)
        entries.append(encodeUriComponent(item.first) + QLatin1Char('=') + encodeUriComponent(item.second));
    return path + QLatin1Char('?') + entries.join(QLatin1Char('&'));
}

RouteUri RouteUri::parse(const QString &location)
{
    RouteUri uri;
    QString rest = location;
    // The fragment is cut off first, since it may hold a "?" of its own: "/a?x=1#b?c" has the
    // query "x=1" and the fragment "b?c".
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        uri.m_fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        uri.m_query = rest.mid(question + 1);
        rest.truncate(question);
    }
    uri.m_path = rest;
    return uri;
}

QStringList RouteUri::pathSegments() const
{
    QStringView path = m_path;
    if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        return {};
    QStringList segments;
    // Decoding after the split keeps "a%2Fb" as the one segment "a/b".
    for (QStringView segment : path.split(QLatin1Char('/')))
        segments.append(decodeUriComponent(segment.toString()));
    return segments;
}

QMap<QString, QString> RouteUri::queryParameters() const
{
    QMap<QString, QString> parameters;
    if (m_query.isEmpty())
        return parameters;
    for (QStringView entry : QStringView(m_query).split(QLatin1Char('&'))) {
        // The first "=" divides the entry, so "a=b=c" gives "a" the value "b=c".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QStringView key = equals < 0 ? entry : entry.left(equals);
        if (key.isEmpty())
            continue;
        const QString value = equals < 0 ? QString() : decodeUriComponent(entry.mid(equals + 1).toString());
        // A later entry replaces an earlier one: "a=1&a=2" leaves "2".
        parameters.insert(decodeUriComponent(key.toString()), value);
    }
    return parameters;
}

std::optional<QString> RouteUri::queryParameter(const QString &key) const
{
    const QMap<QString, QString> parameters = queryParameters();
    const auto found = parameters.constFind(key);
    // Tells a missing key from an empty one: "b" without "=" is found, with an empty value.
    if (found == parameters.constEnd())
        return std::nullopt;
    return *found;
}

// Brings differently escaped spellings of a path to one form by decoding and encoding each segment
// again. A trailing slash is dropped, so "/bookings/" becomes "/bookings", while "/" stays.
RouteUri RouteUri::canonical() const
{
    QString path = m_path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList segments = pathSegments();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += QLatin1Char('/');
        path += encodeUriComponent(segments.at(i));
    }
    return withPath(path);
}

RouteUri RouteUri::withPath(const QString &path) const
{
    RouteUri uri = *this;
    uri.m_path = path;
    return uri;
}

QString RouteUri::toString() const
{
    QString text = m_path;
    if (!m_query.isEmpty())
        text += QLatin1Char('?') + m_query;
    if (!m_fragment.isEmpty())
        text += QLatin1Char('#') + m_fragment;
    return text;
}

} // namespace velmora

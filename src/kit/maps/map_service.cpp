/*
 * Builds web links to a point on the configured map host and opens them through the launcher given
 * at construction. Searching and directions differ only in path and parameter name, so both share
 * one link builder and one launch routine.
 */
#include "kit/maps/map_service.h"

#include "core/uri_component.h"

#include <exception>

namespace velmora {

UrlLauncherMapService::UrlLauncherMapService(QString mapHost, UrlLauncher launcher)
    : m_host(std::move(mapHost)), m_launcher(std::move(launcher))
{
}

QUrl UrlLauncherMapService::link(const QString &path, const QString &key, const GeoPoint &point) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // The scheme is set apart, so the configured value must be a bare host name.
    url.setHost(m_host);
    url.setPath(path);
    // Form-encoded, so the comma between the numbers travels as %2C.
    const QString value = encodeUriComponent(shortestDecimal(point.latitude) + QLatin1Char(',')
                                             + shortestDecimal(point.longitude));
    // The value is already encoded, and strict mode takes it as it stands. Latitude 30.5 and
    // longitude 31.25 give "api=1&query=30.5%2C31.25" for a search.
    url.setQuery(QStringLiteral("api=1&") + key + QLatin1Char('=') + value, QUrl::StrictMode);
    return url;
}

QUrl UrlLauncherMapService::locationLink(const GeoPoint &point) const
{
    return link(QStringLiteral("/maps/search/"), QStringLiteral("query"), point);
}

QUrl UrlLauncherMapService::directionsLink(const GeoPoint &point) const
{
    return link(QStringLiteral("/maps/dir/"), QStringLiteral("destination"), point);
}

bool UrlLauncherMapService::launch(const QUrl &url) const
{
    try {
        if (m_launcher(url, LaunchMode::externalApplication))
            return true;
    } catch (const std::exception &) {
        // Tried once more below, in the platform's default way.
    }
    // Reached when the first attempt returned false or threw a standard exception. This result is
    // final, and an exception from here goes on to the caller.
    return m_launcher(url, LaunchMode::platformDefault);
}

bool UrlLauncherMapService::openLocation(const GeoPoint &point, const QString &) const
{
    return launch(locationLink(point));
}

bool UrlLauncherMapService::openDirections(const GeoPoint &point) const
{
    return launch(directionsLink(point));
}

} // namespace velmora

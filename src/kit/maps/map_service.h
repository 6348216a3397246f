#pragma once

#include "core/geo_point.h"
#include "platform/launch/url_launch.h"

#include <QString>
#include <QUrl>

namespace velmora {

// Opens a place, or the way to it, in the web map service. Reached through `mapServiceProvider`.
// Each call answers whether the system accepted the link.
class MapService {
public:
    virtual ~MapService() = default;

    // The map's search for the point. `label` (the venue's name) is for the caller's own use and
    // is not sent.
    virtual bool openLocation(const GeoPoint &point, const QString &label = {}) const = 0;
    // Directions to the point.
    virtual bool openDirections(const GeoPoint &point) const = 0;
};

// Google Maps links over https on the configured map host: "/maps/search/?api=1&query=lat%2Clon"
// and "/maps/dir/?api=1&destination=lat%2Clon". A link the system will not open in an external
// program is tried once more in the platform's default way.
class UrlLauncherMapService final : public MapService {
public:
    explicit UrlLauncherMapService(QString mapHost, UrlLauncher launcher = &launchWithSystem);

    bool openLocation(const GeoPoint &point, const QString &label = {}) const override;
    bool openDirections(const GeoPoint &point) const override;

    QUrl locationLink(const GeoPoint &point) const;
    QUrl directionsLink(const GeoPoint &point) const;

private:
    QUrl link(const QString &path, const QString &key, const GeoPoint &point) const;
    bool launch(const QUrl &url) const;

    QString m_host;
    UrlLauncher m_launcher;
};

} // namespace velmora

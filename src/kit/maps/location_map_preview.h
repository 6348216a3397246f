#pragma once

#include "core/geo_point.h"

#include <QWidget>

namespace velmora {

// A place on a small map: 260 high, corners of radius 16 (covered in the palette's base, the
// surface of the card it stands in). This build has no map view: the
// fallback the caller gives takes the map's place at the same height and corners, whatever
// `showMap` says (a build with a map view would centre it on `centre()` at zoom 15, with one
// marker at the point).
class LocationMapPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultHeight = 260;
    static constexpr double radius = 16;

    LocationMapPreview(const GeoPoint &point, bool showMap, QWidget *fallback, int height = defaultHeight,
                       QWidget *parent = nullptr);

    const GeoPoint &point() const { return m_point; }
    void setPoint(const GeoPoint &point) { m_point = point; }
    // Where a map would centre: the latitude held to -90..90, the longitude wrapped into -180..180.
    GeoPoint centre() const;
    // Whether a map is shown (never, in this build).
    bool showsMap() const { return false; }
    bool mapRequested() const { return m_showMap; }
    QWidget *fallback() const { return m_fallback; }
protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    GeoPoint m_point;
    bool m_showMap;
    QWidget *m_fallback;
    QWidget *m_corners;
};

} // namespace velmora

#pragma once

// The photos of the demo business (its venues and halls), drawn rather than stored: the demo has
// no network to fetch photos from and ships no image files. Each scene is painted once per run,
// 1280 × 960, on first use, and kept as JPEG bytes; a thumbnail (480 × 360) is made from it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace velmora::demo {

namespace DemoPhotos {

inline constexpr int width = 1280;
inline constexpr int height = 960;
inline constexpr int thumbnailWidth = 480;

// Every scene the demo data may name ("crystal-wide", "terrace-dusk", …).
QStringList scenes();
bool exists(const QString &scene);

// The scene painted at full size; a null image for an unknown scene. Safe on any thread.
QImage draw(const QString &scene);

// The scene as JPEG bytes, full size or as a thumbnail, painted on first use and then kept for
// the run (any thread; two threads asking at once may both paint it). Empty for an unknown scene.
QByteArray jpeg(const QString &scene, bool thumbnail = false);

} // namespace DemoPhotos

} // namespace velmora::demo

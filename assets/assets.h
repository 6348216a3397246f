#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::assets {

// The bytes of a bundled asset, by its path under ":/assets/" (e.g. "fonts/amiri/Amiri-Bold.ttf").
// Empty when there is no such asset.
QByteArray read(const QString &path);

} // namespace velmora::assets

/*
 * Reads a bundled file whole from Qt's resource system, opening it anew each call.
 */
#include "assets/assets.h"

#include <QFile>

namespace velmora::assets {

QByteArray read(const QString &path)
{
    QFile file(QStringLiteral(":/assets/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace velmora::assets

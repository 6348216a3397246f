/*
 * Passes absolute URLs to the desktop's handler; the launch mode is ignored, so both values behave
 * alike.
 */
#include "platform/launch/url_launch.h"

#include <QDesktopServices>

namespace velmora {

bool isLaunchableUrl(const QUrl &url)
{
    return url.isValid() && !url.isRelative();
}

bool launchWithSystem(const QUrl &url, LaunchMode)
{
    if (!isLaunchableUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace velmora

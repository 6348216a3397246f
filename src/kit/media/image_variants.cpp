/*
 * An image address on the media host is rewritten to ask for the narrowest offered copy that
 * covers the wanted width; an address that does not qualify comes back unchanged. The string
 * overload parses strictly and goes through the QUrl one.
 */
#include "kit/media/image_variants.h"

#include <cmath>

#ifndef VELMORA_MEDIA_HOST
#define VELMORA_MEDIA_HOST ""
#endif

namespace velmora {

QString ImageVariants::compiledMediaHost()
{
    return QStringLiteral(VELMORA_MEDIA_HOST);
}

QUrl ImageVariants::sized(const QUrl &address, double width) const
{
    if (!enabled || !std::isfinite(width) || width <= 0)
        return address;
    // An explicit port, even 443, leaves the address alone.
    if (!address.isValid() || address.scheme() != QLatin1String("https") || mediaHost.isEmpty()
        || address.host().compare(mediaHost, Qt::CaseInsensitive) != 0 || address.port() != -1
        || address.hasQuery() || address.hasFragment())
        return address;
    const QString path = address.path(QUrl::FullyEncoded);
    if (path.isEmpty() || path == QLatin1String("/") || path.startsWith(QLatin1String("/cdn-cgi/")))
        return address;
    // Relies on ascending widths: 500 gives 640, 1280 gives 1280, and 1281 finds none.
    for (const int offered : offeredWidths) {
        if (offered >= width) {
            return QUrl(QStringLiteral("https://") + mediaHost + QStringLiteral("/cdn-cgi/image/width=")
                            + QString::number(offered) + QStringLiteral(",quality=80,format=auto") + path,
                        QUrl::StrictMode);
        }
    }
    return address;
}

QString ImageVariants::sized(const QString &address, double width) const
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return address;
    const QUrl result = sized(url, width);
    // An unchanged address keeps the caller's exact spelling.
    return result == url ? address : result.toString(QUrl::FullyEncoded);
}

} // namespace velmora

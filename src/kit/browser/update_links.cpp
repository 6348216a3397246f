/*
 * Picks the address to open for another build: the store address handed in when it passes the host
 * check, otherwise one derived from the build's configuration. Configured addresses go through one
 * strict parser, so an unusable setting becomes no address rather than a broken link. Nothing is
 * kept between calls.
 */
#include "kit/browser/update_links.h"

namespace velmora::UpdateLinks {

namespace {

std::optional<QUrl> absolute(const QString &text)
{
    // Strict mode makes a malformed address invalid instead of repairing it. The host test below
    // also turns away text such as "mailto:help", which has a scheme but no host.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (text.trimmed().isEmpty() || !url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// A store address from the server is trusted only on the hosts this build names: anything else
// could send the member to a look-alike download.
bool isTrustedStoreAddress(const QUrl &url, const AppConfig &config)
{
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    // Whole hosts are compared, ignoring case: a subdomain of a configured host does not match,
    // and a configured address that fails to parse is passed over.
    for (const QString &configured : {config.webSiteUrl, config.appStoreUrl, config.playStoreUrl}) {
        const std::optional<QUrl> known = absolute(configured);
        if (known && known->host().compare(url.host(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<QUrl> fixedPage(std::optional<StorePlatform> platform, const AppConfig &config)
{
    if (!platform)
        return std::nullopt;
    switch (*platform) {
    case StorePlatform::ios: return absolute(config.appStoreUrl);
    case StorePlatform::android: return absolute(config.playStoreUrl);
    case StorePlatform::macos:
    case StorePlatform::windows: {
        std::optional<QUrl> site = absolute(config.webSiteUrl);
        if (!site)
            return std::nullopt;
        // Final slashes go first, so "/" gives "/download" and "/en//" gives "/en/download".
        QString path = site->path();
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        site->setPath(path + QStringLiteral("/download"));
        site->setQuery(QString());
        site->setFragment(QString());
        return site;
    }
    }
    return std::nullopt;
}

std::optional<QUrl> of(std::optional<StorePlatform> platform, const std::optional<QString> &storeUrl,
                       const AppConfig &config)
{
    if (storeUrl) {
        const QUrl url(storeUrl->trimmed(), QUrl::StrictMode);
        if (url.isValid() && isTrustedStoreAddress(url, config))
            return url;
    }
    return fixedPage(platform, config);
}

} // namespace velmora::UpdateLinks

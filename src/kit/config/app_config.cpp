/*
 * Copies the constants fixed at build time into one value and judges whether its backend address
 * can be used. The copying checks nothing, so problem() has to be asked before the address is
 * relied on.
 */
#include "kit/config/app_config.h"

#include "kit/config/build_settings.h"

#include <QUrl>

namespace velmora {

AppConfig AppConfig::compiled()
{
    AppConfig config;
    config.useMockBackend = build::useMockBackend;
    config.apiBaseUrl = QString::fromUtf8(build::apiBaseUrl);
    config.storageKeys = StorageKeys(QString::fromUtf8(build::storagePrefix));
    config.region = QString::fromUtf8(build::region);
    config.webSiteUrl = QString::fromUtf8(build::webSiteUrl);
    config.privacyUrl = QString::fromUtf8(build::privacyUrl);
    config.termsUrl = QString::fromUtf8(build::termsUrl);
    config.refundPolicyUrl = QString::fromUtf8(build::refundPolicyUrl);
    config.mapHost = QString::fromUtf8(build::mapHost);
    config.supportWhatsApp = QString::fromUtf8(build::supportWhatsApp);
    config.marketplaceUrl = QString::fromUtf8(build::marketplaceUrl);
    config.whatsAppHost = QString::fromUtf8(build::whatsAppHost);
    config.appStoreUrl = QString::fromUtf8(build::appStoreUrl);
    config.playStoreUrl = QString::fromUtf8(build::playStoreUrl);
    return config;
}

std::optional<QString> AppConfig::problem() const
{
    const QUrl url(apiBaseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Set API_BASE_URL, or USE_MOCK_BACKEND=true for the demo data.");
    if (url.scheme() != QStringLiteral("https"))
        return QStringLiteral("API_BASE_URL must use https.");
    return std::nullopt;
}

const Provider<AppConfig> appConfigProvider{[](Ref) { return AppConfig::compiled(); },
                                            {.name = "appConfigProvider"}};

} // namespace velmora

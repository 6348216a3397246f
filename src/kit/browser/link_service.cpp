/*
 * Turns typed phone numbers, e-mail addresses and web addresses into links and hands them to the
 * launcher. `dial`, `email` and `website` only build an address and then go through `open`, which
 * holds the scheme check, so a new kind of link should take the same path.
 */
#include "kit/browser/link_service.h"

#include <exception>

namespace velmora {

UrlLauncherLinkService::UrlLauncherLinkService(UrlLauncher launcher) : m_launcher(std::move(launcher)) {}

bool UrlLauncherLinkService::isAllowed(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("tel")
        || scheme == QLatin1String("mailto");
}

QUrl UrlLauncherLinkService::telAddress(const QString &phone)
{
    // Only what a dialler dials: a leading "+" and the digits (Arabic-Indic ones written as
    // 0-9). Anything else a person typed ("*", "#", ",", ";", "?", "%", letters) could dial a
    // service code or add parameters.
    const QString trimmed = phone.trimmed();
    // A plus sign counts only at the start: "+20 (10) 12-34" becomes "+20101234", and a later "+"
    // is dropped with the other signs.
    QString number = trimmed.startsWith(QLatin1Char('+')) ? QStringLiteral("+") : QString();
    for (const QChar c : trimmed) {
        if (c.isDigit())
            number.append(QChar(u'0' + c.digitValue()));
    }
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number, QUrl::DecodedMode);
    return url;
}

QUrl UrlLauncherLinkService::mailtoAddress(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Decoded mode takes the text as plain characters, so a "?" is stored as part of the path and
    // written encoded instead of starting a query.
    url.setPath(address.trimmed(), QUrl::DecodedMode);
    return url;
}

bool UrlLauncherLinkService::open(const QUrl &address) const
{
    if (!isAllowed(address))
        return false;
    try {
        return m_launcher(address, LaunchMode::externalApplication);
    } catch (const std::exception &) {
        // A launcher that throws is reported like one that refuses, which keeps the promise of a
        // false answer.
        return false;
    }
}

bool UrlLauncherLinkService::dial(const QString &phone) const
{
    return open(telAddress(phone));
}

bool UrlLauncherLinkService::email(const QString &address) const
{
    return open(mailtoAddress(address));
}

bool UrlLauncherLinkService::website(const QString &text) const
{
    QString typed = text.trimmed();
    // A text that already has "://" keeps its own scheme, so an ftp address is built as typed and
    // then refused by `open`.
    if (!typed.contains(QStringLiteral("://")))
        typed.prepend(QStringLiteral("https://"));
    // Strict mode does not repair the text: a space inside the host makes the address invalid, and
    // the launcher is not called.
    const QUrl url(typed, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return open(url);
}

} // namespace velmora

/*
 * Builds the web addresses the program sends people to: legal pages, chat links, booking pages and
 * public venue or hall pages. Legal addresses come whole from the configuration, so they are
 * parsed and checked, and unusable ones are left out. The others are joined as text from a base or
 * host and values encoded beforehand, then parsed once by `address`. The page classes fix their
 * base in the constructor, so their methods can append paths directly.
 */
#include "kit/browser/outward_links.h"

#include "core/uri_component.h"
#include "kit/di/kit_providers.h"

#include <QUrlQuery>

namespace velmora {
namespace {

// Lets the link methods append "book/" or "app/" whether or not the configured site ends in a
// slash; an existing slash is not doubled.
QString withFinalSlash(QString address)
{
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    return address;
}

// The address written out in full, already encoded: nothing in it is read again.
QUrl address(const QString &encoded)
{
    // Strict mode gives an invalid address for badly encoded text rather than correcting it, so
    // callers must encode the values they insert.
    return QUrl(encoded, QUrl::StrictMode);
}

} // namespace

QString legalPagePath(LegalPage page)
{
    switch (page) {
    case LegalPage::terms:
        return QStringLiteral("/terms");
    case LegalPage::privacy:
        return QStringLiteral("/privacy");
    case LegalPage::refundPolicy:
        return QStringLiteral("/refund-policy");
    }
    return {};
}

LegalPages LegalPages::of(const AppConfig &config, bool inApp)
{
    const QList<QPair<LegalPage, QString>> configured{
        {LegalPage::terms, config.termsUrl},
        {LegalPage::privacy, config.privacyUrl},
        {LegalPage::refundPolicy, config.refundPolicyUrl},
    };
    LegalPages pages;
    for (const auto &[page, text] : configured) {
        // A blank setting means the page is not offered: it stays out of the map, and `operator[]`
        // answers with nothing.
        if (text.trimmed().isEmpty())
            continue;
        QUrl url(text.trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Requires a full web address: "/terms" alone is relative and is skipped, as is any scheme
        // other than http and https.
        if (!url.isValid() || url.isRelative() || url.host().isEmpty()
            || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
            continue;
        if (inApp) {
            // Starting from the address's own query keeps its parameters: "?lang=ar" becomes
            // "?lang=ar&app=1".
            QUrlQuery query(url);
            query.addQueryItem(QStringLiteral("app"), QStringLiteral("1"));
            url.setQuery(query);
        }
        pages.m_pages.insert(page, url);
    }
    return pages;
}

std::optional<QUrl> LegalPages::operator[](LegalPage page) const
{
    const auto found = m_pages.constFind(page);
    if (found == m_pages.constEnd())
        return std::nullopt;
    return *found;
}

// Pages get the "app" parameter only when `desktopAppProvider` gives false.
const Provider<LegalPages> legalPagesProvider{
    [](Ref ref) { return LegalPages::of(ref.watch(appConfigProvider), !ref.watch(desktopAppProvider)); },
    {.name = "legalPagesProvider"}};

// Reduces a typed number to international digits without a plus sign. "+20 100" gives "20100",
// "0020 100" gives the same, and "0100 123" with country "EG" gives "20100123".
QString WhatsApp::digits(const QString &number, const std::optional<QString> &countryCode)
{
    static const QMap<QString, QString> dialling{
        {QStringLiteral("EG"), QStringLiteral("20")},  {QStringLiteral("SA"), QStringLiteral("966")},
        {QStringLiteral("AE"), QStringLiteral("971")}, {QStringLiteral("KW"), QStringLiteral("965")},
        {QStringLiteral("QA"), QStringLiteral("974")}, {QStringLiteral("BH"), QStringLiteral("973")},
        {QStringLiteral("OM"), QStringLiteral("968")}, {QStringLiteral("JO"), QStringLiteral("962")},
    };
    const QString trimmed = number.trimmed();
    QString digits;
    for (const QChar c : trimmed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // Has to come before the zero checks: a number with a plus sign is already international, so
    // its digits are kept as they are.
    if (trimmed.startsWith(QLatin1Char('+')))
        return digits;
    // Tested before the single zero, because "00" also starts with "0" and would otherwise be
    // taken for a local number.
    if (digits.startsWith(QStringLiteral("00")))
        return digits.mid(2);
    if (countryCode && digits.startsWith(QLatin1Char('0'))) {
        const auto code = dialling.constFind(countryCode->trimmed().toUpper());
        // A country outside the table adds no code, and the number keeps its leading zero.
        if (code != dialling.constEnd())
            return *code + digits.mid(1);
    }
    return digits;
}

QUrl WhatsApp::chat(const QString &number, const std::optional<QString> &countryCode,
                    const std::optional<QString> &text) const
{
    QString link = QStringLiteral("https://") + m_host + QLatin1Char('/') + digits(number, countryCode);
    // Encoding keeps an "&" or "#" in the message as part of the text instead of ending the
    // parameter; without a text there is no query at all.
    if (text)
        link += QStringLiteral("?text=") + encodeUriComponent(*text);
    return address(link);
}

QUrl WhatsApp::share(const QString &message) const
{
    // The path holds no number here, only the message as a query.
    return address(QStringLiteral("https://") + m_host + QStringLiteral("/?text=") + encodeUriComponent(message));
}

BookingPages::BookingPages(const QString &webSite) : m_base(withFinalSlash(webSite.trimmed())) {}

QUrl BookingPages::link(const QString &code) const
{
    return address(m_base + QStringLiteral("book/") + pathSegment(code));
}

QUrl BookingPages::status(const QString &token) const
{
    return address(m_base + QStringLiteral("book/status/") + pathSegment(token));
}

VelmoraPages::VelmoraPages(const QString &site) : m_base(withFinalSlash(site.trimmed())) {}

QUrl VelmoraPages::venue(const QString &id, bool arabic, const std::optional<QString> &slug) const
{
    return page(QStringLiteral("venues"), id, arabic, slug);
}

QUrl VelmoraPages::hall(const QString &id, bool arabic, const std::optional<QString> &slug) const
{
    return page(QStringLiteral("halls"), id, arabic, slug);
}

QUrl VelmoraPages::page(const QString &kind, const QString &id, bool arabic, const std::optional<QString> &slug) const
{
    // The slug decides the form of the address. Kind "venues" with slug "grand" in Arabic gives
    // "ar/venues/grand" after the base; with a missing or empty slug, id "12" gives
    // "app/#/venues/12", where `arabic` has no effect.
    if (slug && !slug->isEmpty())
        return address(m_base + (arabic ? QStringLiteral("ar/") : QString()) + kind + QLatin1Char('/') + pathSegment(*slug));
    return address(m_base + QStringLiteral("app/#/") + kind + QLatin1Char('/') + pathSegment(id));
}

} // namespace velmora

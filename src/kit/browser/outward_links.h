#pragma once

// The addresses outside the program that it sends people to: the legal pages of the web site,
// WhatsApp chats and shares, the public booking pages of the web site, and the marketplace pages
// of venues and halls. This is the one place they are built; pages only call these builders and
// open the result with the link service (`linkServiceProvider`).
//
// Every value put into a path or a fragment is percent-encoded as one URI component, so a code, a
// token, a slug or an id can never add a path segment, a query or a fragment of its own. The bases
// and hosts are settings of the build (`AppConfig`).

#include "platform/state/providers.h"
#include "kit/config/app_config.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

// The legal pages, in this order, each with its path on the web site.
enum class LegalPage { terms, privacy, refundPolicy };
QString legalPagePath(LegalPage page); // "/terms", "/privacy", "/refund-policy"

// The configured address of each legal page. A page whose address is empty, does not parse, or is
// not an absolute http(s) address is missing.
class LegalPages {
public:
    // With `inApp`, every address gets the query entry "app" = "1" beside its own entries; the
    // desktop program passes false and uses the addresses exactly as configured.
    static LegalPages of(const AppConfig &config, bool inApp);

    std::optional<QUrl> operator[](LegalPage page) const;
    bool isEmpty() const { return m_pages.isEmpty(); }

private:
    QMap<LegalPage, QUrl> m_pages;
};

// The legal pages of the configuration; in-app addresses only when the program does not run as the
// desktop application (`desktopAppProvider`).
extern const Provider<LegalPages> legalPagesProvider;

// WhatsApp click-to-chat and share links on the configured host, over https.
class WhatsApp {
public:
    explicit WhatsApp(QString host) : m_host(std::move(host)) {}
    static WhatsApp of(const AppConfig &config) { return WhatsApp(config.whatsAppHost); }

    // https://<host>/<digits of number> with the query "text" only when `text` is given.
    QUrl chat(const QString &number, const std::optional<QString> &countryCode = std::nullopt,
              const std::optional<QString> &text = std::nullopt) const;
    // https://<host>/?text=<message>: no number, the user picks the recipient.
    QUrl share(const QString &message) const;

    // The international digits of a phone number: the trimmed number's digits alone when it is
    // written with a leading "+"; without a leading "00"; with the country's dialling code in place
    // of a leading "0" for the countries of the table (EG, SA, AE, KW, QA, BH, OM, JO; any case);
    // otherwise the digits unchanged. A number without digits gives the empty text.
    static QString digits(const QString &number, const std::optional<QString> &countryCode = std::nullopt);

private:
    QString m_host;
};

// The public booking pages of the web site.
class BookingPages {
public:
    // `webSite` is the site's address; a missing final "/" is added.
    explicit BookingPages(const QString &webSite);
    static BookingPages of(const AppConfig &config) { return BookingPages(config.webSiteUrl); }

    // <site>/book/<code>: the page of a booking link.
    QUrl link(const QString &code) const;
    // <site>/book/status/<token>: the status page of a booking request.
    QUrl status(const QString &token) const;

private:
    QString m_base;
};

// The marketplace site's pages of a venue or a hall.
class VelmoraPages {
public:
    // `site` is the marketplace's address; a missing final "/" is added.
    explicit VelmoraPages(const QString &site);
    static VelmoraPages of(const AppConfig &config) { return VelmoraPages(config.marketplaceUrl); }

    // With a slug: <site>[ar/]venues/<slug> (the Arabic page when `arabic`); without one (absent or
    // empty): <site>app/#/venues/<id>, whatever the language.
    QUrl venue(const QString &id, bool arabic, const std::optional<QString> &slug) const;
    QUrl hall(const QString &id, bool arabic, const std::optional<QString> &slug) const;

private:
    QUrl page(const QString &kind, const QString &id, bool arabic, const std::optional<QString> &slug) const;
    QString m_base;
};

} // namespace velmora

#pragma once

#include "platform/launch/url_launch.h"

#include <QString>
#include <QUrl>

namespace velmora {

// The one way views open links: web pages, telephone numbers and e-mail addresses go to the
// system's browser, dialler or mail program; every other kind of link is refused. Each call
// answers whether the system accepted the link; a refusal is a false answer, never an error.
// Reached through `linkServiceProvider`.
class LinkService {
public:
    virtual ~LinkService() = default;

    // Opens an address whose scheme is http, https, tel or mailto (in any case).
    virtual bool open(const QUrl &address) const = 0;
    // Calls a phone number: the tel: address keeps a leading "+" and the digits, nothing else.
    virtual bool dial(const QString &phone) const = 0;
    // Writes to an e-mail address (trimmed) with a mailto: address.
    virtual bool email(const QString &address) const = 0;
    // Opens a web address as a user typed it; without "://" it is taken as https.
    virtual bool website(const QString &text) const = 0;
};

class UrlLauncherLinkService final : public LinkService {
public:
    // `launcher` replaces the system's handler (tests).
    explicit UrlLauncherLinkService(UrlLauncher launcher = &launchWithSystem);

    bool open(const QUrl &address) const override;
    bool dial(const QString &phone) const override;
    bool email(const QString &address) const override;
    bool website(const QString &text) const override;

    // Whether `open` lets an address through: its scheme, in lower case, is http, https, tel or
    // mailto.
    static bool isAllowed(const QUrl &address);
    // The tel: address of a phone number: a leading "+" and its digits only.
    static QUrl telAddress(const QString &phone);
    // The mailto: address of an e-mail address, written as data: a "?" or "&" in the text cannot
    // add headers or recipients.
    static QUrl mailtoAddress(const QString &address);

private:
    UrlLauncher m_launcher;
};

} // namespace velmora

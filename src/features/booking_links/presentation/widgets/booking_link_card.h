#pragma once

// A booking link on screen: its card on the links page, the link-ready view shown once a link is
// made, and the two ways of sharing a link (copying its public address, sending it on WhatsApp).
//
//     fireAndForget(showLinkReady(this, link), "the link-ready view");
//
// The public address of a link is the web site's "/book/" page of its code; the card and the view
// show it, both sharing actions send it.

#include "features/accounts/domain/auth_session.h"
#include "features/booking_links/domain/booking_link.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_surfaces.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

class QLabel;

namespace velmora {

class AppButton;
class AppFact;
class AppLocalizations;
class AppText;
class BookingLinkStatusBadge;

// The public address of a link as text.
QString bookingLinkAddress(const AppConfig &config, const BookingLink &link);

// What "Send on WhatsApp" opens: the message, and the chat address carrying it.
struct LinkWhatsApp {
    QString message;
    QUrl address;
};

// Without a contact the share form (no number) with "Book with …"; with one the chat with the
// contact's phone (under the organization's country code) and "Hello <first name>, …". The
// organization's name is empty without a session or organization.
LinkWhatsApp linkWhatsApp(const AppLocalizations &texts, const AppConfig &config,
                          const std::optional<AuthSession> &session, const BookingLink &link);

// Puts the link's public address on the clipboard; says "Link copied" while `context` is shown.
void copyLink(QWidget *context, const BookingLink &link);
// Opens the WhatsApp message of the link (`linkWhatsApp`) with the link service, in the language of
// `context`. A chat that cannot be opened says nothing.
void sendLinkOnWhatsApp(QWidget *context, const BookingLink &link);

// One link: the avatar in its status tone, the title and status badge, the scope, the facts
// (contact phone, requests, "Open until"), the public address (selectable) and the buttons its
// status allows. The writes (turn on or off, delete) go through `bookingLinkActionsProvider`;
// while one runs on any card, those buttons are disabled on every card.
class BookingLinkCard final : public AppCard {
    Q_OBJECT
public:
    explicit BookingLinkCard(BookingLink link, QWidget *parent = nullptr);

    const BookingLink &link() const { return m_link; }
    AppText *titleText() const { return m_title; }
    BookingLinkStatusBadge *statusBadge() const { return m_badge; }
    AppText *scopeText() const { return m_scope; }
    // Null without a contact.
    AppFact *phoneFact() const { return m_phone; }
    AppFact *requestsFact() const { return m_requests; }
    // Null unless the link is open and has an expiry.
    AppFact *expiryFact() const { return m_expiry; }
    QLabel *addressLabel() const { return m_address; }
    // Each null when the link's status does not offer it.
    AppButton *copyButton() const { return m_copy; }
    AppButton *whatsAppButton() const { return m_whatsApp; }
    AppButton *openButton() const { return m_open; }
    AppButton *requestButton() const { return m_request; }
    AppButton *toggleButton() const { return m_toggle; }
    AppButton *deleteButton() const { return m_delete; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void toggle();
    void askToDelete();

    BookingLink m_link;
    bool m_attached = false;
    AppText *m_title;
    BookingLinkStatusBadge *m_badge;
    AppText *m_scope;
    AppFact *m_phone = nullptr;
    AppFact *m_requests;
    AppFact *m_expiry = nullptr;
    QLabel *m_address;
    AppButton *m_copy = nullptr;
    AppButton *m_whatsApp = nullptr;
    AppButton *m_open = nullptr;
    AppButton *m_request = nullptr;
    AppButton *m_toggle = nullptr;
    AppButton *m_delete;
};

// The link-ready view: "Your link is ready", what to do with it, its public address, and "Send on
// WhatsApp", "Copy link" and "Done". Sharing leaves it open; "Done" closes it.
class LinkReady final : public QWidget {
    Q_OBJECT
public:
    explicit LinkReady(BookingLink link, QWidget *parent = nullptr);

    const BookingLink &link() const { return m_link; }
    AppText *titleText() const { return m_title; }
    AppText *messageText() const { return m_message; }
    QLabel *addressLabel() const { return m_address; }
    AppButton *whatsAppButton() const { return m_whatsApp; }
    AppButton *copyButton() const { return m_copy; }
    AppButton *doneButton() const { return m_done; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();

    BookingLink m_link;
    AppText *m_title;
    AppText *m_message;
    QLabel *m_address;
    AppButton *m_whatsApp;
    AppButton *m_copy;
    AppButton *m_done;
};

// Shows the link-ready view over the page of `context` (a bottom sheet in a compact window, else a
// dialog); completes when it is closed.
QCoro::Task<void> showLinkReady(QWidget *context, BookingLink link);

} // namespace velmora

#pragma once

// "/requests/<id>": one booking request: its status, what stands in the way on the calendar, what
// was asked for and chosen, the message, who asked and how to reach them (call, e-mail, WhatsApp in
// their language), the contractor it will be or was booked for, and the answers the server allows.

#include "features/booking_requests/domain/market_request.h"
#include "features/accounts/domain/auth_session.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"

#include <QPointer>

#include <optional>

namespace velmora {

class AsyncView;

// The answers to a request, in order: "Decline" and "Accept" when the server allows them (never for
// a status this client does not know), "Open booking" once it has a booking.
class RequestActionBar final : public QWidget {
    Q_OBJECT
public:
    explicit RequestActionBar(QWidget *parent = nullptr);

    void setRequest(const std::optional<MarketRequest> &request);
    AppButton *declineButton() const { return m_decline; }
    AppButton *acceptButton() const { return m_accept; }
    AppButton *openBookingButton() const { return m_openBooking; }
    // The buttons shown now, in order.
    QList<AppButton *> shown() const;

Q_SIGNALS:
    void declineAsked();
    void acceptAsked();
    void openBookingAsked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    AppButton *m_decline;
    AppButton *m_accept;
    AppButton *m_openBooking;
};

class RequestDetailsPage final : public AppPage {
    Q_OBJECT
public:
    explicit RequestDetailsPage(QString requestId, QWidget *parent = nullptr);

    const QString &requestId() const { return m_requestId; }
    AsyncView *asyncView() const { return m_async; }
    // The request shown; none while the first read runs or after it failed.
    const std::optional<MarketRequest> &request() const { return m_request; }
    RequestActionBar *actionBar() const { return m_actions; }

    // The cards of the request shown; null when it has none of that kind.
    AppCard *statusCard() const { return m_statusCard; }
    AppText *statusSentence() const { return m_statusSentence; }
    AppCard *conflictsCard() const { return m_conflictsCard; }
    AppCard *eventCard() const { return m_eventCard; }
    AppCard *choiceCard() const { return m_choiceCard; }
    AppCard *messageCard() const { return m_messageCard; }
    AppCard *contactCard() const { return m_contactCard; }
    AppCard *contractorCard() const { return m_contractorCard; }
    AppDetailRow *phoneRow() const { return m_phone; }
    AppDetailRow *emailRow() const { return m_email; }
    AppButton *whatsAppButton() const { return m_whatsApp; }
    AppButton *openContractorButton() const { return m_openContractor; }

    // The member's moves, as the buttons and rows make them.
    void accept();
    void decline();
    void dial();
    void email();
    void messageOnWhatsApp();
    // The WhatsApp chat address the button opens: the contact's number completed with the
    // organization's country code, and the message in the request's language.
    QUrl whatsAppAddress() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showRequest(const MarketRequest &request);
    QWidget *statusCardFor(const MarketRequest &request);
    QWidget *conflictsCardFor(const MarketRequest &request);
    QWidget *eventCardFor(const MarketRequest &request);
    QWidget *choiceCardFor(const MarketRequest &request);
    QWidget *messageCardFor(const MarketRequest &request);
    QWidget *contactCardFor(const MarketRequest &request);
    QWidget *contractorCardFor(const MarketRequest &request);
    void retranslate();

    QString m_requestId;
    std::optional<MarketRequest> m_request;
    std::optional<AuthSession> m_session;
    QWidget *m_body;
    AsyncView *m_async;
    RequestActionBar *m_actions;
    QPointer<AppCard> m_statusCard;
    QPointer<AppText> m_statusSentence;
    QPointer<AppCard> m_conflictsCard;
    QPointer<AppCard> m_eventCard;
    QPointer<AppCard> m_choiceCard;
    QPointer<AppCard> m_messageCard;
    QPointer<AppCard> m_contactCard;
    QPointer<AppCard> m_contractorCard;
    QPointer<AppDetailRow> m_phone;
    QPointer<AppDetailRow> m_email;
    QPointer<AppButton> m_whatsApp;
    QPointer<AppButton> m_openContractor;
};

} // namespace velmora

#pragma once

// "/book/status/<token>": where a request sent through a booking link stands, for whoever sent it,
// without signing in: the status with what it means, what was asked for with the estimate and a
// "Refresh", and a button to call the venue. An unknown token says so; any other failure offers
// "Try again"; every load and reload shows the spinner while the top bar keeps the business's name.

#include "features/public_booking/domain/public_booking.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velmora {

class AppButton;
class AppText;
class PublicFrame;
class PublicMessage;

// The body for a loaded request: the status card, the details card and the call button.
class RequestStatusView final : public QWidget {
    Q_OBJECT
public:
    RequestStatusView(SentRequest request, QString token, QWidget *parent = nullptr);

    const SentRequest &request() const { return m_request; }
    QWidget *statusCard() const { return m_statusCard; }
    AppText *statusText() const { return m_status; }
    // The sentence under the status; null when the status has none.
    AppText *explanation() const { return m_explanation; }
    // "Reason: …"; null without a decline reason.
    AppText *reasonText() const { return m_reason; }
    AppButton *refreshButton() const { return m_refresh; }
    // "Call <venue>"; null without a venue phone.
    AppButton *callButton() const { return m_call; }
    // The rows of the details card as shown: label and value.
    QList<std::pair<QString, QString>> detailRows() const;

private:
    SentRequest m_request;
    QString m_token;
    QWidget *m_statusCard = nullptr;
    AppText *m_status = nullptr;
    AppText *m_explanation = nullptr;
    AppText *m_reason = nullptr;
    AppButton *m_refresh = nullptr;
    AppButton *m_call = nullptr;
    QWidget *m_details = nullptr;
};

class RequestStatusPage final : public QWidget {
    Q_OBJECT
public:
    explicit RequestStatusPage(QString token, QWidget *parent = nullptr);

    const QString &token() const { return m_token; }
    PublicFrame *frame() const { return m_frame; }
    // The loaded request's view; null while loading or after a failure.
    RequestStatusView *statusView() const;
    PublicMessage *message() const;
    bool isLoading() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_token;
    PublicFrame *m_frame;
};

// The explanation under a status for its sender; empty when the status has none.
QString clientStatusExplanation(const QWidget *context, const SentRequest &request);

} // namespace velmora

#pragma once

// One contract: its status card, the couple, its terms and the action bar, which offers exactly
// what the server allows (`Contract::can`): record the signature, mark as sent, edit the terms,
// share the PDF, open the booking (with the bookings permission) and void.

#include "features/contracts/domain/contract.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_text.h"

#include <QPointer>

#include <optional>

namespace velmora {

class AppButton;
class AppText;
class AsyncView;

class ContractDetailsPage final : public AppPage {
    Q_OBJECT
public:
    explicit ContractDetailsPage(QString contractId, QWidget *parent = nullptr);

    const QString &contractId() const { return m_contractId; }
    AsyncView *asyncView() const { return m_async; }
    // The contract shown; none while the first read runs or after it failed.
    const std::optional<Contract> &contract() const { return m_contract; }
    AppButton *signButton() const { return m_sign; }
    AppButton *sendButton() const { return m_send; }
    AppButton *editButton() const { return m_edit; }
    AppButton *shareButton() const { return m_share; }
    AppButton *openBookingButton() const { return m_openBooking; }
    AppButton *voidButton() const { return m_void; }
    // The buttons of the action bar now shown, in order.
    QList<AppButton *> shownActions() const;
    AppText *termsText() const { return m_terms; }
    AppText *statusLineText() const { return m_statusLine; }
    QWidget *statusCard() const { return m_statusCard; }

    // The actions; also what the buttons run.
    void recordSignature();
    void markAsSent();
    void editTerms();
    void sharePdf();
    void voidContract();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showContract(const Contract &contract);
    void showActions();
    void retranslate();

    QString m_contractId;
    std::optional<Contract> m_contract;
    bool m_canOpenBooking = false;
    QString m_organizationName;
    QWidget *m_body;
    AsyncView *m_async;
    AppButton *m_sign;
    AppButton *m_send;
    AppButton *m_edit;
    AppButton *m_share;
    AppButton *m_openBooking;
    AppButton *m_void;
    QPointer<AppText> m_terms;
    QPointer<AppText> m_statusLine;
    QPointer<QWidget> m_statusCard;
};

} // namespace velmora

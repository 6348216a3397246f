#pragma once

// One issued invoice of a booking: its status and issue date, the parties and the event, the
// priced lines and totals with what was paid when it was issued; "Share PDF" always and "Void
// invoice" while the server allows it (through the reason sheet). The back link leads to the
// booking of the path, labelled with the booking's reference.

#include "features/invoices/domain/invoice.h"
#include "kit/design_system/app_page.h"

#include <QPointer>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppAmountRow;
class AppButton;
class AppText;
class AsyncView;
class InvoiceStatusBadge;
class QuoteBreakdown;

class InvoicePage final : public AppPage {
    Q_OBJECT
public:
    InvoicePage(QString bookingId, QString invoiceId, QWidget *parent = nullptr);

    const std::optional<Invoice> &invoice() const { return m_invoice; }
    AsyncView *view() const { return m_view; }
    AppButton *shareButton() const { return m_share; }
    AppButton *voidButton() const { return m_void; }
    InvoiceStatusBadge *statusBadge() const { return m_badge; }
    AppText *issuedText() const { return m_issued; }
    AppText *voidReasonText() const { return m_voidReason; }
    AppText *snapshotNote() const { return m_note; }
    // The labels of the parties card's rows, top to bottom.
    QStringList partyLabels() const;
    QWidget *itemsCard() const { return m_itemsCard; }
    // The lines and totals; null until the invoice is shown.
    QuoteBreakdown *breakdown() const { return m_breakdown; }
    AppAmountRow *paidRow() const { return m_paid; }
    AppAmountRow *balanceRow() const { return m_balance; }

    // Opens the reason sheet and voids with the reason given; the snack bar tells of a success.
    void askToVoid();
    void share();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showInvoice(const Invoice &invoice);
    void fillStatus();
    void fillParties();
    void fillItems();
    void retranslate();

    QString m_bookingId;
    QString m_invoiceId;
    std::optional<Invoice> m_invoice;
    AsyncView *m_view;
    AppButton *m_share;
    AppButton *m_void;
    QWidget *m_statusCard;
    QVBoxLayout *m_statusColumn;
    InvoiceStatusBadge *m_badge = nullptr;
    AppText *m_issued;
    AppText *m_voidReason;
    AppText *m_note;
    QWidget *m_partiesCard;
    QVBoxLayout *m_partiesColumn;
    QList<AppText *> m_partyLabels;
    QWidget *m_itemsCard;
    AppText *m_itemsTitle;
    QVBoxLayout *m_linesColumn;
    QuoteBreakdown *m_breakdown = nullptr;
    AppAmountRow *m_paid;
    AppAmountRow *m_balance;
};

} // namespace velmora

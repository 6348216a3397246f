#pragma once

// One pay slip in full: its details and status, the breakdown of its lines, its payments and its
// note, with the actions the server grants on it (approve, record a payment, edit the note, void
// the last payment, cancel) and "Share PDF" always. The same page serves the payroll (`mine` off:
// any member's slip, back to "/payroll") and the member's own "My work" (`mine` on: one of their own
// slips, back to "/my-work"). It holds nothing of its own: after a write the slip reloads from the
// server and the page follows it.

#include "features/payroll/domain/payslip.h"
#include "kit/design_system/app_page.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppCard;
class AppText;
class AsyncView;
class PayslipStatusBadge;
class ReceiptPhotosButton;

class PayslipPage final : public AppPage {
    Q_OBJECT
public:
    PayslipPage(QString payslipId, bool mine, QWidget *parent = nullptr);

    // One payment as its row shows it.
    struct PaymentRow {
        QString paymentId;
        AppText *title = nullptr;
        AppText *amount = nullptr;
        ReceiptPhotosButton *receipts = nullptr;
        // Every text of the row, top to bottom.
        QStringList texts;
    };

    bool isMine() const { return m_mine; }
    const std::optional<Payslip> &payslip() const { return m_payslip; }
    AsyncView *view() const { return m_view; }

    AppButton *approveButton() const { return m_approve; }
    AppButton *recordPaymentButton() const { return m_record; }
    AppButton *shareButton() const { return m_share; }
    AppButton *editNoteButton() const { return m_editNote; }
    AppButton *voidButton() const { return m_void; }
    AppButton *cancelButton() const { return m_cancel; }
    // The labels of the action buttons shown now, in their order.
    QStringList shownActions() const;

    AppCard *detailsCard() const { return m_details.card; }
    AppCard *breakdownCard() const { return m_breakdown.card; }
    AppCard *paymentsCard() const { return m_payments.card; }
    AppCard *noteCard() const { return m_note.card; }
    // Null until a slip is shown.
    PayslipStatusBadge *statusBadge() const { return m_badge; }
    // Newest first.
    const QList<PaymentRow> &paymentRows() const { return m_paymentRows; }

    // The actions, as their buttons run them.
    void approve();
    void recordPayment();
    void share();
    void editNote();
    void voidLastPayment();
    void cancelPayslip();

protected:
    void changeEvent(QEvent *event) override;

private:
    // A card with its section title and a body made afresh on every show.
    struct Section {
        AppCard *card = nullptr;
        AppText *title = nullptr;
        QVBoxLayout *column = nullptr;
        QWidget *body = nullptr;
    };

    static Section section();
    // A new empty body for `section`, replacing the one it had; its column is returned.
    QVBoxLayout *freshBody(Section &section);
    void showPayslip(const Payslip &payslip);
    void fillFrame();
    void fillDetails();
    void fillBreakdown();
    void fillPayments();
    void fillNote();
    void retranslate();

    QString m_id;
    bool m_mine;
    std::optional<Payslip> m_payslip;
    AsyncView *m_view;
    AppButton *m_approve;
    AppButton *m_record;
    AppButton *m_share;
    AppButton *m_editNote;
    AppButton *m_void;
    AppButton *m_cancel;
    Section m_details;
    Section m_breakdown;
    Section m_payments;
    Section m_note;
    PayslipStatusBadge *m_badge = nullptr;
    QList<PaymentRow> m_paymentRows;
};

} // namespace velmora

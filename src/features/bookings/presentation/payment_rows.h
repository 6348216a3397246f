#pragma once

// The rows of a booking's payments and the badge of its payment status.
//
// A payment row: the motif (currency exchange for a refund, a receipt for the rest), the type and method,
// under them the day, reference and recorder, and at the end the amount (negative for a refund)
// with a share button when the payment has a receipt number. The row only says that the button
// was pressed (`shareRequested`): sharing loads the receipt and belongs to the page.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_badge.h"

#include <QWidget>

#include <optional>

namespace velmora {

class AppIconButton;
class AppText;

// A booking's payment status: the label and tone of `BookingMoneyLabels` with the payments motif.
class PaymentStatusBadge final : public AppBadge {
    Q_OBJECT
public:
    explicit PaymentStatusBadge(PaymentStatus status, std::optional<QString> unknownName = std::nullopt,
                                QWidget *parent = nullptr);

    PaymentStatus status() const { return m_status; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PaymentStatus m_status;
    std::optional<QString> m_unknownName;
};

class PaymentRow final : public QWidget {
    Q_OBJECT
public:
    explicit PaymentRow(Payment payment, QWidget *parent = nullptr);

    const Payment &payment() const { return m_payment; }
    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    AppText *amountText() const { return m_amount; }
    // Null when the payment has no receipt number.
    AppIconButton *shareButton() const { return m_share; }
    // While the receipt is being prepared the share button turns busy and says so.
    void setSharing(bool sharing);
    bool isSharing() const { return m_sharing; }

Q_SIGNALS:
    void shareRequested(const Payment &payment);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Payment m_payment;
    AppText *m_title;
    AppText *m_details;
    AppText *m_amount;
    AppIconButton *m_share = nullptr;
    bool m_sharing = false;
};

} // namespace velmora

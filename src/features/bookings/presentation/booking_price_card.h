#pragma once

// The money side of a booking's page: the quote's breakdown (its deposit line only while the
// booking is neither cancelled nor expired), the discount's reason, what was paid, the balance
// (not for a closed booking), what was refunded and what is still owed back, and a row per
// payment in the server's order: the newest `paymentCap` of them until "Show all" is pressed
// (`paymentList()`). A payment's share button is passed on as `shareRequested`.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_surfaces.h"

#include <QList>

namespace velmora {

class AppAmountRow;
class AppText;
class CappedRows;
class PaymentRow;
class QuoteBreakdown;

class BookingPriceCard final : public AppCard {
    Q_OBJECT
public:
    static constexpr qsizetype paymentCap = 3;

    explicit BookingPriceCard(Booking booking, QWidget *parent = nullptr);

    QuoteBreakdown *breakdown() const { return m_breakdown; }
    // Null when the booking has no discount reason.
    AppText *discountText() const { return m_discount; }
    AppAmountRow *paidRow() const { return m_paid; }
    // Each null when not shown.
    AppAmountRow *balanceRow() const { return m_balance; }
    AppAmountRow *refundedRow() const { return m_refunded; }
    AppAmountRow *refundDueRow() const { return m_refundDue; }
    // The payment rows built so far, in the server's order.
    QList<PaymentRow *> paymentRows() const;
    // Null when the booking has no payments.
    CappedRows *paymentList() const { return m_list; }

Q_SIGNALS:
    void shareRequested(const Payment &payment);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Booking m_booking;
    AppSection *m_section;
    QuoteBreakdown *m_breakdown;
    AppText *m_discount = nullptr;
    AppAmountRow *m_paid;
    AppAmountRow *m_balance = nullptr;
    AppAmountRow *m_refunded = nullptr;
    AppAmountRow *m_refundDue = nullptr;
    AppText *m_paymentsLabel = nullptr;
    CappedRows *m_list = nullptr;
};

} // namespace velmora

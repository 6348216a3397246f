#pragma once

// The actions the server allows on a booking, as a wrapping row of buttons: a button only for an
// allowed action (never a disabled one), each write through the shared `BookingActions`, so a
// press while another write runs does nothing. Extending the hold and the contractor's commitment
// ask first; the sheets (deposit, payment, refund, cancellation) report their own failures, and
// the bar tells their success in a snack bar; the other writes' failures show in a snack bar.
// Drafting a contract or issuing an invoice goes to the new document; the invoice, contract and
// event buttons go to theirs.
//
// "Refund" is offered only while the server lists it and something is still to pay back.

#include "features/bookings/domain/booking.h"
#include "features/bookings/presentation/booking_actions.h"
#include "kit/design_system/app_button.h"

#include <QList>
#include <QWidget>

namespace velmora {

class AppWrapLayout;

class BookingActionBar final : public QWidget {
    Q_OBJECT
public:
    explicit BookingActionBar(Booking booking, QWidget *parent = nullptr);

    // Shows the actions of the booking as it is now (the page reloaded it).
    void setBooking(Booking booking);
    const Booking &booking() const { return m_booking; }

    // The buttons shown, in order.
    QList<AppButton *> buttons() const { return m_buttons; }
    // The shown button with this label, or null.
    AppButton *button(const QString &label) const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    // Whether a write of the page's actions is running.
    bool writeRunning() const;
    AppButton *add(const QString &label, AppButtonVariant variant, const QString &icon, void (BookingActionBar::*onPress)());

    void recordDeposit();
    void commit();
    void extendHold();
    void edit();
    void recordPayment();
    void refund();
    void openInvoice();
    void issueInvoice();
    void openContract();
    void draftContract();
    void openEvent();
    void cancelBooking();

    Booking m_booking;
    AppWrapLayout *m_layout;
    QList<AppButton *> m_buttons;
    bool m_listening = false;
};

} // namespace velmora

#pragma once

// The actions the server allows on a booking, as one row of buttons: a button only for an
// allowed action (never a disabled one), each write through the shared `BookingActions`, so a
// press while another write runs does nothing. The row never wraps: the actions that do not fit
// the width go, from the last, into a "More" menu at the row's end (reached by Tab like the
// buttons; the menu takes the arrows and Enter). Extending the hold and the contractor's commitment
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

class AppOverlayRoute;

class BookingActionBar final : public QWidget {
    Q_OBJECT
public:
    explicit BookingActionBar(Booking booking, QWidget *parent = nullptr);

    // Shows the actions of the booking as it is now (the page reloaded it).
    void setBooking(Booking booking);
    const Booking &booking() const { return m_booking; }

    // A button per allowed action, in order, whether in the row or in the menu.
    QList<AppButton *> buttons() const { return m_buttons; }
    // The action's button with this label, or null.
    AppButton *button(const QString &label) const;
    // The buttons in the row at the present width, and those the menu holds.
    QList<AppButton *> rowButtons() const;
    QList<AppButton *> overflowButtons() const;
    AppButton *moreButton() const { return m_more; }
    // Opens the menu of the actions that do not fit (none when all fit).
    AppOverlayRoute *openMore();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    // Places the buttons that fit the width in one row and hands the rest to the menu.
    void fitRow();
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
    AppButton *m_more;
    QList<AppButton *> m_buttons;
    int m_inRow = 0;
    bool m_listening = false;
};

} // namespace velmora

#pragma once

// One booking's page: where it stands, the event, the contractor, the couple, what was ordered,
// the price with its payments, the member's costs, the payment plan and the history, with the
// action bar in the header. The page starts no write of its own: the bar, the sheets and the plan
// card do, and every success bumps the bookings revision, which reloads the booking here. From
// 960 wide the price, costs, plan and history stand in a side column. The first time the page shows
// a booking, the costs, the plan and the history are built just after the page has been drawn
// (they stand below the fold); until then their cards are null.

#include "features/bookings/domain/booking.h"
#include "features/bookings/presentation/booking_cards.h"
#include "features/bookings/presentation/booking_costs_card.h"
#include "features/bookings/presentation/booking_items_card.h"
#include "features/bookings/presentation/booking_price_card.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/bookings/presentation/payment_plan.h"
#include "kit/design_system/app_page.h"

#include <QPointer>

#include <optional>

namespace velmora {

class AsyncView;
class BookingActionBar;

class BookingDetailsPage final : public AppPage {
    Q_OBJECT
public:
    static constexpr int sideWidth = 400;

    explicit BookingDetailsPage(QString bookingId, QWidget *parent = nullptr);

    const QString &bookingId() const { return m_bookingId; }
    AsyncView *asyncView() const { return m_async; }
    // The booking shown; none while the first read runs or after it failed.
    const std::optional<Booking> &booking() const { return m_booking; }
    BookingActionBar *actionBar() const { return m_bar; }
    AppDetailLayout *detailLayout() const { return m_layout; }
    BookingStatusCard *statusCard() const { return m_status; }
    BookingEventCard *eventCard() const { return m_event; }
    BookingCustomerCard *customerCard() const { return m_customer; }
    // Null when the booking has no couple.
    CoupleCard *coupleCard() const { return m_couple; }
    // Null when nothing was ordered and no outside vendor comes.
    BookingItemsCard *itemsCard() const { return m_items; }
    BookingPriceCard *priceCard() const { return m_price; }
    BookingCostsCard *costsCard() const { return m_costs; }
    // Null without instalments.
    PaymentPlanCard *planCard() const { return m_plan; }
    BookingHistoryCard *historyCard() const { return m_history; }

    // Shares the receipt of one of the booking's payments (the price card's share buttons).
    void shareReceipt(const Payment &payment);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showBooking(const Booking &booking);
    // Builds the costs, the plan and the history of the booking shown and adds them to the side
    // column, after the price.
    void addLowerSide();
    // Chains the controls of the cards for Tab in reading order: the main column, then the side.
    void chainTabStops();
    void retranslate();

    QString m_bookingId;
    std::optional<Booking> m_booking;
    QWidget *m_body;
    AsyncView *m_async;
    BookingActionBar *m_bar = nullptr;
    QPointer<AppDetailLayout> m_layout;
    QPointer<BookingStatusCard> m_status;
    QPointer<BookingEventCard> m_event;
    QPointer<BookingCustomerCard> m_customer;
    QPointer<CoupleCard> m_couple;
    QPointer<BookingItemsCard> m_items;
    QPointer<BookingPriceCard> m_price;
    QPointer<BookingCostsCard> m_costs;
    QPointer<PaymentPlanCard> m_plan;
    QPointer<BookingHistoryCard> m_history;
    // Whether the payments and the history show every entry: the page keeps the choice when the
    // booking reloads (after a payment, a refund, any write), since it builds its cards again.
    bool m_paymentsExpanded = false;
    bool m_historyExpanded = false;
    // Counts the builds of the cards, so that a late part of one that a newer build replaced does
    // nothing.
    int m_build = 0;
};

} // namespace velmora

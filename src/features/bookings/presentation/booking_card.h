#pragma once

// The summary card of one booking, shared by the bookings list, a contractor's page and the
// dashboard: the event day's tile, the heading (the title, else the contractor) with the status
// badge (and an overdue payment's badge), the details line, the couple, the facts (space, slot,
// guests), a hold's remaining time and the total. A cancelled or expired booking is greyed: its
// heading struck through, its tile neutral, its total muted. The whole card is one tap target.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_surfaces.h"

#include <functional>

namespace velmora {

class AppText;
class BookingStatusBadge;
class DateTile;
class PaymentStatusBadge;

class BookingCard final : public AppCard {
    Q_OBJECT
public:
    explicit BookingCard(BookingSummary summary, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const BookingSummary &summary() const { return m_summary; }
    DateTile *dateTile() const { return m_tile; }
    AppText *headingText() const { return m_heading; }
    AppText *detailsText() const { return m_details; }
    // Null when the booking has no couple names.
    AppText *coupleText() const { return m_couple; }
    AppText *factsText() const { return m_facts; }
    // Null unless a hold with a known expiry.
    AppText *holdText() const { return m_hold; }
    AppText *totalText() const { return m_total; }
    BookingStatusBadge *statusBadge() const { return m_badge; }
    // Null unless the payment is overdue.
    PaymentStatusBadge *overdueBadge() const { return m_overdue; }
    bool isClosed() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();

    BookingSummary m_summary;
    DateTile *m_tile;
    AppText *m_heading;
    BookingStatusBadge *m_badge;
    PaymentStatusBadge *m_overdue = nullptr;
    AppText *m_details;
    AppText *m_couple = nullptr;
    AppText *m_facts;
    AppText *m_hold = nullptr;
    AppText *m_total;
};

} // namespace velmora

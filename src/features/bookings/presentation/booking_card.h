#pragma once

// The summary card of one booking, shared by the bookings list, a contractor's page and the
// dashboard: the event day's tile, the heading (the title, else the contractor) with the status
// badge (and an overdue payment's badge), the details line, the couple, the facts (space, slot,
// guests), a hold's remaining time and the total. A cancelled or expired booking is greyed: its
// heading struck through, its tile neutral, its total muted. The whole card is one tap target.
// The day's tile shows the year when the day is not in the current year. A card too narrow for its
// widest badge beside the total puts the total under its lines, so no badge is cut.
// The heading, the badges and the lines under them stand in one text block, so a card is a handful
// of widgets however many lines it shows.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_surfaces.h"

#include <QDateTime>

#include <functional>

namespace velmora {

class AppCardRow;
class AppText;
class AppTextBlock;
class BookingStatusBadge;
class DateTile;
class PaymentStatusBadge;

class BookingCard final : public AppCard {
    Q_OBJECT
public:
    explicit BookingCard(BookingSummary summary, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const BookingSummary &summary() const { return m_summary; }
    DateTile *dateTile() const { return m_tile; }
    // The heading, the badges and the lines under them.
    AppTextBlock *body() const { return m_body; }
    QString headingText() const;
    QString detailsText() const;
    // Empty when the booking has no couple names.
    QString coupleText() const;
    QString factsText() const;
    // Empty unless a hold with a known expiry.
    QString holdText() const;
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
    QDateTime now() const;

    BookingSummary m_summary;
    DateTile *m_tile;
    AppTextBlock *m_body;
    BookingStatusBadge *m_badge;
    PaymentStatusBadge *m_overdue = nullptr;
    AppText *m_total;
    AppCardRow *m_row = nullptr;
    bool m_hasHold;
};

} // namespace velmora

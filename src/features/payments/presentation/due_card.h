#pragma once

// One instalment still to collect, as a card: the due day's tile (red when overdue), the customer
// with the instalment's status badge, the booking's details and phone, and what remains with, when
// something was paid, the instalment's amount under it. The payments page and the dashboard show it.

#include "features/payments/domain/payment_records.h"
#include "kit/design_system/app_surfaces.h"

#include <functional>

namespace velmora {

class AppBadge;
class AppCardRow;
class AppText;
class DateTile;

class DueCard final : public AppCard {
    Q_OBJECT
public:
    // Tappable only with `onTap`.
    explicit DueCard(DueItem item, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const DueItem &item() const { return m_item; }
    AppBadge *statusBadge() const { return m_status; }
    AppText *detailsText() const { return m_details; }
    AppText *coupleText() const { return m_couple; }
    AppText *phoneText() const { return m_phone; }
    AppText *remainingText() const { return m_remaining; }
    AppText *ofAmountText() const { return m_ofAmount; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    DueItem m_item;
    DateTile *m_tile;
    AppText *m_name;
    AppBadge *m_status;
    AppText *m_details;
    AppText *m_couple;
    AppText *m_phone;
    AppText *m_remaining;
    AppText *m_ofAmount;
    AppCardRow *m_row;
};

} // namespace velmora

#pragma once

// One instalment still to collect, as a card: the due day's tile (red when overdue), the customer
// with the instalment's status badge, the booking's details and phone, and what remains with, when
// something was paid, the instalment's amount under it. The payments page and the dashboard show it.
// The lines under the heading, and the two amounts, are each drawn in one text block.

#include "features/payments/domain/payment_records.h"
#include "kit/design_system/app_surfaces.h"

#include <functional>

namespace velmora {

class AppBadge;
class AppCardRow;
class AppText;
class AppTextBlock;
class DateTile;

class DueCard final : public AppCard {
    Q_OBJECT
public:
    // Tappable only with `onTap`.
    explicit DueCard(DueItem item, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const DueItem &item() const { return m_item; }
    AppBadge *statusBadge() const { return m_status; }
    // The heading row, then the details, the couple and the phone.
    AppTextBlock *body() const { return m_body; }
    // What remains, over the instalment's amount.
    AppTextBlock *amounts() const { return m_amounts; }
    QString detailsText() const;
    // Empty without couple names.
    QString coupleText() const;
    QString phoneText() const;
    QString remainingText() const;
    QColor remainingColor() const;
    // Empty unless something was paid.
    QString ofAmountText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    DueItem m_item;
    DateTile *m_tile;
    AppText *m_name;
    AppBadge *m_status;
    AppTextBlock *m_body;
    AppTextBlock *m_amounts;
    AppCardRow *m_row;
};

} // namespace velmora

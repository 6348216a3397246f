#pragma once

#include "features/customers/domain/customer.h"
#include "kit/design_system/app_tap_area.h"

namespace velmora {

class AppAvatar;
class AppBadge;
class AppTextBlock;

// One customer as a list row: the initials' avatar (40), the name, the phone (left to right) and
// at the end the given trailing view, or without one, for a customer with bookings, a badge with
// the count. Tappable only with `setTapEnabled(true)` (emits `tapped`). The name and the phone are
// drawn in one text block.
class CustomerTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit CustomerTile(Customer customer, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    const Customer &customer() const { return m_customer; }
    // The name over the phone.
    AppTextBlock *lines() const { return m_lines; }
    QString nameText() const;
    QString phoneText() const;
    // Null with a trailing view or without bookings.
    AppBadge *countBadge() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Customer m_customer;
    AppTextBlock *m_lines;
    AppBadge *m_count = nullptr;
};

} // namespace velmora

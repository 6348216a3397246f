#pragma once

#include "kit/design_system/app_nav_tile.h"

namespace velmora {

class CountBadge;
class ProviderContainer;

// The sidebar's bell: a navigation tile "Notifications" with the outlined bell (filled when
// selected) and a red badge of the unread count while it is above 0; it is announced (and its
// tooltip says) "Notifications", or the unread text when there are some. A loading or failed
// count counts as 0. A tap goes to "/notifications".
class NotificationBell final : public AppNavTile {
    Q_OBJECT
public:
    explicit NotificationBell(ProviderContainer &container, QWidget *parent = nullptr);

    int count() const { return m_count; }
    CountBadge *badge() const { return m_badge; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCount(int count);
    void retranslate();

    CountBadge *m_badge;
    int m_count = 0;
};

} // namespace velmora

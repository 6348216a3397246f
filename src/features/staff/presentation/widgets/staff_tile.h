#pragma once

#include "features/staff/domain/staff.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>

namespace velmora {

class AppAvatar;
class AppIconButton;
class AppBadge;
class AppTextBlock;

// One member as a row of the staff list: the avatar (40) with the member's photo, the name (grey
// when inactive), the job and the venues ("All venues" for a member of every venue), the current
// pay when the signed-in member sees it, then the badges: at most one status ("Inactive", else
// "On leave", else "Day off" when the server says the member does not work today) and the sign-in
// role. The texts and the badges are drawn in one text block. Emits `tapped`; at its end, when the
// member allows any action of the member's menu, a button that asks for that menu
// (`menuRequested`).
class StaffTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit StaffTile(StaffMember member, QWidget *parent = nullptr);

    const StaffMember &member() const { return m_member; }
    AppAvatar *avatar() const { return m_avatar; }
    AppTextBlock *lines() const { return m_lines; }
    // Null when the member allows no action of the menu.
    AppIconButton *menuButton() const { return m_menu; }
    QString nameText() const;
    QString detailText() const;
    // Empty without a pay line.
    QString payText() const;
    // The badges shown, in their order.
    QStringList badgeLabels() const;

Q_SIGNALS:
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    StaffMember m_member;
    AppAvatar *m_avatar;
    AppTextBlock *m_lines;
    AppBadge *m_status = nullptr;
    AppBadge *m_role = nullptr;
    AppIconButton *m_menu = nullptr;
};

} // namespace velmora

#pragma once

#include "features/staff/domain/staff.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>

namespace velmora {

class AppAvatar;
class AppBadge;
class AppTextBlock;

// One member as a row of the staff list: the avatar (40) with the member's photo, the name (grey
// when inactive), the job and the venues ("All venues" for a member of every venue), the current
// pay when the signed-in member sees it, then the badges: at most one status ("Inactive", else
// "On leave", else "Day off" when the server says the member does not work today) and the sign-in
// role. The texts and the badges are drawn in one text block. Emits `tapped`.
class StaffTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit StaffTile(StaffMember member, QWidget *parent = nullptr);

    const StaffMember &member() const { return m_member; }
    AppAvatar *avatar() const { return m_avatar; }
    AppTextBlock *lines() const { return m_lines; }
    QString nameText() const;
    QString detailText() const;
    // Empty without a pay line.
    QString payText() const;
    // The badges shown, in their order.
    QStringList badgeLabels() const;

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
};

} // namespace velmora

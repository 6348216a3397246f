#pragma once

#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_tap_area.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace velmora {

class AppAvatar;
class AppIconView;

class AppText;
class ProviderContainer;

// Asks "Sign out?" and signs out only when the member confirms; "Cancel" (or dismissing the
// dialog) changes nothing. Gives whether it signed out.
QCoro::Task<bool> confirmSignOut(QWidget *context);

// The account button at the sidebar's foot: the avatar, and unless collapsed the member's name,
// role and an up-down chevron. A tap opens (or closes) the menu: "My work" (with a staff record),
// "Settings", each language by its own name (a check on the current one), and "Sign out", with a
// line between the member's pages, the languages and signing out.
class AccountMenuButton final : public AppTapArea {
    Q_OBJECT
public:
    AccountMenuButton(ProviderContainer &container, bool collapsed, QWidget *parent = nullptr);

    // The menu's entries, in order, as shown.
    QStringList menuEntries() const;
    AppOverlayRoute *menu() const { return m_menu; }
    void toggleMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Entry { myWork, settings, english, arabic, signOut };
    QList<Entry> entries() const;
    void choose(Entry entry);
    void retranslate();

    bool m_collapsed;
    bool m_hasSession = false;
    bool m_hasStaffRecord = false;
    QString m_name;
    std::optional<int> m_role;
    std::optional<QString> m_roleName;
    AppAvatar *m_avatar;
    AppText *m_nameText = nullptr;
    AppText *m_roleText = nullptr;
    AppIconView *m_chevron = nullptr;
    QPointer<AppOverlayRoute> m_menu;
};

} // namespace velmora

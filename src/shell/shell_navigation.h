#pragma once

// The navigation of the signed-in frame: the bottom bar of a compact window and the sidebar of
// wider ones.

#include "shared/navigation/app_module.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class QHBoxLayout;

namespace velmora {

class AppIconView;
class AppNavTile;
class AppText;
class CountBadge;
class NotificationBell;
class ProviderContainer;
class VenueSwitcher;

// What the navigation shows: the modules open to the session, the current one, where the member
// is and how many booking requests wait.
struct ShellNavState {
    QList<AppModule> modules;
    std::optional<AppModule> current;
    QString location;
    int pending = 0;
    int unread = 0;
    QString organizationName;
};

// One tab of the bottom bar: the icon (filled and in the brand colour when selected, on a soft
// pill) with its count badge, and the label under it. Announced as a button named by its label,
// or by its count text while it has a count (which is also its tooltip).
class ShellNavTab final : public AppTapArea {
    Q_OBJECT
public:
    ShellNavTab(const AppIcon &icon, const AppIcon &selectedIcon, QWidget *parent = nullptr);

    void set(const QString &label, bool selected, int count, const QString &countLabel);
    QString label() const;
    bool isSelected() const { return m_selected; }
    CountBadge *badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBadge();

    AppIcon m_icon;
    AppIcon m_selectedIcon;
    QWidget *m_iconBox;
    AppIconView *m_iconView;
    CountBadge *m_badge;
    AppText *m_label;
    bool m_selected = false;
};

// The bottom bar of a compact window: a tab for each primary module, then "More".
class ShellBottomBar final : public QWidget {
    Q_OBJECT
public:
    explicit ShellBottomBar(QWidget *parent = nullptr);

    void present(const ShellNavState &state);
    const QList<ShellNavTab *> &tabs() const { return m_tabs; }
    // The tab of a module, or of "More" (none).
    ShellNavTab *tab(std::optional<AppModule> module) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
    QList<ShellNavTab *> m_tabs;
    QList<AppModule> m_primary;
};

// The sidebar of a medium (collapsed, 76 wide) or expanded (full, 264 wide) window: the brand,
// the organization and venue switcher (full only), the module tiles by section, and at its foot
// the bell, the settings tile and the account menu.
class ShellSidebar final : public QWidget {
    Q_OBJECT
public:
    explicit ShellSidebar(QWidget *parent = nullptr);

    void present(const ShellNavState &state, bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    // The tile of a module, or null when it is not shown.
    AppNavTile *tile(AppModule module) const;
    QList<AppNavTile *> tiles() const;
    NotificationBell *bell() const { return m_bell; }
    // The section titles shown now.
    QStringList sectionTitles() const;
    VenueSwitcher *venueSwitcher() const { return m_switcher; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild(const ShellNavState &state, bool collapsed);
    void refresh(const ShellNavState &state);

    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QList<std::pair<AppModule, AppNavTile *>> m_tiles;
    QList<AppText *> m_sectionTitles;
    QList<NavSection> m_titledSections; // the section of each title
    NotificationBell *m_bell = nullptr;
    VenueSwitcher *m_switcher = nullptr;
    bool m_collapsed = false;
    bool m_built = false;
    bool m_switcherWaits = false;
    QList<AppModule> m_builtModules;
    QString m_builtOrganization;
};

} // namespace velmora

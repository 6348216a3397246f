#pragma once

#include "shared/navigation/app_module.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tap_area.h"

namespace velmora {

class AppBadge;
class AppButton;
class AppIconView;
class AppText;

// One row of the More page's cards: icon, label, an optional count badge and a chevron.
class MorePageRow final : public AppTapArea {
    Q_OBJECT
public:
    explicit MorePageRow(const AppIcon &icon, QWidget *parent = nullptr);

    void set(const QString &label, int count);
    QString label() const;
    AppBadge *badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppText *m_label;
    AppBadge *m_badge;
};

// "/more" in a compact window: the profile card, notifications, the modules that are neither
// primary nor settings, "My work" and "Settings", the language and "Sign out".
class MorePage final : public AppPage {
    Q_OBJECT
public:
    explicit MorePage(QWidget *parent = nullptr);

    // The row of a module, or null.
    MorePageRow *moduleRow(AppModule module) const;
    MorePageRow *notificationsRow() const { return m_notifications; }
    MorePageRow *myWorkRow() const { return m_myWork; }
    MorePageRow *settingsRow() const { return m_settings; }
    AppButton *signOutButton() const { return m_signOut; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void applyCounts();

    bool m_hasSession = false;
    QString m_name;
    QString m_photo;
    QString m_details;
    bool m_hasStaffRecord = false;
    QList<AppModule> m_modules;
    int m_unread = 0;
    int m_pending = 0;
    std::optional<int> m_role;
    std::optional<QString> m_roleName;
    QString m_organization;
    MorePageRow *m_notifications = nullptr;
    MorePageRow *m_myWork = nullptr;
    MorePageRow *m_settings = nullptr;
    AppButton *m_signOut = nullptr;
    QList<std::pair<AppModule, MorePageRow *>> m_moduleRows;
};

} // namespace velmora

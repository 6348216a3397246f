#pragma once

// The settings page ("/settings"): every signed-in member finds the account block and the language
// choice there; members who may edit the organization settings also find the organization form.
// The router keeps the page for a return only while its forms hold nothing typed
// (`settingsPageMayBeKept`); shown again, it asks for the organization's record afresh, as a page
// built anew would, and a record that changed meanwhile starts a fresh form.

#include "features/settings/domain/organization_settings.h"
#include "platform/state/provider_container.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tab_bar.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

class AccountSettings;
class AppCard;
class AppTabBar;
class AppText;
class AsyncView;
class LanguageSelector;
class SettingsForm;
struct AuthSession;

// The page's tabs, each with its route path.
enum class SettingsTab { general };
QString settingsTabPath(SettingsTab tab);

// A titled block of the general tab: the title announced as a heading, 2 below it the subtitle in
// muted text, 16 below that the content, and 16 below itself.
class SettingsSection final : public QWidget {
    Q_OBJECT
public:
    SettingsSection(QWidget *content, QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &subtitle);
    AppText *titleText() const { return m_title; }
    AppText *subtitleText() const { return m_subtitle; }
    QWidget *content() const { return m_content; }

private:
    AppText *m_title;
    AppText *m_subtitle;
    QWidget *m_content;
};

// Shows whatever `organizationSettingsProvider` holds: loading, the failure with "Try again", or
// the form for the record — a fresh form for every newly loaded record.
class OrganizationSettingsForm final : public QWidget {
    Q_OBJECT
public:
    explicit OrganizationSettingsForm(ProviderContainer &container, QWidget *parent = nullptr);

    AsyncView *asyncView() const { return m_view; }
    SettingsForm *form() const;
    // Whether the form holds input not saved.
    bool hasUnsavedChanges() const;
    // Asks for the record again; the form stays while the record is the same.
    void reload();

private:
    void showRecord(const OrganizationSettings &record);

    AsyncView *m_view;
    QWidget *m_holder;
    QPointer<SettingsForm> m_form;
    // A record may arrive before the loader has a parent to find the container through.
    WeakContainer m_container;
};

// The general tab: the sections by the member's rights, in a detail layout (side by side from 960).
class SettingsGeneralTab final : public QWidget {
    Q_OBJECT
public:
    SettingsGeneralTab(ProviderContainer &container, bool mayEdit, bool hasStaffProfile, QWidget *parent = nullptr);

    SettingsSection *organizationSection() const { return m_organization; }
    SettingsSection *accountSection() const { return m_account; }
    SettingsSection *languageSection() const { return m_language; }
    AppCard *myWorkCard() const { return m_myWork; }
    AccountSettings *accountSettings() const { return m_accountSettings; }
    LanguageSelector *languageSelector() const { return m_languageSelector; }
    // Whether the organization form or the profile form holds input not saved.
    bool hasUnsavedChanges() const;
    // Asks for the organization's record again (nothing without the organization section).
    void reload();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    SettingsSection *m_organization = nullptr;
    OrganizationSettingsForm *m_organizationForm = nullptr;
    SettingsSection *m_account;
    SettingsSection *m_language;
    AppCard *m_myWork = nullptr;
    AppText *m_myWorkTitle = nullptr;
    AppText *m_myWorkLine = nullptr;
    AccountSettings *m_accountSettings;
    LanguageSelector *m_languageSelector;
};

class SettingsPage final : public AppPage {
    Q_OBJECT
public:
    SettingsPage(ProviderContainer &container, SettingsTab tab, QWidget *parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    AppTabBar *tabBar() const { return m_tabs; }
    SettingsGeneralTab *generalTab() const { return m_general; }
    // Whether one of its forms holds input not saved: such a page is not kept when left.
    bool hasUnsavedChanges() const;

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showSession(const std::optional<AuthSession> &session);
    void retranslate();

    SettingsTab m_tab;
    QPointer<AppTabBar> m_tabs;
    QPointer<QWidget> m_tabRow;
    QPointer<SettingsGeneralTab> m_general;
    // What the content was built for: the rights decide which sections exist.
    std::optional<std::pair<bool, bool>> m_builtFor;
    QString m_organizationName;
    // Hidden by the program (left and kept) since it was last shown.
    bool m_leftHidden = false;
};

// The router's builder of "/settings" (opened on the general tab).
QWidget *buildSettingsPage(QWidget *host);
// Whether the settings page `page`, being left, may be kept for a return: not while one of its
// forms holds input not saved (that input does not outlive the visit, as on any form's page).
bool settingsPageMayBeKept(const QWidget *page);

} // namespace velmora

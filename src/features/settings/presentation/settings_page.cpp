/*
 * Builds the settings page from the session and keeps it in step with it. Each session change
 * reaches `showSession`, which builds the tab row and general tab when the member's rights differ
 * from those last built for, and otherwise only refreshes the texts. Inside the general tab a
 * loader listens to the organization's record and swaps in a new form when a different one
 * arrives. Unsaved input is reported upwards, from form to loader to tab to page, where
 * `settingsPageMayBeKept` reads it. A page hidden by the program and shown again asks for the
 * record anew.
 */
#include "features/settings/presentation/settings_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/widgets/account_settings.h"
#include "features/settings/presentation/settings_state.h"
#include "features/settings/presentation/widgets/settings_form.h"
#include "i18n/app_texts/settings_texts.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/language/language_controls.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

QString settingsTabPath(SettingsTab tab)
{
    // The only tab has no path of its own and gets the module's route. Without a default branch, a
    // compiler that checks enum switches can point here when a tab is added.
    switch (tab) {
    case SettingsTab::general:
        break;
    }
    return Routes::module(AppModule::settings);
}

// --- Section ----------------------------------------------------------------------------------

SettingsSection::SettingsSection(QWidget *content, QWidget *parent)
    : QWidget(parent), m_title(new AppText(QString(), AppTextStyle::titleLarge)),
      m_subtitle(new AppText(QString(), AppTextStyle::bodyMedium)), m_content(content)
{
    // Both texts start empty; the owner fills them through `setTexts`, at first and after a
    // language change.
    m_title->setHeading(true);
    m_subtitle->setColor(QColor::fromRgba(AppColors::mutedInk));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(AppGaps::xxs);
    column->addWidget(m_subtitle);
    column->addSpacing(AppGaps::xl);
    column->addWidget(m_content);
}

void SettingsSection::setTexts(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

// --- Organization form loader -----------------------------------------------------------------

OrganizationSettingsForm::OrganizationSettingsForm(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_view(nullptr), m_holder(new QWidget), m_container(container.weak())
{
    // `showRecord` adds the form to this layout without checking for it, so the layout has to be
    // in place before `bind` can deliver a record.
    auto *holder = new QVBoxLayout(m_holder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_view = new AsyncView(m_holder);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_view);
    m_view->bind(container, organizationSettingsProvider, [this](const OrganizationSettings &record) { showRecord(record); });
}

SettingsForm *OrganizationSettingsForm::form() const
{
    return m_form;
}

bool OrganizationSettingsForm::hasUnsavedChanges() const
{
    // Until the first record arrives there is no form, and so nothing unsaved.
    return m_form && m_form->hasUnsavedChanges();
}

void OrganizationSettingsForm::reload()
{
    // The container is held weakly: once it is gone, a reload does nothing. Otherwise the newly
    // loaded record comes back through `showRecord`, which decides whether the form stays.
    if (ProviderContainer *container = m_container.get())
        container->invalidate(organizationSettingsProvider);
}

void OrganizationSettingsForm::showRecord(const OrganizationSettings &record)
{
    // Keyed by the record: the same record keeps the form (and what is typed), a new one starts a
    // fresh form read from it.
    if (m_form && m_form->record() == record)
        return;
    ProviderContainer *container = m_container.get();
    if (!container)
        return;
    if (m_form) {
        // Deletion waits for the event loop, so the old form is hidden now; otherwise both forms
        // would show in the layout for a moment. It also lets code of the old form that is still
        // running finish first.
        m_form->hide();
        m_form->deleteLater();
    }
    m_form = new SettingsForm(*container, record);
    // A save can lead to a new record and so to the end of the form that started it. This loader
    // outlives the form and can still show the saved message.
    m_form->setMessageHost(this);
    m_holder->layout()->addWidget(m_form);
}

// --- General tab ------------------------------------------------------------------------------

SettingsGeneralTab::SettingsGeneralTab(ProviderContainer &container, bool mayEdit, bool hasStaffProfile, QWidget *parent)
    : QWidget(parent), m_account(nullptr), m_language(nullptr), m_accountSettings(new AccountSettings(container)),
      m_languageSelector(new LanguageSelector)
{
    auto *accountBox = new QWidget;
    auto *accountColumn = new QVBoxLayout(accountBox);
    accountColumn->setContentsMargins(0, 0, 0, 0);
    accountColumn->setSpacing(AppGaps::xl);
    // Without a staff profile the three `m_myWork` pointers stay null, which `retranslate` relies
    // on to skip them.
    if (hasStaffProfile) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(AppGaps::l);
        rowLayout->addWidget(new AppIconView(AppIcon::schedule(), 24, QColor::fromRgba(AppColors::primary)));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(AppGaps::xxs);
        m_myWorkTitle = new AppText(QString(), AppTextStyle::titleSmall);
        m_myWorkLine = new AppText(QString(), AppTextStyle::bodySmall);
        m_myWorkLine->setColor(QColor::fromRgba(AppColors::mutedInk));
        texts->addWidget(m_myWorkTitle);
        texts->addWidget(m_myWorkLine);
        rowLayout->addLayout(texts, 1);
        rowLayout->addWidget(new AppIconView(AppIcon::chevronRight(), 20, QColor::fromRgba(AppColors::faintInk)));
        m_myWork = new AppCard(row);
        m_myWork->setInset(16);
        m_myWork->setTappable(true);
        // The container is looked up at the tap, so the handler holds no reference to it and does
        // nothing if none is found.
        connect(m_myWork, &AppCard::tapped, this, [this] {
            if (ProviderContainer *found = findContainer(this))
                found->read(accountNavigatorProvider)(Routes::myWork);
        });
        accountColumn->addWidget(m_myWork);
    }
    accountColumn->addWidget(m_accountSettings);
    m_account = new SettingsSection(accountBox);
    m_language = new SettingsSection(m_languageSelector);

    QList<QWidget *> main;
    QList<QWidget *> side;
    // With the right to edit, the organization form takes the main column and the account moves to
    // the side with the language. Without it, the account is the main section and no organization
    // form is created, so this tab does not ask for the record.
    if (mayEdit) {
        m_organizationForm = new OrganizationSettingsForm(container);
        m_organization = new SettingsSection(m_organizationForm);
        main = {m_organization};
        side = {m_account, m_language};
    } else {
        main = {m_account};
        side = {m_language};
    }
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new AppDetailLayout(main, side));
    // The sections were created with empty texts, so this has to come after all of them exist.
    retranslate();
}

bool SettingsGeneralTab::hasUnsavedChanges() const
{
    return (m_organizationForm && m_organizationForm->hasUnsavedChanges()) || m_accountSettings->hasUnsavedChanges();
}

void SettingsGeneralTab::reload()
{
    // Null for a member who may not edit.
    if (m_organizationForm)
        m_organizationForm->reload();
}

void SettingsGeneralTab::retranslate()
{
    const SettingsTexts &texts = SettingsTexts::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    if (m_organization)
        m_organization->setTexts(texts.settingsOrganization(), texts.settingsOrganizationSubtitle());
    m_account->setTexts(texts.settingsAccount(), texts.settingsAccountSubtitle());
    m_language->setTexts(kit.language(), texts.settingsLanguageSubtitle());
    if (m_myWork) {
        m_myWorkTitle->setText(texts.settingsMyWork());
        m_myWorkLine->setText(texts.settingsMyWorkLine());
    }
}

void SettingsGeneralTab::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- Page -------------------------------------------------------------------------------------

SettingsPage::SettingsPage(ProviderContainer &container, SettingsTab tab, QWidget *parent)
    : AppPage(QString(), parent), m_tab(tab)
{
    // `m_builtFor` is still empty here, so the first session that arrives builds the content.
    observe(this, container, sessionProvider, &SettingsPage::showSession);
}

void SettingsPage::showSession(const std::optional<AuthSession> &session)
{
    if (!session) {
        // Without a session the page shows nothing (the redirect leaves it); nothing is deleted
        // here, since the session may end from inside one of its own sheets.
        for (QWidget *piece : {m_tabRow.data(), static_cast<QWidget *>(m_general.data())}) {
            // Both are null if no session has built the content yet.
            if (piece)
                piece->hide();
        }
        // Cleared before `retranslate`, which would otherwise write the former organization's name
        // as the subtitle again.
        m_organizationName.clear();
        retranslate();
        return;
    }
    m_organizationName = session->organization ? session->organization->name : QString();
    // The pair is what the content depends on. A session read again after a save may bring a new
    // organization name but the same {true, true}: the form stays and only the subtitle changes.
    // Going from {true, false} to {true, true} builds everything again, with new forms that do not
    // take over typed input.
    const std::pair<bool, bool> rights{session->can(PermissionKey::settings), session->user.staffId.has_value()};
    // An empty `m_builtFor` differs from any pair, so the first build needs no case of its own.
    if (m_builtFor != rights) {
        clearContent();
        const QList<SettingsTab> tabs{SettingsTab::general};
        m_tabs = AppTabBar::of<SettingsTab>(
            tabs, m_tab, [this](const SettingsTab &) { return SettingsTexts::of(this).settingsTabGeneral(); }, {},
            [this](const SettingsTab &chosen) {
                // Choosing the tab already open must not navigate to the same route again.
                if (chosen == m_tab)
                    return;
                if (ProviderContainer *found = findContainer(this))
                    found->read(accountNavigatorProvider)(settingsTabPath(chosen));
            });
        m_tabRow = new QWidget;
        auto *tabLayout = new QHBoxLayout(m_tabRow);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->addWidget(m_tabs);
        tabLayout->addStretch(1);
        addContent(m_tabRow, 0);
        m_general = new SettingsGeneralTab(containerOf(this), rights.first, rights.second);
        addContent(m_general, 24);
        m_builtFor = rights;
    }
    // After a time without a session the pieces are hidden but still built; if the rights are the
    // same, nothing above ran and they only need showing.
    m_tabRow->show();
    m_general->show();
    retranslate();
}

bool SettingsPage::hasUnsavedChanges() const
{
    return m_general && m_general->hasUnsavedChanges();
}

void SettingsPage::hideEvent(QHideEvent *event)
{
    AppPage::hideEvent(event);
    // Spontaneous events come from the window system, as when the window is minimized. Only a hide
    // by the program counts as leaving the page.
    if (!event->spontaneous())
        m_leftHidden = true;
}

void SettingsPage::showEvent(QShowEvent *event)
{
    AppPage::showEvent(event);
    // On the first showing the flag is still false, so the record is not asked for a second time
    // right after the form's own first load.
    if (event->spontaneous() || !m_leftHidden)
        return;
    // Back from being kept: the record may have changed meanwhile on another device.
    m_leftHidden = false;
    if (m_general)
        m_general->reload();
}

void SettingsPage::retranslate()
{
    const SettingsTexts &texts = SettingsTexts::of(this);
    setTitle(texts.settingsTitle());
    setSubtitle(m_organizationName);
    // This also runs without a session and on a language change, possibly before the tab bar
    // exists.
    if (m_tabs && m_tabs->count() > 0)
        m_tabs->setTabs({{texts.settingsTabGeneral(), AppIcon()}});
    if (m_tabs)
        m_tabs->setSelectedIndex(0);
}

void SettingsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QWidget *buildSettingsPage(QWidget *host)
{
    // The host serves twice: the container is found through it, and it becomes the page's parent.
    return new SettingsPage(containerOf(host), SettingsTab::general, host);
}

bool settingsPageMayBeKept(const QWidget *page)
{
    // The cast gives null for a null page or another kind of page, and the answer is then false.
    const auto *settings = qobject_cast<const SettingsPage *>(page);
    return settings && !settings->hasUnsavedChanges();
}

} // namespace velmora

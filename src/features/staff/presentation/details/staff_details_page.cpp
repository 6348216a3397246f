/*
 * Shows one staff member as a page with action buttons in the header and a tab bar over a single
 * content widget. The loaded profile and the session both feed refreshTabs, which works out the
 * tabs on offer and the open one, then rebuilds the content only where needed. Choosing a tab
 * navigates to that tab's route instead of swapping the content directly. Until a profile has
 * arrived there are no tabs, no visible actions and no title, and the methods that need the member
 * return early. Header actions run as coroutines, with activation and deactivation handled here
 * and the rest passed to the shared staff menu code.
 */
#include "features/staff/presentation/details/staff_details_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/staff/presentation/details/pay_tab.h"
#include "features/staff/presentation/details/staff_overview.h"
#include "features/staff/presentation/schedule/schedule_tab.h"
#include "features/staff/presentation/staff_pay_state.h"
#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/widgets/staff_member_actions.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The header's actions, in the order they stand.
const QList<StaffAction> staffHeaderActions{StaffAction::edit,         StaffAction::grantAccess,
                                            StaffAction::changeAccess, StaffAction::resetPassword,
                                            StaffAction::revokeAccess, StaffAction::deactivate,
                                            StaffAction::activate};

// Filled for the actions that give something, destructive for those that take it away, outline for
// the rest. The outline cases are listed instead of falling under a default, so a compiler that
// checks enum switches can point out an action added later.
AppButtonVariant staffHeaderVariant(StaffAction action)
{
    switch (action) {
    case StaffAction::grantAccess:
    case StaffAction::activate: return AppButtonVariant::primary;
    // Taking access away and turning a member off look destructive.
    case StaffAction::revokeAccess:
    case StaffAction::deactivate: return AppButtonVariant::destructive;
    case StaffAction::edit:
    case StaffAction::changeAccess:
    case StaffAction::resetPassword: break;
    }
    return AppButtonVariant::outline;
}

// Only three actions have an icon of their own in the header; edit, for example, reaches the
// default and gets the icon staffMenuIcon gives it.
AppIcon staffHeaderIcon(StaffAction action)
{
    switch (action) {
    case StaffAction::changeAccess: return AppIcon::named(QStringLiteral("key"));
    case StaffAction::deactivate: return AppIcon::named(QStringLiteral("block"));
    case StaffAction::activate: return AppIcon::checkCircleOutline();
    default: break;
    }
    return staffMenuIcon(action);
}

// The overview case leaves the switch for the last return, which therefore also answers for a
// value outside the enum.
QString profileTabLabel(const AppLocalizations &texts, ProfileTab tab)
{
    switch (tab) {
    case ProfileTab::schedule: return texts.staffProfileSchedule();
    case ProfileTab::pay: return texts.staffProfilePay();
    case ProfileTab::payslips: return texts.staffProfilePayslips();
    case ProfileTab::overview: break;
    }
    return texts.staffProfileOverview();
}

AppIcon profileTabIcon(ProfileTab tab)
{
    switch (tab) {
    case ProfileTab::schedule: return AppIcon::named(QStringLiteral("event_note"));
    case ProfileTab::pay: return AppIcon::named(QStringLiteral("account_balance_wallet"));
    case ProfileTab::payslips: return AppIcon::named(QStringLiteral("receipt"));
    case ProfileTab::overview: break;
    }
    return AppIcon::named(QStringLiteral("person"));
}

// The view of a tab whose content is still to come.
} // namespace

// ---------------------------------------------------------------------------------------------

MemberPayslipsView::MemberPayslipsView(QString staffId, QWidget *parent) : QWidget(parent)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *empty = new AppEmptyCard(AppIcon::named(QStringLiteral("receipt")), texts.staffNoPayslips(),
                                   texts.staffNoPayslipsMessage());
    m_list = new PagedSliverList<PayslipSummary>(PagedListStyle::cards, empty, this);
    // The builder is in place before bind below connects the list to its data, so it is ready for
    // the first rows.
    m_list->setItemBuilder([this](const PayslipSummary &summary) -> QWidget * {
        // The id is copied because the click handler runs long after the reference to the summary
        // was handed in.
        const QString id = summary.id;
        return new PayslipTile(summary, [this, id] { goToLocation(this, Routes::payslip(id)); }, false);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->bind(containerOf(this), memberPayslipsProvider(staffId));
}

// ---------------------------------------------------------------------------------------------

StaffDetailsPage::StaffDetailsPage(QString staffId, std::optional<QString> tab, QWidget *parent)
    : AppPage(QString(), parent), m_staffId(std::move(staffId)), m_tabText(std::move(tab)), m_tabBar(new AppTabBar),
      m_tabHost(new QWidget)
{
    // The buttons start hidden and without text: showProfile decides which ones appear, and the
    // retranslate call at the end of the constructor gives them their labels.
    ProviderContainer &container = containerOf(this);
    QList<QWidget *> buttons;
    for (const StaffAction action : staffHeaderActions) {
        auto *button = new AppButton(QString(), staffHeaderVariant(action), AppButtonSize::medium);
        button->setLeadingIcon(staffHeaderIcon(action));
        button->hide();
        connect(button, &AppButton::clicked, this, [this, action] { runAction(action); });
        m_actions.insert(action, button);
        buttons.append(button);
    }
    setActions(buttons);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    column->addWidget(m_tabBar, 0, Qt::AlignLeading);
    auto *hostLayout = new QVBoxLayout(m_tabHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabHost);
    m_async = new AsyncView(body);
    addContent(m_async);

    // The write controllers stay alive while the page is shown, so a write started from a sheet or
    // a confirmation finishes and reports after it has closed.
    keepAliveWhile(this, container, staffActionsProvider);
    keepAliveWhile(this, container, staffPayActionsProvider);
    connect(m_tabBar, &AppTabBar::activated, this, [this](int index) {
        // The bar reports a position, which has a meaning only within m_tabs, the list the bar was
        // last filled from. An index outside that list is ignored.
        if (index >= 0 && index < m_tabs.size())
            chooseTab(m_tabs.at(index));
    });
    setOnRefresh([this] { return reload(); });

    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        // This is the viewer's own permission, separate from the member's payVisible flag. Having
        // no session counts as not having it. If the session is reported before the profile, the
        // value is just kept, and refreshTabs uses it once the profile is there.
        m_maySeePayslips = session && session->can(PermissionKey::payroll);
        refreshTabs();
    });
    m_async->bind(container, staffProfileProvider(m_staffId), [this](const StaffProfile &profile) { showProfile(profile); });
    retranslate();
}

QList<AppButton *> StaffDetailsPage::shownActions() const
{
    // Tests isHidden rather than isVisible, since a button that is meant to show still counts as
    // not visible while the page around it is not on screen. The result keeps the header's order.
    QList<AppButton *> shown;
    for (const StaffAction action : staffHeaderActions) {
        if (!m_actions.value(action)->isHidden())
            shown.append(m_actions.value(action));
    }
    return shown;
}

void StaffDetailsPage::showProfile(const StaffProfile &profile)
{
    m_profile = profile;
    for (const StaffAction action : staffHeaderActions)
        m_actions.value(action)->setVisible(profile.member.can(action));
    // The open tab shows the member as now loaded; the pay slips list, the pay tab and the schedule
    // tab follow the payroll revision themselves and stay (a sheet they opened reports back to them).
    if (!builtTabStays())
        m_built.reset();
    retranslate();
    // Needed even when the tabs are the same as before: if m_built was cleared above, this call is
    // what builds the open tab again from the new profile.
    refreshTabs();
}

void StaffDetailsPage::refreshTabs()
{
    if (!m_profile)
        return;
    // The tabs are worked out again on each call, since either a new profile or a new session can
    // add or remove one. The requested tab text is then resolved against that list.
    const QList<ProfileTab> tabs = visibleProfileTabs(m_profile->member.payVisible, m_maySeePayslips);
    const ProfileTab open = openProfileTab(tabs, m_tabText);
    // Compared before the members are overwritten. A session update that leaves both the list and
    // the open tab alone therefore touches neither the bar nor the content.
    const bool changed = tabs != m_tabs || open != m_open;
    m_tabs = tabs;
    m_open = open;
    if (changed)
        retranslate();
    if (changed || !m_built)
        buildTab();
}

// Tells whether the content already built may outlive a reload of the member. For example, a
// schedule built with editing allowed has m_builtMayEdit true; if the reloaded member no longer
// allows it, false == true fails, showProfile clears m_built, and buildTab creates the tab again
// without editing. The overview is built from a copy of the profile's data at hand, so it never
// stays.
bool StaffDetailsPage::builtTabStays() const
{
    switch (m_open) {
    case ProfileTab::payslips:
    case ProfileTab::pay: return true;
    // The schedule tab offers its edits by the member's own permission: rebuilt when that changed.
    case ProfileTab::schedule: return m_profile && m_profile->member.can(StaffAction::edit) == m_builtMayEdit;
    case ProfileTab::overview: return false;
    }
    return false;
}

void StaffDetailsPage::buildTab()
{
    if (!m_profile)
        return;
    // The pay slips list, the pay tab and the schedule tab follow the payroll revision themselves:
    // they stay as they are when only the member reloads.
    if (m_built == m_open && builtTabStays() && m_content)
        return;
    // The old content goes before the new one is created, so the host's layout holds one tab at a
    // time; Qt drops a deleted widget from its layout. On the first build there is nothing to
    // delete.
    delete m_content;
    // Stored for whichever tab is built, so that builtTabStays can later compare it with a newer
    // profile.
    m_builtMayEdit = m_profile->member.can(StaffAction::edit);
    QWidget *content = nullptr;
    switch (m_open) {
    case ProfileTab::overview: content = new StaffOverview(*m_profile, m_tabHost); break;
    case ProfileTab::payslips: content = new MemberPayslipsView(m_staffId, m_tabHost); break;
    case ProfileTab::pay: content = new StaffPayTab(m_staffId, m_tabHost); break;
    case ProfileTab::schedule: content = new StaffScheduleTab(m_staffId, m_builtMayEdit, m_tabHost); break;
    }
    m_content = content;
    m_built = m_open;
    m_tabHost->layout()->addWidget(content);
    // A child added to a parent that is already on screen is not visible until it is shown.
    content->show();
}

void StaffDetailsPage::chooseTab(ProfileTab tab)
{
    // Choosing the tab already open does not navigate again. Otherwise only the location changes
    // here, and m_open is left as it is.
    if (tab == m_open)
        return;
    goToLocation(this, Routes::staffMemberTab(m_staffId, profileTabName(tab)));
}

void StaffDetailsPage::runAction(StaffAction action)
{
    if (!m_profile)
        return;
    // These two return inside the switch; falling through would also start the shared menu action
    // for the same click.
    switch (action) {
    case StaffAction::deactivate: fireAndForget(deactivate(), "deactivating a team member"); return;
    case StaffAction::activate: fireAndForget(reactivate(), "reactivating a team member"); return;
    default: break;
    }
    fireAndForget(runStaffMenuAction(this, m_profile->member, action), "a team member's action");
}

QCoro::Task<void> StaffDetailsPage::deactivate()
{
    if (!m_profile)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Member and name are copied because a reload can replace m_profile while the question is
    // open. The question, the write and the final message then all speak of the same member.
    const StaffMember member = m_profile->member;
    const QString name = member.name();
    const QPointer<StaffDetailsPage> page(this);
    auto run = [page, member] {
        return containerOf(page).read(staffActionsProvider.notifier()).setActive(member, false);
    };
    ConfirmTexts question{.title = texts.staffDeactivateTitle(),
                          .message = texts.staffDeactivateMessage(name),
                          .confirmLabel = texts.staffDeactivate(),
                          .destructive = true};
    ActionReport<StaffMember> report{
        .done = [page, name](const StaffMember &) { return AppLocalizations::of(page).staffDeactivated(name); },
        .busy = [page] { return page && containerOf(page).read(staffActionsProvider).busy; }};
    QCoro::Task<void> asking = confirmAndRun(this, std::move(run), std::move(question), std::move(report));
    co_await std::move(asking);
}

QCoro::Task<void> StaffDetailsPage::reactivate()
{
    if (!m_profile)
        co_return;
    // Unlike deactivation this asks nothing first: the write is requested directly and its outcome
    // handed to reportResult.
    QCoro::Task<Outcome<StaffMember>> writing =
        containerOf(this).read(staffActionsProvider.notifier()).setActive(m_profile->member, true);
    QCoro::Task<void> reporting = reportResult(this, std::move(writing));
    co_await std::move(reporting);
}

QCoro::Task<void> StaffDetailsPage::reload()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // Both providers are invalidated before the future is read, so the wait is for the new load
    // and not for the result already held. Only the profile is awaited; the pay slips reload on
    // their own.
    container->invalidate(memberPayslipsProvider(m_staffId));
    container->invalidate(staffProfileProvider(m_staffId));
    const auto loaded = container->read(staffProfileProvider(m_staffId).future());
    try {
        // A failed load is caught so that the refresh still ends normally.
        co_await loaded;
    } catch (...) {
        // The failure shows in the page's error view.
    }
}

void StaffDetailsPage::retranslate()
{
    // Sets all the text the page itself holds, and also fills the tab bar, so it runs after m_tabs
    // or m_open changes as well as after a language change.
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setBack(AppModule(AppModule::staff).label(texts), [this] { goToLocation(this, AppModule(AppModule::staff).path()); });
    for (const StaffAction action : staffHeaderActions) {
        QString label;
        switch (action) {
        case StaffAction::deactivate: label = texts.staffDeactivate(); break;
        case StaffAction::activate: label = texts.staffReactivate(); break;
        default: label = staffMenuLabel(texts, kit, action); break;
        }
        m_actions.value(action)->setLabel(label);
    }
    QList<AppTabBar::Tab> tabs;
    for (const ProfileTab tab : m_tabs)
        tabs.append({profileTabLabel(texts, tab), profileTabIcon(tab)});
    m_tabBar->setTabs(tabs);
    // Before the first profile m_tabs is empty, so indexOf gives -1 and no tab is selected.
    m_tabBar->setSelectedIndex(int(m_tabs.indexOf(m_open)));
    if (!m_profile)
        return;
    // Title and subtitle come from the member's data, so they wait for a profile, while the labels
    // above are set without one.
    setTitle(m_profile->member.name());
    setSubtitle(m_profile->member.position.name);
}

void StaffDetailsPage::changeEvent(QEvent *event)
{
    // The base class handles the event first, then the page replaces its own texts, which were set
    // as finished strings and would otherwise stay in the old language.
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

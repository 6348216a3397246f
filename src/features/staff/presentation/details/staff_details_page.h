#pragma once

// The page of one team member ("/staff/:staffId", the open tab in the address's "tab"): the name
// and job, the actions the server allows on the member (edit, sign-in, deactivate, reactivate) and
// the tabs a reader may open: the overview, the schedule, pay (only when the member's answer
// carries their pay) and pay slips (only with the payroll permission). An unknown or hidden tab
// opens the overview; choosing another tab goes to its address.

#include "features/staff/domain/staff.h"
#include "features/staff/presentation/details/staff_profile_state.h"
#include "kit/design_system/app_page.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace velmora {

class AppButton;
class AppTabBar;
class AsyncView;
class PayslipTile;
template <typename T>
class PagedSliverList;

// The pay slips tab: every slip of the member, newest first as the server lists them, each opening
// the slip's page; an empty card when there is none.
class MemberPayslipsView final : public QWidget {
    Q_OBJECT
public:
    explicit MemberPayslipsView(QString staffId, QWidget *parent = nullptr);
    PagedSliverList<PayslipSummary> *list() const { return m_list; }

private:
    PagedSliverList<PayslipSummary> *m_list;
};

class StaffDetailsPage final : public AppPage {
    Q_OBJECT
public:
    StaffDetailsPage(QString staffId, std::optional<QString> tab, QWidget *parent = nullptr);

    const QString &staffId() const { return m_staffId; }
    // The tabs shown and the open one, as last worked out.
    const QList<ProfileTab> &visibleTabs() const { return m_tabs; }
    ProfileTab openTab() const { return m_open; }
    AsyncView *asyncView() const { return m_async; }
    AppTabBar *tabBar() const { return m_tabBar; }
    QWidget *tabContent() const { return m_content; }
    // The header button of an action; shown only when the member allows it.
    AppButton *actionButton(StaffAction action) const { return m_actions.value(action); }
    // The header buttons shown, in their order.
    QList<AppButton *> shownActions() const;

    // Goes to the tab's address unless it is the one open.
    void chooseTab(ProfileTab tab);
    // Asks, then deactivates the member; says so in a snack bar.
    QCoro::Task<void> deactivate();
    // Reactivates the member at once; only a failure is said.
    QCoro::Task<void> reactivate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showProfile(const StaffProfile &profile);
    void refreshTabs();
    void buildTab();
    // Whether the open tab, once built, stays through a reload of the member.
    bool builtTabStays() const;
    void retranslate();
    void runAction(StaffAction action);
    QCoro::Task<void> reload();

    QString m_staffId;
    std::optional<QString> m_tabText;
    std::optional<StaffProfile> m_profile;
    bool m_maySeePayslips = false;
    QList<ProfileTab> m_tabs;
    ProfileTab m_open = ProfileTab::overview;
    std::optional<ProfileTab> m_built;
    bool m_builtMayEdit = false;
    AsyncView *m_async;
    AppTabBar *m_tabBar;
    QWidget *m_tabHost;
    QPointer<QWidget> m_content;
    QHash<StaffAction, AppButton *> m_actions;
};

} // namespace velmora

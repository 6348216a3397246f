#pragma once

// The staff page ("/staff"): everyone who works the events, split by sign-in into three tabs, with
// a search, the "On leave today" and "Show inactive" chips and the paged list of members, each
// opening the member's page and offering the member's menu (edit, and the sign-in actions the
// server allows); "Add member" opens the team member form.

#include "features/staff/domain/staff.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class AppButton;
class AppChip;

class StaffPage final : public AppPage {
    Q_OBJECT
public:
    explicit StaffPage(QWidget *parent = nullptr);

    AppButton *addButton() const { return m_add; }
    AppTabBar *tabBar() const { return m_control->tabBar(); }
    AppSearchField *searchField() const { return m_control->searchField(); }
    AppChip *onLeaveChip() const { return m_onLeave; }
    AppChip *inactiveChip() const { return m_inactive; }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    PagedSliverList<StaffMember> *list() const { return m_control->listOf<StaffMember>(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QWidget *tileFor(const StaffMember &member);
    void add();

    AppButton *m_add;
    AppChip *m_onLeave;
    AppChip *m_inactive;
    ListPageControl *m_control;
};

} // namespace velmora

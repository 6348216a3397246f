#pragma once

// "/tasks": the team's tasks in three tabs (Mine, Open, Done) with a search, a page of 30 at a
// time as grouped rows, and "New task".

#include "features/tasks/domain/task.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class AppButton;

class TasksPage final : public AppPage {
    Q_OBJECT
public:
    explicit TasksPage(QWidget *parent = nullptr);

    AppButton *newButton() const { return m_new; }
    AppTabBar *tabBar() const { return m_control->tabBar(); }
    AppSearchField *searchField() const { return m_control->searchField(); }
    PagedSliverList<Task> *list() const { return m_control->listOf<Task>(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    ListEmpty empty();
    void retranslate();

    AppButton *m_new;
    ListPageControl *m_control;
};

} // namespace velmora

#pragma once

// "/tasks": the team's tasks in three tabs (Mine, Open, Done) with a search, a page of 30 at a
// time as grouped rows, and "New task".

#include "features/tasks/domain/task.h"
#include "kit/design_system/app_page.h"

#include <QCoro/QCoroTask>

namespace velmora {

class AppButton;
class AppEmptyCard;
class AppSearchField;
class AppTabBar;
template <typename T>
class PagedSliverList;

class TasksPage final : public AppPage {
    Q_OBJECT
public:
    explicit TasksPage(QWidget *parent = nullptr);

    AppButton *newButton() const { return m_new; }
    AppTabBar *tabBar() const { return m_tabs; }
    AppSearchField *searchField() const { return m_search; }
    PagedSliverList<Task> *list() const { return m_list; }
    AppEmptyCard *emptyCard() const { return m_empty; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showEmpty();
    void retranslate();
    QCoro::Task<void> reload();

    AppButton *m_new;
    AppTabBar *m_tabs;
    AppSearchField *m_search;
    AppEmptyCard *m_empty;
    PagedSliverList<Task> *m_list;
};

} // namespace velmora

#pragma once

// "/events": the selected venue's events in three tabs (Today, Upcoming, Past) with a search, a
// page of 30 at a time as event cards with their readiness; a card opens its event.

#include "features/events/domain/event.h"
#include "kit/design_system/app_page.h"

#include <QCoro/QCoroTask>

namespace velmora {

class AppEmptyCard;
class AppSearchField;
class AppTabBar;
class VenueSwitcher;
template <typename T>
class PagedSliverList;

class EventsPage final : public AppPage {
    Q_OBJECT
public:
    explicit EventsPage(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_tabs; }
    AppSearchField *searchField() const { return m_search; }
    PagedSliverList<EventSummary> *list() const { return m_list; }
    AppEmptyCard *emptyCard() const { return m_empty; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showEmpty();
    void retranslate();
    QCoro::Task<void> reload();

    QString m_venueName;
    VenueSwitcher *m_switcher;
    AppTabBar *m_tabs;
    AppSearchField *m_search;
    AppEmptyCard *m_empty;
    PagedSliverList<EventSummary> *m_list;
};

} // namespace velmora

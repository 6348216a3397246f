#pragma once

// "/events": the selected venue's events in three tabs (Today, Upcoming, Past) with a search, a
// page of 30 at a time as event cards with their readiness; a card opens its event.

#include "features/events/domain/event.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class VenueSwitcher;

class EventsPage final : public AppPage {
    Q_OBJECT
public:
    explicit EventsPage(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_control->tabBar(); }
    AppSearchField *searchField() const { return m_control->searchField(); }
    PagedSliverList<EventSummary> *list() const { return m_control->listOf<EventSummary>(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    ListEmpty empty();
    void retranslate();

    QString m_venueName;
    VenueSwitcher *m_switcher;
    ListPageControl *m_control;
};

} // namespace velmora

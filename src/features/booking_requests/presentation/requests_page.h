#pragma once

// "/requests": the booking requests that reached the organization, by tab (All, Waiting,
// Accepted, Declined, Cancelled or expired) and venue, a page of 30 at a time as cards, with the
// number waiting for an answer under the title. A card opens the request's page; F5 (or pulling
// past the top) asks for the waiting count again and reloads the inbox.

#include "features/booking_requests/domain/market_request.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class RequestCard;
class VenueFilterChips;

class RequestsPage final : public AppPage {
    Q_OBJECT
public:
    explicit RequestsPage(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_control->tabBar(); }
    VenueFilterChips *venueChips() const { return m_venues; }
    PagedSliverList<MarketRequest> *list() const { return m_control->listOf<MarketRequest>(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    AppEmptyView *emptyView() const { return m_control->emptyView(); }
    QList<RequestCard *> cards() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    ListEmpty empty();
    void retranslate();

    VenueFilterChips *m_venues;
    ListPageControl *m_control;
    int m_waiting = 0;
};

} // namespace velmora

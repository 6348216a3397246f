#pragma once

// The venues page ("/venues"): the organization's venues as a grid of cards with a search, and
// "New venue" for members who may manage venues.

#include "features/venues/domain/venue.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/widgets/list_page.h"

#include <QWidget>

namespace velmora {

class AppBadge;
class AppButton;
class AppImage;
class AppText;
class ProviderContainer;

// Whether the signed-in member may manage venues; false when nobody is signed in.
bool canManageVenues(ProviderContainer &container);

// One venue of the grid: the cover (a building while loading or without one) with "Inactive" over
// it for an inactive venue, the name on one line, the city, and badges: the hall count, the guest
// range when known, and the marketplace badge of a listed venue while the marketplace is on.
// Tapping it (or Enter and Space) opens the venue's page.
class VenueCard final : public AppCard {
    Q_OBJECT
public:
    // `container` gives the marketplace switch to the card's badge.
    VenueCard(const VenueSummary &venue, ProviderContainer &container, QWidget *parent = nullptr);

    const VenueSummary &venue() const { return m_venue; }
    AppImage *cover() const { return m_cover; }
    AppBadge *inactiveBadge() const { return m_inactive; }
    AppText *nameText() const { return m_name; }
    AppText *cityText() const { return m_city; }
    AppBadge *hallsBadge() const { return m_halls; }
    AppBadge *guestsBadge() const { return m_guests; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();

    VenueSummary m_venue;
    AppImage *m_cover;
    AppBadge *m_inactive;
    AppText *m_name;
    AppText *m_city;
    AppBadge *m_halls;
    AppBadge *m_guests;
};

class VenuesPage final : public AppPage {
    Q_OBJECT
public:
    explicit VenuesPage(QWidget *parent = nullptr);

    AppSearchField *searchField() const { return m_control->searchField(); }
    AppButton *newButton() const { return m_new; }
    PagedSliverList<VenueSummary> *list() const { return m_control->listOf<VenueSummary>(); }
    AppEmptyView *emptyView() const { return m_control->emptyView(); }

    // Opens the profile form for a new venue; a created venue opens its page.
    QCoro::Task<void> createVenue();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    ListEmpty empty();
    void showAccess(bool canEdit);

    bool m_canEdit = false;
    AppButton *m_new;
    ListPageControl *m_control;
};

} // namespace velmora

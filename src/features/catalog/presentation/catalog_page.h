#pragma once

// The catalog module's page: the catalog of the venue selected in the shell, one kind at a time,
// as a paged grid of item cards with a search (the kit's list page control, its tabs and search
// inside the view that loads the venues). Members with the catalog permission create items
// and open them in the item form; everyone else sees the same list with inert cards.

#include "features/catalog/domain/catalog.h"
#include "features/venues/domain/venue.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_search_field.h"
#include "kit/widgets/list_page.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace velmora {

class AppTabBar;
class AsyncView;
class PagedListView;
class VenueSwitcher;

class CatalogPage final : public AppPage {
    Q_OBJECT
public:
    explicit CatalogPage(QWidget *parent = nullptr);

    CatalogKind kind() const;
    QString search() const;
    bool mayEdit() const { return m_mayEdit; }
    // The selected venue's id, absent while none is selected.
    std::optional<QString> venueId() const;

    // Shows another kind (as its tab does): the search is emptied.
    void selectKind(CatalogKind kind);

    AppTabBar *kindTabs() const;
    AppSearchField *searchField() const;
    // The create button; null while it is not offered.
    AppButton *newButton() const { return m_newButton; }
    VenueSwitcher *venueSwitcher() const { return m_switcher; }
    AsyncView *venueView() const { return m_venueView; }
    AppEmptyCard *noVenueCard() const { return m_noVenue; }
    // The list of the shown kind; null while no venue is selected.
    PagedListView *list() const;
    AppEmptyView *emptyView() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showVenue(const AsyncValue<std::optional<VenueSummary>> &venue);
    void showSession(bool mayEdit);
    void showKind(CatalogKind kind);
    void refreshActions();
    void retranslate();
    ListEmpty empty();
    void openForm(std::optional<CatalogItem> item);

    CatalogKind m_kind = CatalogKind::food;
    bool m_mayEdit = false;
    std::optional<VenueSummary> m_venue;
    bool m_expanded = false;

    AsyncView *m_venueView;
    QWidget *m_venueContent;
    AppEmptyCard *m_noVenue;
    QWidget *m_controls;
    ListPageControl *m_control;
    QPointer<AppButton> m_newButton;
    VenueSwitcher *m_switcher = nullptr;
};

} // namespace velmora

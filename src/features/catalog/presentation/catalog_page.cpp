/*
 * Shows the selected venue's catalog as tiles with kind tabs and a search field, and opens the
 * item form for members who may edit. The kind, session and venue live in providers; observers
 * copy their changes into `m_kind`, `m_mayEdit` and `m_venue`, which the handlers here then read.
 * Each handler updates its member first and calls `refreshActions` afterwards, since the header's
 * actions are rebuilt from those members. The list and its controls are shown only while a venue
 * is selected.
 */
#include "features/catalog/presentation/catalog_page.h"

#include "shared/state/venue_scope.h"
#include "shared/widgets/venue_switcher.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/catalog/presentation/catalog_item_card.h"
#include "features/catalog/presentation/catalog_item_form.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "features/catalog/presentation/catalog_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

namespace catalog_page_detail {

constexpr int tileWidth = 340;

} // namespace catalog_page_detail

CatalogPage::CatalogPage(QWidget *parent) : AppPage(QString(), parent)
{
    ProviderContainer &container = containerOf(this);
    // Known before the list asks for its first page: a change found later makes the list again,
    // which would ask for that page a second time on every opening.
    const std::optional<AuthSession> session = container.read(sessionProvider);
    m_mayEdit = session && session->can(PermissionKey::catalog);

    // The header's content holds both the card for "no venue" and the list's controls; `showVenue`
    // makes one of them visible at a time.
    m_venueContent = new QWidget;
    auto *venueColumn = new QVBoxLayout(m_venueContent);
    venueColumn->setContentsMargins(0, 0, 0, 0);
    venueColumn->setSpacing(0);
    m_noVenue = new AppEmptyCard(AppIcon::business(), QString(), QString());
    venueColumn->addWidget(m_noVenue);
    m_controls = new QWidget;
    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(AppGaps::l);
    venueColumn->addWidget(m_controls);

    m_venueView = new AsyncView(m_venueContent, invalidating(container, venueOptionsProvider));
    setHeader(m_venueView);

    m_control = ListPageControl::build<CatalogItem>(this, catalogPageListProvider, PagedListStyle::tiles)
                    .tiles(catalog_page_detail::tileWidth)
                    .items([this](const CatalogItem &item) -> QWidget * {
                        // The right to edit is read when a card is made, so an existing card keeps
                        // its behaviour until the list is made again. The tap handler holds its
                        // own copy of the item and opens the form with it.
                        if (!m_mayEdit)
                            return new CatalogItemCard(item);
                        return new CatalogItemCard(item, [this, item] { openForm(item); });
                    })
                    .tabs(catalogKindProvider, allCatalogKinds(),
                          [this](CatalogKind kind) {
                              return AppTabBar::Tab{CatalogLabels::catalogKind(AppLocalizations::of(this), kind),
                                                    catalogKindIcon(kind)};
                          })
                    .search(catalogSearchProvider, [this] { return AppLocalizations::of(this).catalogSearchHint(); })
                    .empty([this] { return empty(); }, ListEmptyFrame::bare)
                    .headerInto(m_controls)
                    .create();
    // Stays hidden until `showVenue` receives a selected venue.
    m_control->list()->hide();

    // Set before watching, so the header is rebuilt only when the window enters or leaves the
    // expanded size, not on other size changes.
    m_expanded = WindowSizeContext::windowSize(this) == WindowSize::expanded;
    WindowSizeWatcher::watch(this, [this](WindowSize size) {
        const bool expanded = size == WindowSize::expanded;
        if (expanded != m_expanded) {
            m_expanded = expanded;
            refreshActions();
        }
    });

    observe(this, container, catalogKindProvider, &CatalogPage::showKind);
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        showSession(session && session->can(PermissionKey::catalog));
    });
    observe(this, container, selectedVenueProvider, &CatalogPage::showVenue);
    // The page's title and the card for "no venue" were created without texts. Both calls are
    // needed here because `showKind` and `showSession` return early when the value is the one
    // already held, and then build no actions.
    retranslate();
    refreshActions();
}

CatalogKind CatalogPage::kind() const
{
    return m_kind;
}

QString CatalogPage::search() const
{
    return containerOf(const_cast<CatalogPage *>(this)).read(catalogSearchProvider);
}

std::optional<QString> CatalogPage::venueId() const
{
    if (!m_venue)
        return std::nullopt;
    return m_venue->id;
}

AppTabBar *CatalogPage::kindTabs() const
{
    return m_control->tabBar();
}

AppSearchField *CatalogPage::searchField() const
{
    return m_control->searchField();
}

PagedListView *CatalogPage::list() const
{
    // Null without a venue even though the control still has its list, so callers get only a list
    // the page is showing.
    return m_venue ? m_control->list() : nullptr;
}

AppEmptyView *CatalogPage::emptyView() const
{
    return m_venue ? m_control->emptyView() : nullptr;
}

void CatalogPage::showSession(bool mayEdit)
{
    if (mayEdit == m_mayEdit)
        return;
    // Must change before the calls below: the header's actions and the new cards are built from
    // it.
    m_mayEdit = mayEdit;
    refreshActions();
    m_control->retranslate();
    // The cards on screen were made tappable or inert: the list is made again.
    containerOf(this).invalidate(catalogPageListProvider);
}

void CatalogPage::showVenue(const AsyncValue<std::optional<VenueSummary>> &venue)
{
    // An error that still carries a value goes to the last branch, so a failed reload keeps the
    // venue and its list on screen.
    if (venue.hasError() && !venue.hasValue()) {
        m_venueView->showError(venue.error());
    } else if (!venue.hasValue()) {
        m_venueView->showLoading();
    } else {
        const std::optional<VenueSummary> &selected = venue.value();
        // Compared before `m_venue` is overwritten. When the first test is false, both are set or
        // both are empty, so `m_venue` can be dereferenced once `selected` is known to be set.
        // From none to venue "a" is a change; "a" again with other details is not, though the new
        // summary is still stored.
        const bool changed = !m_venue != !selected || (selected && m_venue->id != selected->id);
        m_venue = selected;
        m_noVenue->setVisible(!m_venue);
        m_controls->setVisible(bool(m_venue));
        m_control->list()->setVisible(bool(m_venue));
        m_venueView->showContent();
        setSubtitle(selectedVenueLabel(venue, QString()));
        if (changed)
            refreshActions();
        return;
    }
    // While the venues load or after they failed there is no list to show.
    m_venue.reset();
    m_control->list()->hide();
    setSubtitle(selectedVenueLabel(venue, QString()));
    refreshActions();
}

void CatalogPage::selectKind(CatalogKind kind)
{
    // Only the provider is written; `m_kind` and the header follow when the observer calls
    // `showKind`.
    containerOf(this).read(catalogKindProvider.notifier()).set(kind);
}

void CatalogPage::showKind(CatalogKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // Each kind is searched afresh: emptying the field drops a keystroke still waiting too.
    if (AppSearchField *field = m_control->searchField())
        field->lineEdit()->clear();
    // The search text is also emptied at its provider, so the new kind does not depend on the
    // field reporting that it was cleared.
    containerOf(this).read(catalogSearchProvider.notifier()).set(QString());
    refreshActions();
}

void CatalogPage::refreshActions()
{
    QList<QWidget *> actions;
    // Both pointers are reset first because either widget may be left out this time; `retranslate`
    // relies on a null `m_newButton` to skip the label.
    m_switcher = nullptr;
    m_newButton = nullptr;
    if (!m_expanded) {
        m_switcher = new VenueSwitcher(containerOf(this));
        actions.append(m_switcher);
    }
    // Creating needs both the right and a venue to create in, the same two conditions `openForm`
    // checks. The label is fixed to the current kind, hence the rebuild in `showKind`.
    if (m_mayEdit && m_venue) {
        auto *add = new AppButton(CatalogLabels::catalogNewItemLabel(AppLocalizations::of(this), m_kind));
        add->setLeadingIcon(AppIcon::add());
        connect(add, &AppButton::clicked, this, [this] { openForm(std::nullopt); });
        m_newButton = add;
        actions.append(add);
    }
    setActions(actions);
}

void CatalogPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleCatalog());
    m_noVenue->view()->setTitle(texts.catalogNoVenueTitle());
    m_noVenue->view()->setMessage(texts.catalogNoVenueMessage());
    if (m_newButton)
        m_newButton->setLabel(CatalogLabels::catalogNewItemLabel(texts, m_kind));
}

ListEmpty CatalogPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Asked when the tab changes, before this page hears of the new kind: read from its provider.
    const CatalogKind kind = containerOf(this).read(catalogKindProvider);
    ListEmpty empty{catalogKindIcon(kind), texts.catalogEmptyTitle(CatalogLabels::catalogKind(texts, kind)),
                    texts.catalogEmptyMessage()};
    // Members who may not edit get the message without a button. The action takes the kind from
    // `m_kind` when it is pressed, not the one read above.
    if (m_mayEdit) {
        empty.actionLabel = CatalogLabels::catalogNewItemLabel(texts, kind);
        empty.action = [this] { openForm(std::nullopt); };
    }
    return empty;
}

void CatalogPage::openForm(std::optional<CatalogItem> item)
{
    // Checked again at the moment of opening, because a card or an empty view's button made
    // earlier may still be there after the right or the venue has gone.
    if (!m_venue || !m_mayEdit)
        return;
    // A click handler cannot await the form, so its task is left to run on its own. The venue's id
    // is passed by value: selecting another venue while the form is open does not move the item
    // there.
    fireAndForget(showCatalogItemForm(this, std::move(item), m_kind, m_venue->id), "the catalog item form");
}

void CatalogPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // The title, the card's texts and the button's label are plain strings set by hand, so they
    // have to be set again when the language changes.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

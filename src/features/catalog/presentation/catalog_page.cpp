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
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace catalog_page_detail {

constexpr int tileWidth = 340;

} // namespace catalog_page_detail

CatalogPage::CatalogPage(QWidget *parent) : AppPage(QString(), parent)
{
    ProviderContainer &container = containerOf(this);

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
    QList<AppTabBar::Tab> tabs;
    for (CatalogKind kind : allCatalogKinds())
        tabs.append({QString(), catalogKindIcon(kind)});
    m_tabs = new AppTabBar(tabs, int(allCatalogKinds().indexOf(m_kind)));
    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        if (index >= 0 && index < allCatalogKinds().size())
            selectKind(allCatalogKinds().at(index));
    });
    controls->addWidget(m_tabs);
    venueColumn->addWidget(m_controls);

    m_venueView = new AsyncView(m_venueContent, invalidating(container, venueOptionsProvider));
    setHeader(m_venueView);

    m_listBox = new QWidget;
    auto *listColumn = new QVBoxLayout(m_listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    addContent(m_listBox);

    makeSearchField();
    retranslate();

    m_expanded = WindowSizeContext::windowSize(this) == WindowSize::expanded;
    WindowSizeWatcher::watch(this, [this](WindowSize size) {
        const bool expanded = size == WindowSize::expanded;
        if (expanded != m_expanded) {
            m_expanded = expanded;
            refreshActions();
        }
    });
    setOnRefresh([this] { return refreshList(); });

    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        showSession(session && session->can(PermissionKey::catalog));
    });
    observe(this, container, selectedVenueProvider, &CatalogPage::showVenue);
    refreshActions();
}

std::optional<QString> CatalogPage::venueId() const
{
    if (!m_venue)
        return std::nullopt;
    return m_venue->id;
}

CatalogListArgs CatalogPage::listArgs() const
{
    return CatalogListArgs{m_kind, m_search, m_venue ? m_venue->id : QString()};
}

void CatalogPage::showSession(bool mayEdit)
{
    if (mayEdit == m_mayEdit)
        return;
    m_mayEdit = mayEdit;
    refreshActions();
    rebuildList();
}

void CatalogPage::showVenue(const AsyncValue<std::optional<VenueSummary>> &venue)
{
    if (venue.hasError() && !venue.hasValue()) {
        m_venueView->showError(venue.error());
    } else if (!venue.hasValue()) {
        m_venueView->showLoading();
    } else {
        const std::optional<VenueSummary> &selected = venue.value();
        const bool changed = !m_venue != !selected || (selected && m_venue->id != selected->id);
        m_venue = selected;
        m_noVenue->setVisible(!m_venue);
        m_controls->setVisible(bool(m_venue));
        m_venueView->showContent();
        setSubtitle(selectedVenueLabel(venue, QString()));
        if (changed) {
            refreshActions();
            rebuildList();
        }
        return;
    }
    // While the venues load or after they failed there is no list to show.
    m_venue.reset();
    setSubtitle(selectedVenueLabel(venue, QString()));
    refreshActions();
    rebuildList();
}

void CatalogPage::selectKind(CatalogKind kind)
{
    m_kind = kind;
    m_search.clear();
    m_tabs->setSelectedIndex(int(allCatalogKinds().indexOf(kind)));
    makeSearchField();
    refreshActions();
    rebuildList();
}

void CatalogPage::setSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_search)
        return;
    m_search = trimmed;
    rebuildList();
}

void CatalogPage::makeSearchField()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    auto *field = new AppSearchField(AppLocalizations::of(this).catalogSearchHint(), kit.clear());
    connect(field, &AppSearchField::changed, this, &CatalogPage::setSearch);
    auto *controls = static_cast<QVBoxLayout *>(m_controls->layout());
    if (m_searchField) {
        delete controls->replaceWidget(m_searchField, field); // the old field's layout item is ours
        delete m_searchField.data();
    } else {
        controls->addWidget(field);
    }
    m_searchField = field;
}

void CatalogPage::rebuildList()
{
    if (m_list) {
        // Not at once: the list may be in the middle of delivering an event.
        m_list->hide();
        m_listBox->layout()->removeWidget(m_list);
        m_list->deleteLater();
        m_list = nullptr;
    }
    m_empty = nullptr;
    if (!m_venue) {
        m_listBox->hide();
        return;
    }
    auto *empty = new AppEmptyView(AppIcon(), QString(), QString());
    m_empty = empty;
    auto *list = new PagedSliverList<CatalogItem>(PagedListStyle::tiles, empty);
    list->setTileWidth(catalog_page_detail::tileWidth);
    const bool mayEdit = m_mayEdit;
    list->setItemBuilder([this, mayEdit](const CatalogItem &item) -> QWidget * {
        if (!mayEdit)
            return new CatalogItemCard(item);
        return new CatalogItemCard(item, [this, item] { openForm(item); });
    });
    m_list = list;
    m_listBox->layout()->addWidget(list);
    m_listBox->show();
    applyEmptyTexts();
    list->bind(containerOf(this), catalogListProvider(listArgs()));
}

void CatalogPage::refreshActions()
{
    QList<QWidget *> actions;
    m_switcher = nullptr;
    m_newButton = nullptr;
    if (!m_expanded) {
        m_switcher = new VenueSwitcher(containerOf(this));
        actions.append(m_switcher);
    }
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
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.moduleCatalog());
    m_noVenue->view()->setTitle(texts.catalogNoVenueTitle());
    m_noVenue->view()->setMessage(texts.catalogNoVenueMessage());
    QList<AppTabBar::Tab> tabs;
    for (CatalogKind kind : allCatalogKinds())
        tabs.append({CatalogLabels::catalogKind(texts, kind), catalogKindIcon(kind)});
    const int selected = m_tabs->selectedIndex();
    m_tabs->setTabs(tabs);
    m_tabs->setSelectedIndex(selected);
    if (m_searchField) {
        m_searchField->setHint(texts.catalogSearchHint());
        m_searchField->setClearTooltip(kit.clear());
    }
    if (m_newButton)
        m_newButton->setLabel(CatalogLabels::catalogNewItemLabel(texts, m_kind));
    applyEmptyTexts();
}

void CatalogPage::applyEmptyTexts()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    if (m_empty) {
        if (!m_search.isEmpty()) {
            m_empty->setIcon(AppIcon::search());
            m_empty->setTitle(kit.noMatches());
            m_empty->setMessage(kit.noMatchesHint());
            m_empty->setAction(QString(), {});
        } else {
            m_empty->setIcon(catalogKindIcon(m_kind));
            m_empty->setTitle(texts.catalogEmptyTitle(CatalogLabels::catalogKind(texts, m_kind)));
            m_empty->setMessage(texts.catalogEmptyMessage());
            if (m_mayEdit)
                m_empty->setAction(CatalogLabels::catalogNewItemLabel(texts, m_kind), [this] { openForm(std::nullopt); });
            else
                m_empty->setAction(QString(), {});
        }
    }
}

void CatalogPage::openForm(std::optional<CatalogItem> item)
{
    if (!m_venue || !m_mayEdit)
        return;
    fireAndForget(showCatalogItemForm(this, std::move(item), m_kind, m_venue->id), "the catalog item form");
}

QCoro::Task<void> CatalogPage::refreshList()
{
    if (!m_venue)
        co_return;
    ProviderContainer &container = containerOf(this);
    const auto member = catalogListProvider(listArgs());
    container.invalidate(member);
    const auto future = container.read(member.future());
    try {
        co_await future;
    } catch (...) {
        // The list shows the failure with its retry; the refresh indicator only has to stop.
    }
}

void CatalogPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

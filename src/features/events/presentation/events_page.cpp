#include "features/events/presentation/events_page.h"

#include "features/events/presentation/event_card.h"
#include "features/events/presentation/event_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/venue_switcher.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int eventTileWidth = 340;
constexpr int eventSearchWidth = 420;
constexpr int eventSearchWait = 300;

QString eventTabLabel(const AppLocalizations &texts, EventTab tab)
{
    switch (tab) {
    case EventTab::today:
        return texts.eventsTabToday();
    case EventTab::upcoming:
        return texts.eventsTabUpcoming();
    case EventTab::past:
        break;
    }
    return texts.eventsTabPast();
}

QString eventEmptyTitle(const AppLocalizations &texts, EventTab tab)
{
    switch (tab) {
    case EventTab::today:
        return texts.eventsEmptyToday();
    case EventTab::upcoming:
        return texts.eventsEmptyUpcoming();
    case EventTab::past:
        break;
    }
    return texts.eventsEmptyPast();
}

} // namespace

EventsPage::EventsPage(QWidget *parent)
    : AppPage(QString(), parent), m_switcher(new VenueSwitcher(containerOf(this)))
{
    ProviderContainer &container = containerOf(this);
    setActions({m_switcher});
    auto *controls = new QWidget;
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const QList<EventTab> tabs = allEventTabs();
    m_tabs = new AppTabBar(QList<AppTabBar::Tab>(tabs.size()), int(tabs.indexOf(container.read(eventTabProvider))));
    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        const QList<EventTab> all = allEventTabs();
        if (index >= 0 && index < all.size())
            containerOf(this).read(eventTabProvider.notifier()).set(all.at(index));
    });
    column->addWidget(m_tabs, 0, Qt::AlignLeading);
    m_search = new AppSearchField(QString(), VelmoraKitLocalizations::of(this).clear());
    m_search->setWait(eventSearchWait);
    m_search->setMaxWidth(eventSearchWidth);
    connect(m_search, &AppSearchField::changed, this,
            [this](const QString &text) { containerOf(this).read(eventSearchProvider.notifier()).set(text); });
    column->addWidget(m_search);
    setHeader(controls);

    m_empty = new AppEmptyCard(AppIcon::named(QStringLiteral("celebration")), QString(), QString());
    m_list = new PagedSliverList<EventSummary>(PagedListStyle::cards, m_empty);
    m_list->setTileWidth(eventTileWidth);
    const QPointer<EventsPage> self(this);
    m_list->setItemBuilder([self](const EventSummary &summary) {
        return new EventCard(summary, [self, id = summary.id] {
            if (self)
                goToLocation(self, Routes::event(id));
        });
    });
    m_list->bind(container, eventListProvider);
    addContent(m_list);

    observe(this, container, eventTabProvider, [this](const EventTab &tab) {
        m_tabs->setSelectedIndex(int(allEventTabs().indexOf(tab)));
        showEmpty();
    });
    observe(this, container, eventSearchProvider, [this](const QString &) { showEmpty(); });
    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &venue) {
        m_venueName = selectedVenueLabel(venue, m_venueName);
        setSubtitle(m_venueName);
    });
    // The switcher stands in the actions only while the shell's sidebar does not offer it.
    const auto placeSwitcher = [this](WindowSize size) { m_switcher->setVisible(size != WindowSize::expanded); };
    placeSwitcher(WindowSizeWatcher::watch(this, placeSwitcher)->current());
    setOnRefresh([this] { return reload(); });
    retranslate();
}

void EventsPage::showEmpty()
{
    ProviderContainer &container = containerOf(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    if (!container.read(eventSearchProvider).isEmpty()) {
        m_empty->view()->setIcon(AppIcon::search());
        m_empty->view()->setTitle(kit.noMatches());
        m_empty->view()->setMessage(kit.noMatchesHint());
        return;
    }
    m_empty->view()->setIcon(AppIcon::named(QStringLiteral("celebration")));
    m_empty->view()->setTitle(eventEmptyTitle(texts, container.read(eventTabProvider)));
    m_empty->view()->setMessage(texts.eventsEmptyMessage());
}

QCoro::Task<void> EventsPage::reload()
{
    ProviderContainer &container = containerOf(this);
    container.invalidate(eventListProvider);
    SharedFuture<PagedState<EventSummary>> loaded = container.read(eventListProvider.future());
    try {
        const PagedState<EventSummary> state = co_await loaded;
        Q_UNUSED(state);
    } catch (...) {
        // The list shows the failure with its retry.
    }
}

void EventsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleEvents());
    QList<AppTabBar::Tab> tabs;
    for (EventTab tab : allEventTabs())
        tabs.append({eventTabLabel(texts, tab), AppIcon()});
    const int selected = m_tabs->selectedIndex();
    m_tabs->setTabs(tabs);
    m_tabs->setSelectedIndex(selected);
    m_search->setHint(texts.eventsSearch());
    m_search->setClearTooltip(VelmoraKitLocalizations::of(this).clear());
    showEmpty();
}

void EventsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

/*
 * Builds the events screen by handing providers and callbacks to a generic list control, which
 * draws the tabs, search, cards and empty state. The chosen tab and the search text live in
 * providers, so the list follows them without the page passing anything on. The page itself keeps
 * its subtitle in step with the selected venue, the switcher with the window size and the title
 * with the language.
 */
#include "features/events/presentation/events_page.h"

#include "features/events/presentation/event_card.h"
#include "features/events/presentation/event_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/responsive/window_size.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/venue_switcher.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

namespace {

// `past` leaves the switch for the last return, so every path gives a text while the switch still
// names each tab without a `default`, which lets a compiler warn about a tab added later.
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
    // The pointer turns null when the page is destroyed, so a card's tap handler that outlives the
    // page navigates nowhere.
    const QPointer<EventsPage> self(this);
    m_control = ListPageControl::build<EventSummary>(this, eventListProvider, PagedListStyle::cards)
                    .items([self](const EventSummary &summary) {
                        return new EventCard(summary, [self, id = summary.id] {
                            if (self)
                                goToLocation(self, Routes::event(id));
                        });
                    })
                    .tabs(eventTabProvider, allEventTabs(),
                          [this](EventTab tab) { return AppTabBar::Tab{eventTabLabel(AppLocalizations::of(this), tab), AppIcon()}; })
                    .search(eventSearchProvider, [this] { return AppLocalizations::of(this).eventsSearch(); })
                    .empty([this] { return empty(); })
                    .create();

    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &venue) {
        m_venueName = selectedVenueLabel(venue, m_venueName);
        setSubtitle(m_venueName);
    });
    // The switcher stands in the actions only while the shell's sidebar does not offer it.
    const auto placeSwitcher = [this](WindowSize size) { m_switcher->setVisible(size != WindowSize::expanded); };
    // Registers the callback for later size changes and applies the present size at once, so the
    // first showing does not wait for a resize.
    placeSwitcher(WindowSizeWatcher::watch(this, placeSwitcher)->current());
    retranslate();
}

ListEmpty EventsPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The tab is read at the moment of the call, so the title fits the tab chosen then and not the
    // one the page opened with.
    return {AppIcon::named(QStringLiteral("celebration")), eventEmptyTitle(texts, containerOf(this).read(eventTabProvider)),
            texts.eventsEmptyMessage()};
}

void EventsPage::retranslate()
{
    setTitle(AppLocalizations::of(this).moduleEvents());
}

void EventsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

/*
 * Builds the requests inbox page: status tabs, venue chips, a paged list of cards, and a subtitle
 * with the number waiting. The chosen tab and venue live in providers, not in the widgets: a chip
 * writes the venue provider, the inbox refetches because it watches it, and the page's observer
 * marks the chip. Tapping a card navigates to that request's route. Pull and other refreshes run
 * through reloadRequests, which renews the count as well as the list.
 */
#include "features/booking_requests/presentation/requests_page.h"

#include "features/booking_requests/presentation/request_labels.h"
#include "features/booking_requests/presentation/request_state.h"
#include "features/booking_requests/presentation/widgets/request_card.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_icon.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/marketplace.h"
#include "shared/state/shell_counts.h"
#include "shared/widgets/finance_venue_filter.h"

#include <QEvent>

namespace velmora {

namespace {

// The page's reload: the waiting count asked for again, then the inbox's first page awaited.
QCoro::Task<void> reloadRequests(WeakContainer weak)
{
    // The container is held weakly and looked up at this moment, so a reload that outlives it
    // skips the count. The pointer is not kept across the co_await below.
    if (ProviderContainer *container = weak.get())
        container->invalidate(pendingRequestsProvider);
    co_await reloadPagedList(std::move(weak), HeldProvider(requestInboxProvider));
}

} // namespace

RequestsPage::RequestsPage(QWidget *parent) : AppPage(QString(), parent), m_venues(nullptr)
{
    ProviderContainer &container = containerOf(this);
    // The chips are created before the list control because belowTabs() takes them, and both must
    // exist before the observers below use them.
    m_venues = new VenueFilterChips(container, std::nullopt, [this](const std::optional<QString> &venueId) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(requestVenueProvider.notifier()).set(venueId);
    });

    m_control = ListPageControl::build<MarketRequest>(this, requestInboxProvider, PagedListStyle::cards)
                    .items([this](const MarketRequest &request) {
                        auto *card = new RequestCard(request);
                        // The id is copied into the lambda, since the request reference belongs to
                        // this call while a tap comes later.
                        connect(card, &AppCard::tapped, this,
                                [this, id = request.id] { goToLocation(this, Routes::request(id)); });
                        return card;
                    })
                    .tabs(requestTabProvider, allRequestTabs(),
                          [this](RequestTab tab) {
                              return AppTabBar::Tab{RequestLabels::tab(AppLocalizations::of(this), tab), AppIcon()};
                          })
                    .belowTabs(m_venues)
                    .empty([this] { return empty(); })
                    .create();
    setOnRefresh([weak = container.weak()] { return reloadRequests(weak); });

    // The empty-list wording depends on whether a venue is chosen, so the list control is
    // retranslated along with the chip selection.
    observe(this, container, requestVenueProvider, [this](const std::optional<QString> &venueId) {
        m_venues->setSelected(venueId);
        m_control->retranslate();
    });
    // Loading or failed counts as none waiting.
    observe(this, container, pendingRequestsProvider, [this](const AsyncValue<int> &count) {
        // Both tests must pass: a count that still carries an earlier value beside an error also
        // gives 0.
        m_waiting = count.hasValue() && !count.hasError() ? count.value() : 0;
        retranslate();
    });
    retranslate();
}

QList<RequestCard *> RequestsPage::cards() const
{
    QList<RequestCard *> all;
    const PagedListView *shown = m_control->list();
    for (int i = 0; i < shown->itemCount(); ++i) {
        QWidget *item = shown->itemView(i);
        // A list item may be the card itself or a wrapper around it, so the item is tried first
        // and its descendants next. Null items and items without a card are skipped, so the result
        // can be shorter than itemCount().
        auto *card = qobject_cast<RequestCard *>(item);
        if (!card && item)
            card = item->findChild<RequestCard *>();
        if (card)
            all.append(card);
    }
    return all;
}

ListEmpty RequestsPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    ProviderContainer &container = containerOf(this);
    // Either choice alone counts as a filter: the waiting tab with no venue gives the "none here"
    // text. With `all` and no venue the inbox really has no requests, and the marketplace setting
    // picks the message.
    const bool filtered =
        container.read(requestTabProvider) != RequestTab::all || container.read(requestVenueProvider).has_value();
    if (filtered)
        return {AppIcon::inbox(), texts.requestsNoneHere(), texts.requestsNoneHereMessage()};
    return {AppIcon::inbox(), texts.requestsNoneYet(),
            container.read(marketplaceEnabledProvider) ? texts.requestsNoneYetMessageMarketplace()
                                                       : texts.requestsNoneYetMessage()};
}

void RequestsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleRequests());
    // Zero has its own sentence, so the plural text is asked for positive counts only.
    setSubtitle(m_waiting > 0 ? texts.requestsWaiting(m_waiting, AppFormatters::of(this).number(m_waiting))
                              : texts.requestsNothingWaiting());
}

void RequestsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

/*
 * Builds the bookings list page around one list control and keeps its texts in step with the
 * address, the selected venue and the language. The constructor creates the control and the header
 * actions, then observes three providers. Their callbacks copy what the texts need into members:
 * the report link, the selected venue's name and the id and name pairs of the venues.
 * refreshSubtitle() and retranslate() read those members, so a language change needs no new load.
 */
#include "features/bookings/presentation/bookings_page.h"

#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/bookings_page_state.h"
#include "features/venues/domain/venue.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/responsive/window_size.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/venue_switcher.h"

#include <QEvent>

namespace velmora {

// The widgets are created with empty texts, which the closing retranslate() fills in. The list
// control has to exist before the header actions, which include its refresh button, and before the
// observers, since showLink() reaches for its tab bar.
BookingsPage::BookingsPage(QWidget *parent)
    : AppPage(QString(), parent), m_banner(new ReportLinkBanner(QString(), [this] { goToLocation(this, Routes::module(AppModule::bookings)); })),
      m_links(new AppButton(QString(), AppButtonVariant::outline)),
      m_new(new AppButton(QString(), AppButtonVariant::primary))
{
    ProviderContainer &container = containerOf(this);
    m_banner->hide();
    const QList<BookingTab> tabs = bookingTabs();
    // A tab's label is found by position: the index of the tab in bookingTabs() picks the entry of
    // this->tabs(). For example, completed is at index 4 and gets the fifth label, so both lists
    // must keep the same order.
    m_control = ListPageControl::build<BookingSummary>(this, bookingListProvider, PagedListStyle::tiles)
                    .tiles(tileWidth)
                    .items([this](const BookingSummary &summary) { return cardFor(summary); })
                    .tabs(bookingTabProvider, tabs, [this, tabs](BookingTab tab) { return this->tabs().value(tabs.indexOf(tab)); })
                    .belowTabs(m_banner)
                    .search(bookingSearchProvider, [this] { return AppLocalizations::of(this).bookingsSearchHint(); })
                    .refreshButton([this] { return AppLocalizations::of(this).bookingsRefresh(); })
                    .empty([this] {
                        const AppLocalizations &texts = AppLocalizations::of(this);
                        return ListEmpty{AppIcon::event(), texts.bookingsEmptyTitle(), texts.bookingsEmptyMessage(),
                                         texts.bookingsNew(), [this] { goToLocation(this, Routes::newBooking()); }};
                    })
                    .create();

    m_links->setLeadingIcon(AppIcon::named(QStringLiteral("link")));
    m_new->setLeadingIcon(AppIcon::add());
    auto *switcher = new VenueSwitcher(container);
    setActions({switcher, m_control->refreshButton(), m_links, m_new});
    // The switcher stands in the actions only while the shell's sidebar does not offer it.
    const auto placeSwitcher = [switcher](WindowSize size) { switcher->setVisible(size != WindowSize::expanded); };
    // Places the switcher for the current window size at once; the same function is handed to the
    // watcher for later sizes.
    placeSwitcher(WindowSizeWatcher::watch(this, placeSwitcher)->current());
    connect(m_links, &AppButton::clicked, this, [this] { goToLocation(this, Routes::bookingLinks); });
    connect(m_new, &AppButton::clicked, this, [this] { goToLocation(this, Routes::newBooking()); });

    observe(this, container, bookedLinkProvider, [this](const std::optional<BookedLink> &link) { showLink(link); });
    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &venue) {
        // Two things can be absent here: the pointer is null when there is no value, and the
        // optional it points to is empty when no venue is chosen. Both give an empty name.
        const std::optional<VenueSummary> *chosen = venue.valueOrNull();
        m_selectedVenueName = chosen && *chosen ? (*chosen)->name : QString();
        refreshSubtitle();
    });
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &venues) {
        // Rebuilt from nothing, so names from an earlier list do not linger when the new state has
        // no value. The subtitle follows, because a report link's venue is looked up by id in
        // these pairs.
        m_venueNames.clear();
        if (const QList<VenueSummary> *all = venues.valueOrNull()) {
            for (const VenueSummary &venue : *all)
                m_venueNames.append({venue.id, venue.name});
        }
        refreshSubtitle();
    });
    retranslate();
}

// The order must match bookingTabs(), because the constructor pairs labels with tabs by index.
QList<AppTabBar::Tab> BookingsPage::tabs() const
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    return {{texts.bookingsTabUpcoming(), AppIcon()},     {texts.bookingsTabHolds(), AppIcon()},
            {texts.bookingsTabAwaitingDeposit(), AppIcon()}, {texts.bookingsTabConfirmed(), AppIcon()},
            {texts.bookingsTabCompleted(), AppIcon()},    {texts.bookingsTabCancelled(), AppIcon()}};
}

QList<BookingCard *> BookingsPage::cards() const
{
    return m_control->list()->findChildren<BookingCard *>();
}

QWidget *BookingsPage::cardFor(const BookingSummary &summary)
{
    // The id is captured by copy: the summary is a reference that need not outlive this call,
    // while the click comes later.
    return new BookingCard(summary, [this, id = summary.id] { goToLocation(this, Routes::booking(id)); });
}

void BookingsPage::showLink(const std::optional<BookedLink> &link)
{
    // The link is copied into members so that retranslate() can write the banner again in another
    // language. Without a link the dates become null and the venue none, which leaves nothing of
    // an earlier link behind.
    m_linked = link.has_value();
    m_linkFrom = link ? link->from : QDate();
    m_linkTo = link ? link->to : QDate();
    m_linkVenueId = link ? link->venueId : std::nullopt;
    m_control->tabBar()->setVisible(!m_linked);
    m_banner->setVisible(m_linked);
    retranslate();
}

// Without a report link the subtitle is the selected venue's name. With one, the selection is
// ignored: a link without a venue reads as all venues, and a link with a venue shows that venue's
// name.
void BookingsPage::refreshSubtitle()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    if (!m_linked) {
        setSubtitle(m_selectedVenueName);
        return;
    }
    if (!m_linkVenueId) {
        setSubtitle(texts.bookingsAllVenues());
        return;
    }
    // Stays empty when the id is not among the known venues, for instance before their names have
    // arrived; the venue options observer calls this method again when they do.
    QString name;
    for (const auto &[id, venueName] : std::as_const(m_venueNames)) {
        if (id == *m_linkVenueId)
            name = venueName;
    }
    setSubtitle(name);
}

void BookingsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.bookingsTitle());
    m_links->setLabel(texts.bookingsLinks());
    m_new->setLabel(texts.bookingsNew());
    // Without a link both dates are null, so there is no period to write.
    if (m_linked)
        m_banner->setText(texts.bookingsBookedBanner(formatters.date(m_linkFrom), formatters.date(m_linkTo)));
    refreshSubtitle();
}

void BookingsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

#include "features/bookings/presentation/bookings_page.h"

#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/bookings_page_state.h"
#include "features/venues/domain/venue.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/responsive/window_size.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/venue_switcher.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int bookingsSearchMaxWidth = 420;

// Reloads the list and waits for its first page; a failure shows in the list itself.
QCoro::Task<void> reloadBookingList(WeakContainer weak)
{
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    container->invalidate(bookingListProvider);
    const auto firstPage = container->read(bookingListProvider.future());
    try {
        co_await firstPage;
    } catch (...) {}
}

} // namespace

BookingsPage::BookingsPage(QWidget *parent)
    : AppPage(QString(), parent), m_tabs(new AppTabBar), m_banner(nullptr),
      m_search(new AppSearchField(QString(), QString())),
      m_empty(new AppEmptyCard(AppIcon::event(), QString(), QString())), m_list(nullptr),
      m_links(new AppButton(QString(), AppButtonVariant::outline)),
      m_new(new AppButton(QString(), AppButtonVariant::primary)),
      m_refresh(new AppIconButton(AppIcon::refresh(), QString()))
{
    ProviderContainer &container = containerOf(this);
    m_search->setMaxWidth(bookingsSearchMaxWidth);
    m_links->setLeadingIcon(AppIcon::named(QStringLiteral("link")));
    m_new->setLeadingIcon(AppIcon::add());
    auto *switcher = new VenueSwitcher(container);
    setActions({switcher, m_refresh, m_links, m_new});
    // The switcher stands in the actions only while the shell's sidebar does not offer it.
    const auto placeSwitcher = [switcher](WindowSize size) { switcher->setVisible(size != WindowSize::expanded); };
    placeSwitcher(WindowSizeWatcher::watch(this, placeSwitcher)->current());
    connect(m_links, &AppButton::clicked, this, [this] { goToLocation(this, QStringLiteral("/bookings/links")); });
    connect(m_new, &AppButton::clicked, this, [this] { goToLocation(this, Routes::newBooking()); });
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { refresh(); });

    m_banner = new ReportLinkBanner(QString(), [this] { goToLocation(this, QStringLiteral("/bookings")); });
    m_banner->hide();
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(AppGaps::l);
    headerLayout->addWidget(m_tabs, 0, Qt::AlignLeading);
    headerLayout->addWidget(m_banner);
    headerLayout->addWidget(m_search, 0, Qt::AlignLeading);
    setHeader(header);

    m_list = new PagedSliverList<BookingSummary>(PagedListStyle::tiles, m_empty);
    m_list->setTileWidth(tileWidth);
    m_list->setItemBuilder([this](const BookingSummary &summary) { return cardFor(summary); });
    m_list->bind(container, bookingListProvider);
    addContent(m_list);

    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        const QList<BookingTab> tabs = bookingTabs();
        if (index < 0 || index >= tabs.size())
            return;
        if (ProviderContainer *scope = findContainer(this))
            scope->read(bookingTabProvider.notifier()).set(tabs.at(index));
    });
    connect(m_search, &AppSearchField::changed, this, [this](const QString &text) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(bookingSearchProvider.notifier()).set(text);
    });
    setOnRefresh([weak = container.weak()] { return reloadBookingList(weak); });

    observe(this, container, bookingTabProvider, [this](BookingTab tab) {
        m_tab = int(bookingTabs().indexOf(tab));
        m_tabs->setSelectedIndex(m_tab);
    });
    observe(this, container, bookingSearchProvider, [this](const QString &search) {
        m_searchText = search;
        refreshEmpty();
    });
    observe(this, container, bookedLinkProvider, [this](const std::optional<BookedLink> &link) { showLink(link); });
    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &venue) {
        const std::optional<VenueSummary> *chosen = venue.valueOrNull();
        m_selectedVenueName = chosen && *chosen ? (*chosen)->name : QString();
        refreshSubtitle();
    });
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &venues) {
        m_venueNames.clear();
        if (const QList<VenueSummary> *all = venues.valueOrNull()) {
            for (const VenueSummary &venue : *all)
                m_venueNames.append({venue.id, venue.name});
        }
        refreshSubtitle();
    });
    retranslate();
}

QList<BookingCard *> BookingsPage::cards() const
{
    return m_list->findChildren<BookingCard *>();
}

QWidget *BookingsPage::cardFor(const BookingSummary &summary)
{
    return new BookingCard(summary, [this, id = summary.id] { goToLocation(this, Routes::booking(id)); });
}

void BookingsPage::showLink(const std::optional<BookedLink> &link)
{
    m_linked = link.has_value();
    m_linkFrom = link ? link->from : QDate();
    m_linkTo = link ? link->to : QDate();
    m_linkVenueId = link ? link->venueId : std::nullopt;
    m_tabs->setVisible(!m_linked);
    m_banner->setVisible(m_linked);
    retranslate();
}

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
    QString name;
    for (const auto &[id, venueName] : std::as_const(m_venueNames)) {
        if (id == *m_linkVenueId)
            name = venueName;
    }
    setSubtitle(name);
}

void BookingsPage::refreshEmpty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    AppEmptyView *view = m_empty->view();
    if (!m_searchText.isEmpty()) {
        view->setIcon(AppIcon::search());
        view->setTitle(kit.noMatches());
        view->setMessage(kit.noMatchesHint());
        view->setAction(QString(), {});
    } else {
        view->setIcon(AppIcon::event());
        view->setTitle(texts.bookingsEmptyTitle());
        view->setMessage(texts.bookingsEmptyMessage());
        view->setAction(texts.bookingsNew(), [this] { goToLocation(this, Routes::newBooking()); });
    }
}

void BookingsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.bookingsTitle());
    m_links->setLabel(texts.bookingsLinks());
    m_new->setLabel(texts.bookingsNew());
    m_refresh->setToolTip(texts.bookingsRefresh());
    m_tabs->setTabs({{texts.bookingsTabUpcoming(), AppIcon()},
                     {texts.bookingsTabHolds(), AppIcon()},
                     {texts.bookingsTabAwaitingDeposit(), AppIcon()},
                     {texts.bookingsTabConfirmed(), AppIcon()},
                     {texts.bookingsTabCompleted(), AppIcon()},
                     {texts.bookingsTabCancelled(), AppIcon()}});
    m_tabs->setSelectedIndex(m_tab);
    if (m_linked)
        m_banner->setText(texts.bookingsBookedBanner(formatters.date(m_linkFrom), formatters.date(m_linkTo)));
    m_search->setHint(texts.bookingsSearchHint());
    m_search->setClearTooltip(kit.clear());
    refreshEmpty();
    refreshSubtitle();
}

void BookingsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

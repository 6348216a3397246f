/*
 * Builds the booking links page and runs the making of a new link from it. A `ListPageControl`
 * joins the list, tab and refresh parts to the providers, and the page supplies callbacks for its
 * cards and texts. The selected tab lives in `bookingLinkTabProvider`, which decides the kind of a
 * new link and the wording of the empty card. `newLink` is a coroutine that spans the sheet and
 * the ready view, so it must allow for the page going away in between.
 */
#include "features/booking_links/presentation/booking_links_page.h"

#include "features/booking_links/presentation/booking_link_labels.h"
#include "features/booking_links/presentation/booking_links_state.h"
#include "features/booking_links/presentation/widgets/booking_link_card.h"
#include "features/booking_links/presentation/widgets/booking_link_sheet.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_icon.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

BookingLinksPage::BookingLinksPage(QWidget *parent)
    : AppPage(QString(), parent), m_new(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium))
{
    ProviderContainer &container = containerOf(this);
    m_new->setLeadingIcon(AppIcon::add());
    // `newLink` returns a task that a click handler cannot await, so it is handed to
    // `fireAndForget` with a name for it.
    connect(m_new, &AppButton::clicked, this, [this] { fireAndForget(newLink(), "the new-link sheet"); });

    // The builder's callbacks capture `this` and look the texts up on each call, rather than
    // keeping strings in the language the page was built in.
    m_control = ListPageControl::build<BookingLink>(this, bookingLinksProvider, PagedListStyle::cards)
                    .items([](const BookingLink &link) { return new BookingLinkCard(link); })
                    .tabs(bookingLinkTabProvider, allLinkTabs(),
                          [this](LinkTab tab) {
                              return AppTabBar::Tab{BookingLinkLabels::tab(AppLocalizations::of(this), tab), AppIcon()};
                          })
                    .refreshButton([this] { return AppLocalizations::of(this).bookingsRefresh(); })
                    .empty([this] { return empty(); })
                    .create();
    // Comes after `create()`, since the refresh button belongs to the control.
    setActions({m_control->refreshButton(), m_new});

    // The cards' writes share one controller while the page is shown.
    keepAliveWhile(this, container, bookingLinkActionsProvider);
    // The page and its button were built with empty strings; this first call fills them in and
    // needs `m_new` to exist.
    retranslate();
}

QList<BookingLinkCard *> BookingLinksPage::cards() const
{
    // Searches the list's widget tree, so it finds the cards that exist at this moment, not every
    // link on the server.
    return list()->findChildren<BookingLinkCard *>();
}

// The sheet makes the link of the selected tab's kind; its editor bumps the links revision, so the
// list reloads by itself. The made link's tab is selected before the ready view shows it.
QCoro::Task<void> BookingLinksPage::newLink()
{
    // The page can be destroyed while the sheet is open. The `QPointer` then turns null, whereas
    // `this` would dangle, so the code after the await uses `page` only.
    const QPointer<BookingLinksPage> page(this);
    const LinkTab tab = containerOf(this).read(bookingLinkTabProvider);
    const BookingLinkKind kind = tab == LinkTab::personal ? BookingLinkKind::personal : BookingLinkKind::general;
    QCoro::Task<std::optional<BookingLink>> making = newBookingLink(this, std::nullopt, kind);
    const std::optional<BookingLink> made = co_await std::move(making);
    // Ends quietly when the sheet gave no link or the page is gone; the tab is then left as it
    // was.
    if (!made || !page)
        co_return;
    // Goes by the kind of the link that was made, not the tab read before the sheet opened: a
    // personal link selects the personal tab even if another was chosen meanwhile.
    containerOf(page).read(bookingLinkTabProvider.notifier()).set(linkTabOf(made->kind));
    QCoro::Task<void> showing = showLinkReady(page, *made);
    co_await std::move(showing);
}

ListEmpty BookingLinksPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Read at the time of the call, so title and message both match the tab selected then.
    const bool personal = containerOf(this).read(bookingLinkTabProvider) == LinkTab::personal;
    return {AppIcon::named(QStringLiteral("link")),
            personal ? texts.bookingLinksEmptyPersonal() : texts.bookingLinksEmptyGeneral(),
            personal ? texts.bookingLinksEmptyPersonalMessage() : texts.bookingLinksEmptyGeneralMessage(),
            texts.bookingLinksNew(), [this] { fireAndForget(newLink(), "the new-link sheet"); }};
}

// Sets the texts the page holds itself, at construction and again on a language or locale change;
// the list's texts come from the callbacks given to the control.
void BookingLinksPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.bookingLinksTitle());
    setSubtitle(texts.bookingLinksSubtitle());
    // The way back is a fixed route to the bookings module, not the previously visited page.
    setBack(texts.bookingsTitle(), [this] { goToLocation(this, Routes::module(AppModule::bookings)); });
    m_new->setLabel(texts.bookingLinksNew());
}

void BookingLinksPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

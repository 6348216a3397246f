/*
 * Connects the booking use cases to the providers that the views read. A hall's items and calendar
 * first await the link through its own provider and then make their request, so a link that fails
 * to open fails them too. A failed `Result` is raised to become the provider's error. Estimates
 * and sending go through notifiers instead, since the visitor starts them; the quote notifier
 * numbers its calls so that a late answer cannot replace a newer one.
 */
#include "features/public_booking/presentation/book_state.h"

#include "features/public_booking/providers/public_booking_providers.h"

namespace velmora {

namespace {

// The opened link of a code, awaited through its provider so that every hall of the page shares
// one opening and its failure.
QCoro::Task<PublicBookingLink> openedLinkOf(Ref ref, QString code)
{
    // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
    const auto member = bookingLinkProvider(code);
    SharedFuture<PublicBookingLink> opening = ref.watch(member.future());
    PublicBookingLink link = co_await opening;
    co_return link;
}

} // namespace

const FutureProviderFamily<PublicBookingLink, QString> bookingLinkProvider{
    [](Ref ref, QString code) -> QCoro::Task<PublicBookingLink> {
        const OpenBookingLink open = ref.watch(openBookingLinkProvider);
        Result<PublicBookingLink> link = co_await open.call(std::move(code));
        co_return valueOrRaise(std::move(link));
    },
    {.name = "bookingLinkProvider", .autoDispose = true}};

QList<LinkItemGroup> groupLinkItems(const QList<CatalogItem> &items)
{
    // This order is the order of the groups. A kind missing from the list would have its items
    // silently left out, so a new `CatalogKind` has to be added here as well.
    static const CatalogKind order[] = {CatalogKind::food, CatalogKind::drinks, CatalogKind::services,
                                        CatalogKind::packages, CatalogKind::equipment};
    QList<LinkItemGroup> groups;
    for (const CatalogKind kind : order) {
        LinkItemGroup group{kind, {}};
        for (const CatalogItem &item : items) {
            if (item.details.kind() == kind)
                group.items.append(item);
        }
        // Kinds without items give no group, and items keep their incoming order within one:
        // drinks, food, drinks becomes food with one item, then drinks with two.
        if (!group.items.isEmpty())
            groups.append(std::move(group));
    }
    return groups;
}

const FutureProviderFamily<QList<LinkItemGroup>, LinkHallKey> linkItemsProvider{
    [](Ref ref, LinkHallKey key) -> QCoro::Task<QList<LinkItemGroup>> {
        PublicBookingLink link = co_await openedLinkOf(ref, key.code);
        const LoadLinkItems load = ref.watch(loadLinkItemsProvider);
        Result<QList<CatalogItem>> items = co_await load.call(std::move(link), std::move(key.hallId));
        // A failure is raised before the grouping, so an error is not mistaken for an empty list.
        co_return groupLinkItems(valueOrRaise(std::move(items)));
    },
    {.name = "linkItemsProvider", .autoDispose = true}};

const FutureProviderFamily<HallCalendar, HallMonthKey> hallCalendarProvider{
    [](Ref ref, HallMonthKey key) -> QCoro::Task<HallCalendar> {
        PublicBookingLink link = co_await openedLinkOf(ref, key.code);
        const LoadHallCalendar load = ref.watch(loadHallCalendarProvider);
        Result<HallCalendar> month = co_await load.call(std::move(link), std::move(key.hallId), key.month);
        co_return valueOrRaise(std::move(month));
    },
    {.name = "hallCalendarProvider", .autoDispose = true}};

const FutureProviderFamily<SentRequest, QString> requestStatusProvider{
    [](Ref ref, QString token) -> QCoro::Task<SentRequest> {
        const LoadRequestStatus load = ref.watch(loadRequestStatusProvider);
        Result<SentRequest> request = co_await load.call(std::move(token));
        co_return valueOrRaise(std::move(request));
    },
    {.name = "requestStatusProvider", .autoDispose = true}};

LinkQuoteState LinkQuoteController::build(Ref)
{
    // The counter is deliberately not reset: starting over could give a new call the number of one
    // still awaited, whose answer would then pass as current.
    m_asked.reset();
    return {};
}

QCoro::Task<void> LinkQuoteController::estimate(PublicBookingLink link, ClientChoice choice)
{
    const bool complete = choice.hallId && choice.date && choice.slot && choice.guests > 0;
    if (!complete) {
        // Counting up though nothing is asked makes an answer still on its way outdated; otherwise
        // it would put a quote back beside an incomplete choice.
        ++m_counter;
        m_asked.reset();
        setState({});
        co_return;
    }
    Asked asked{std::move(link), std::move(choice)};
    const LinkQuoteState shown = state();
    // The same question is not sent twice while it loads or once it has a quote. After a failure
    // neither holds, so the same choice can be asked again.
    if (m_asked == asked && (shown.loading || shown.quote))
        co_return;
    const int number = ++m_counter;
    // Copied, not moved, because the parts of `asked` are moved into the call below.
    m_asked = asked;
    // The earlier quote stays in the state while the new one loads, and the earlier failure goes.
    setState({shown.quote, true, nullptr});

    const Ref ref = this->ref();
    const EstimateChoice estimateChoice = ref.read(estimateChoiceProvider);
    Result<Quote> result = co_await estimateChoice.call(std::move(asked.link), std::move(asked.choice));
    // Released or rebuilt, or a later call was made: this answer is no longer the choice on screen.
    if (!ref.mounted() || m_counter != number)
        co_return;
    if (result.isOk())
        setState({result.value(), false, nullptr});
    else
        setState({std::nullopt, false, result.failure()});
}

const NotifierProvider<LinkQuoteController> linkQuoteProvider{{.name = "linkQuoteProvider", .autoDispose = true}};

QCoro::Task<Outcome<SentRequest>> ClientRequestSender::send(PublicBookingLink link, ClientChoice choice,
                                                            ClientDetails details)
{
    const SendClientRequest sendRequest = ref().read(sendClientRequestProvider);
    // The lambda owns its captures, so it does not depend on this function's parameters when
    // `execute` runs it. They are const inside it and are copied into the call, which leaves them
    // intact.
    return execute([sendRequest, link = std::move(link), choice = std::move(choice), details = std::move(details)] {
        return sendRequest.call(link, choice, details);
    });
}

const NotifierProvider<ClientRequestSender> clientRequestSenderProvider{
    {.name = "clientRequestSenderProvider", .autoDispose = true}};

} // namespace velmora

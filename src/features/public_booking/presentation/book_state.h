#pragma once

// The state of the public booking page: the opened link, the items of a hall grouped by kind, a
// hall's month, a sent request read by its token, the live price estimate of the visitor's choice
// and the one sender of the request. Everything is released as soon as no view uses it, and
// nothing retries by itself: a page reloads a key by invalidating it.

#include "features/catalog/domain/catalog.h"
#include "features/public_booking/domain/hall_calendar.h"
#include "features/public_booking/domain/public_booking.h"
#include "platform/state/providers.h"
#include "platform/state/submit_controller.h"

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The link of a code, opened once per code while watched; an unknown code fails with
// `NotFoundFailure`.
extern const FutureProviderFamily<PublicBookingLink, QString> bookingLinkProvider;

// A hall of a link.
struct LinkHallKey {
    QString code;
    QString hallId;

    friend bool operator==(const LinkHallKey &, const LinkHallKey &) = default;
};

inline size_t qHash(const LinkHallKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.code, key.hallId);
}

// The items of one kind, in the server's order.
struct LinkItemGroup {
    CatalogKind kind = CatalogKind::food;
    QList<CatalogItem> items;

    friend bool operator==(const LinkItemGroup &, const LinkItemGroup &) = default;
};

// Food, drinks, services, packages and equipment, in that order, each with its items in the
// order given; a kind without items has no group.
QList<LinkItemGroup> groupLinkItems(const QList<CatalogItem> &items);

// The items the link offers in a hall, grouped by kind; the link's failure is theirs.
extern const FutureProviderFamily<QList<LinkItemGroup>, LinkHallKey> linkItemsProvider;

// A hall's month: `month` is any day of it (pages pass its first day), so every month is one key.
struct HallMonthKey {
    QString code;
    QString hallId;
    QDate month;

    // The key of the month holding `anyDay`.
    static HallMonthKey of(QString code, QString hallId, QDate anyDay)
    {
        return HallMonthKey{std::move(code), std::move(hallId), QDate(anyDay.year(), anyDay.month(), 1)};
    }

    friend bool operator==(const HallMonthKey &, const HallMonthKey &) = default;
};

inline size_t qHash(const HallMonthKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.code, key.hallId, key.month.toJulianDay());
}

// The month of a hall of the link; the link's failure is the month's.
extern const FutureProviderFamily<HallCalendar, HallMonthKey> hallCalendarProvider;

// A sent request read again by its status token; an unknown token fails with `NotFoundFailure`.
extern const FutureProviderFamily<SentRequest, QString> requestStatusProvider;

// The estimate as the page shows it. Never a quote and a failure at once; the blank state has
// neither and is not loading.
struct LinkQuoteState {
    // The last estimate that answered; it stays (dimmed by the page) while the next one loads.
    std::optional<Quote> quote;
    bool loading = false;
    // Why the latest estimate failed or was refused.
    FailurePtr failure;

    friend bool operator==(const LinkQuoteState &, const LinkQuoteState &) = default;
};

// Keeps the visitor's price up to date while the choice changes. Every call asks at once (there is
// no waiting time) and is numbered: only the answer to the latest call is applied, whatever order
// the answers arrive in, so an older answer (or failure) never replaces a newer one.
class LinkQuoteController final : public Notifier<LinkQuoteState> {
public:
    LinkQuoteState build(Ref ref) override;

    // A choice without a hall, day or slot, or without a guest, blanks the state at once, asks
    // nothing and drops any answer still on its way. A complete one keeps the last quote marked
    // as loading and asks for its estimate (the use case refuses a choice its hall does not take,
    // without a request). The same link and choice as the call before, whose answer is on its way
    // or shown, asks nothing again (a field that reports the same value twice does not make a
    // second request); after a failure it asks again. Completes when the answer is applied or
    // dropped.
    QCoro::Task<void> estimate(PublicBookingLink link, ClientChoice choice);

    // The number of the latest call (tests).
    int requestCount() const { return m_counter; }

private:
    int m_counter = 0;
    // The link and choice of the latest complete call.
    struct Asked {
        PublicBookingLink link;
        ClientChoice choice;
        friend bool operator==(const Asked &, const Asked &) = default;
    };
    std::optional<Asked> m_asked;
};

// Lives while the page listens; released, its late answers are dropped.
extern const NotifierProvider<LinkQuoteController> linkQuoteProvider;

// Sends the visitor's request, one at a time: a send while one is running is not run and sends
// nothing. A failure (the details or choice refused before sending, or the server's answer) stays
// in `state().failure` and leaves the sender ready to send again.
class ClientRequestSender final : public SubmitController {
public:
    QCoro::Task<Outcome<SentRequest>> send(PublicBookingLink link, ClientChoice choice, ClientDetails details);
};

// Released with the page that watches it; a send under way keeps it until its answer.
extern const NotifierProvider<ClientRequestSender> clientRequestSenderProvider;

} // namespace velmora

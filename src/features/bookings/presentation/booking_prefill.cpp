/*
 * Reads a link's query into a prefill, leaving out what it cannot understand, and starts a booking
 * request from that prefill.
 */
#include "features/bookings/presentation/booking_prefill.h"

#include "core/calendar_dates.h"
#include "core/format_error.h"

namespace velmora {

BookingPrefill BookingPrefill::fromQuery(const QMap<QString, QString> &query)
{
    BookingPrefill prefill;
    // The key is tested first because value() gives an empty string for a missing key too.
    if (query.contains(QStringLiteral("customer")))
        prefill.customer = query.value(QStringLiteral("customer"));
    if (query.contains(QStringLiteral("session")))
        prefill.session = query.value(QStringLiteral("session"));
    if (query.contains(QStringLiteral("date"))) {
        try {
            prefill.date = CalendarDates::parseIsoDate(query.value(QStringLiteral("date")));
        } catch (const FormatError &) {
            // Not a real day: the page opens without one.
        }
    }
    std::optional<SpaceKind> kind;
    const QString kindName = query.value(QStringLiteral("space_kind"));
    // The match is exact: "Hall" gives no kind, and the space id is then dropped even if it is
    // present.
    if (kindName == QLatin1String("hall"))
        kind = SpaceKind::hall;
    else if (kindName == QLatin1String("combined"))
        kind = SpaceKind::combined;
    if (kind && query.contains(QStringLiteral("space")))
        prefill.space = SpaceRef{*kind, query.value(QStringLiteral("space"))};
    return prefill;
}

BookingRequest newBookingDraft(const QString &venueId, const BookingPrefill &prefill)
{
    // The session is not copied; whoever needs it must read it from the prefill.
    BookingRequest draft;
    draft.venueId = venueId;
    draft.space = prefill.space;
    draft.date = prefill.date;
    draft.customerId = prefill.customer;
    return draft;
}

} // namespace velmora

#pragma once

// Public booking wire models to records, and the bodies of an estimate and of a request. Holds
// nothing: every step is a pure function of its arguments.

#include "features/catalog/domain/catalog.h"
#include "features/public_booking/data/public_booking_models.h"
#include "network/wire_zone.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

namespace velmora {

class PublicBookingMapper {
public:
    // The link; a link without a currency (closed) offers no venue. Each hall becomes a space of
    // that hall alone, without a turnover buffer, its session prices and hourly rate in the link's
    // currency; hourly terms only with a rate, 1 to 24 hours when the server names no bounds.
    PublicBookingLink linkToDomain(const PublicBookingLinkModel &model) const;
    // The zone of every venue whose "timezone" names a zone the zone database knows. A venue
    // without one has no entry: its wall-clock times are never converted with a guessed zone.
    QHash<QString, WireZone> zonesOf(const PublicBookingLinkModel &model) const;
    // The items in order, those without a known kind or pricing unit left out; prices in
    // `currency`; no hall prices, no cost, active.
    QList<CatalogItem> itemsToDomain(const QList<PublicItemModel> &models, const Currency &currency) const;
    // Each day with its busy instants on the zone's clock.
    HallCalendar calendarToDomain(const QList<CalendarDayModel> &days, const WireZone &zone) const;
    // "hall_id" and "event_date" when chosen; "session_id" for a session, or "starts_at" and
    // "ends_at" (the window's wall-clock start and end in `zone` as UTC instants; the end on the
    // next day for hours across midnight) for hours with a day; "guests"; "items" ({"item_id",
    // "quantity", "hours" when set, "extras" when any}).
    QJsonObject choiceToJson(const ClientChoice &choice, const WireZone &zone) const;
    // The choice's body, then "event_type" (the integer of an id that is one, else the text),
    // "title" and "message" trimmed when not blank, the three contact texts trimmed,
    // "contact_email" trimmed when not blank, and the couple's texts trimmed when not blank.
    QJsonObject requestToJson(const ClientChoice &choice, const ClientDetails &details, const WireZone &zone) const;
    // The request, its window placed in the answer's own zone; an estimate only with both a total
    // and a currency.
    SentRequest sentToDomain(const SentRequestModel &model) const;

private:
    OfferedHall hallToDomain(const PublicHallModel &model, const Currency &currency) const;
};

} // namespace velmora

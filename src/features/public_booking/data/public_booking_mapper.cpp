/*
 * Turns the models read from public booking answers into domain records, and a client's choices
 * into request bodies. Prices come in as major units and become money in the currency passed
 * along, while times cross between UTC instants and a venue's wall clock through the zone passed
 * along. A caller therefore takes the zones from the link first, then uses the venue's zone for
 * its calendar and for the bodies it sends. The body of a request extends the body of an estimate,
 * so both describe a choice in the same way.
 */
#include "features/public_booking/data/public_booking_mapper.h"

#include "features/bookings/data/booking_mapper.h"
#include "network/wire_values.h"

#include "core/calendar_dates.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>

namespace velmora {

namespace {

// Item prices and the prices of extras both go through here, so one conversion rule holds for the
// two.
Money publicPrice(double major, QAnyStringView key, const Currency &currency)
{
    return WireValues::priceFromMajor(major, key, currency);
}

// Blank text leaves the key out instead of sending an empty string: " Gala " is sent as "Gala",
// and "   " adds nothing.
void putPublicText(QJsonObject &body, const QString &key, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
}

// Fills in what the public answer doesn't tell with fixed values: a service counts as in-house,
// and equipment gets 0. Extras reach the result for food and drinks, a guest range for food and
// packages; for other kinds they are dropped even when the model has them.
CatalogSpecifics publicSpecifics(CatalogKind kind, const PublicItemModel &model, const Currency &currency)
{
    QList<CatalogExtra> extras;
    for (const PublicExtraModel &extra : model.extras)
        extras.append(CatalogExtra{extra.name, Price{publicPrice(extra.price, u"extras.price", currency), extra.unit}});
    switch (kind) {
    case CatalogKind::food: return FoodSpecifics{model.includedItems, extras, model.guests};
    case CatalogKind::drinks: return DrinkSpecifics{model.includedItems, extras};
    case CatalogKind::services: return ServiceSpecifics{ServiceProvider::inHouse, std::nullopt};
    case CatalogKind::packages: return PackageSpecifics{{}, model.includedItems, model.guests};
    case CatalogKind::equipment: return EquipmentSpecifics{0};
    }
    // Reached when `kind` holds none of the five values above. The switch has no default, so
    // compilers can warn about a kind added later; until it gets a case, it would come out here as
    // empty food.
    return FoodSpecifics{};
}

} // namespace

// Builds a booking space model by hand so that the bookings mapper does the conversion, and hourly
// terms and session prices follow the same rules as there. Description and images travel beside
// the space.
OfferedHall PublicBookingMapper::hallToDomain(const PublicHallModel &model, const Currency &currency) const
{
    BookableSpaceModel space;
    space.kind = SpaceKind::hall;
    space.spaceId = model.id;
    space.name = model.name;
    space.hallIds = {model.id};
    space.minGuests = model.minGuests;
    space.maxGuests = model.maxGuests;
    space.turnoverBufferMinutes = 0;
    space.sessions = model.sessions;
    space.hourlyRate = model.hourlyRate;
    space.hourlyMinHours = model.hourlyMinHours;
    space.hourlyMaxHours = model.hourlyMaxHours;
    return OfferedHall{BookingMapper::spaceToDomain(space, currency), model.description, model.images};
}

PublicBookingLink PublicBookingMapper::linkToDomain(const PublicBookingLinkModel &model) const
{
    PublicBookingLink link;
    link.code = model.code;
    link.status = model.status;
    // The server's own word is kept just for a status this code doesn't know; with a known status
    // the name is none.
    link.statusName = model.status == BookingLinkStatus::unknown ? model.statusName : std::nullopt;
    link.organizationName = model.organizationName;
    link.currency = model.currency;
    link.contact = model.contact;
    link.requestToken = model.requestToken;
    // Hall prices can't be converted without a currency, so this return has to come before the
    // loop. The fields set above still reach the caller.
    if (!model.currency)
        return link;
    for (const PublicVenueModel &venue : model.venues) {
        OfferedVenue offered{venue.id, venue.name, venue.city, venue.address, venue.images, {}};
        for (const PublicHallModel &hall : venue.halls)
            offered.halls.append(hallToDomain(hall, *model.currency));
        link.venues.append(std::move(offered));
    }
    return link;
}

QHash<QString, WireZone> PublicBookingMapper::zonesOf(const PublicBookingLinkModel &model) const
{
    QHash<QString, WireZone> zones;
    for (const PublicVenueModel &venue : model.venues) {
        const WireZone zone = WireZone::named(venue.timezone);
        // A name that can't be resolved comes back as the device's zone, which would show the
        // wrong hours. Look venues up with `contains` or `find`: `QHash::value` gives a default
        // `WireZone` for a missing id.
        if (!zone.isDevice())
            zones.insert(venue.id, zone);
    }
    return zones;
}

QList<CatalogItem> PublicBookingMapper::itemsToDomain(const QList<PublicItemModel> &models,
                                                      const Currency &currency) const
{
    QList<CatalogItem> items;
    for (const PublicItemModel &model : models) {
        // Both are dereferenced below, so this check must stay ahead of them. One item of an
        // unknown kind is skipped without losing the rest.
        if (!model.kind || !model.priceUnit)
            continue;
        CatalogItemDetails details;
        details.name = model.name;
        details.description = model.description.value_or(QString());
        details.price = Price{publicPrice(model.price, u"price", currency), *model.priceUnit};
        details.specifics = publicSpecifics(*model.kind, model, currency);
        details.isActive = true;
        items.append(CatalogItem{model.id, std::move(details), model.images});
    }
    return items;
}

HallCalendar PublicBookingMapper::calendarToDomain(const QList<CalendarDayModel> &days, const WireZone &zone) const
{
    HallCalendar calendar;
    for (const CalendarDayModel &day : days) {
        CalendarDay mapped{day.date, day.state, day.sessions, {}};
        // The model holds plain instants, so the same busy span can fall on different wall-clock
        // hours depending on the zone passed in.
        for (const auto &[start, end] : day.busy)
            mapped.busy.append(zone.span(start, end));
        calendar.days.append(std::move(mapped));
    }
    return calendar;
}

QJsonObject PublicBookingMapper::choiceToJson(const ClientChoice &choice, const WireZone &zone) const
{
    QJsonObject body;
    if (choice.hallId)
        body.insert(QStringLiteral("hall_id"), *choice.hallId);
    if (choice.date)
        body.insert(QStringLiteral("event_date"), CalendarDates::isoDate(*choice.date));
    if (choice.slot) {
        // A session is sent by its id alone, without times. Hours whose window can't be formed, as
        // when no day is chosen, add nothing to the body.
        if (const auto *session = std::get_if<SessionSlot>(&*choice.slot)) {
            body.insert(QStringLiteral("session_id"), session->sessionId);
        } else if (const std::optional<EventWindow> window = choice.window()) {
            // In a zone two hours ahead of UTC, a window starting at 18:00 is sent as 16:00 UTC.
            body.insert(QStringLiteral("starts_at"), zone.toWire(window->start()));
            body.insert(QStringLiteral("ends_at"), zone.toWire(window->end()));
        }
    }
    body.insert(QStringLiteral("guests"), choice.guests);
    QJsonArray items;
    for (const ItemSelection &selection : choice.items) {
        QJsonObject item{{QStringLiteral("item_id"), selection.itemId}, {QStringLiteral("quantity"), selection.quantity}};
        if (selection.hours)
            item.insert(QStringLiteral("hours"), *selection.hours);
        if (!selection.extras.isEmpty())
            item.insert(QStringLiteral("extras"), QJsonArray::fromStringList(selection.extras));
        items.append(item);
    }
    // The list is sent even when empty, unlike the optional keys above.
    body.insert(QStringLiteral("items"), items);
    return body;
}

QJsonObject PublicBookingMapper::requestToJson(const ClientChoice &choice, const ClientDetails &details,
                                               const WireZone &zone) const
{
    QJsonObject body = choiceToJson(choice, zone);
    if (details.eventTypeId)
        body.insert(QStringLiteral("event_type"), WireValues::lookupToWire(details.eventTypeId->trimmed()));
    putPublicText(body, QStringLiteral("title"), details.title);
    putPublicText(body, QStringLiteral("message"), details.message);
    // These three keys are in the body even when the trimmed text is empty, unlike the texts that
    // go through `putPublicText`.
    body.insert(QStringLiteral("contact_first_name"), details.firstName.trimmed());
    body.insert(QStringLiteral("contact_last_name"), details.lastName.trimmed());
    body.insert(QStringLiteral("contact_phone"), details.phone.trimmed());
    putPublicText(body, QStringLiteral("contact_email"), details.email);
    coupleToJson(details.couple, false, body);
    return body;
}

SentRequest PublicBookingMapper::sentToDomain(const SentRequestModel &model) const
{
    SentRequest sent;
    sent.number = model.number;
    sent.status = model.status;
    sent.unknownStatusName = model.status == MarketRequestStatus::unknown ? model.statusName : std::nullopt;
    sent.statusToken = model.statusToken;
    sent.organizationName = model.organizationName;
    sent.venueName = model.venueName;
    sent.venuePhone = model.venuePhone;
    sent.hallName = model.hallName;
    sent.window = model.times.on(WireZone::named(model.timezone));
    sent.sessionName = model.sessionName;
    sent.eventType = model.eventType;
    // The count arrives as 64 bits. Clamping turns 3000000000 into 2147483647, where a bare cast
    // would wrap to a negative number.
    sent.guests = int(std::clamp<qint64>(model.guests, INT_MIN, INT_MAX));
    sent.title = model.title;
    sent.items = model.items;
    // The test is for presence, not value: a total of 0 still gives an estimate.
    if (model.estimatedTotal && model.currency)
        sent.estimate = WireValues::moneyFromMajor(*model.estimatedTotal, u"estimated_total", *model.currency);
    sent.declineReason = model.declineReason;
    sent.bookingReference = model.bookingReference;
    return sent;
}

} // namespace velmora

/*
 * Reads the JSON of the public booking answers into plain models, field by field, with nested
 * halls, venues, sessions and items built by their own readers. Values stay close to the wire:
 * prices are major-unit numbers, instants are not yet placed in a zone, and zone names are not
 * checked, since the mapper does that work. Unknown words are handled in two ways: a status or day
 * state falls back to an unknown value, while an unknown kind or pricing unit becomes none, so
 * that the entry can be left out later.
 */
#include "features/public_booking/data/public_booking_models.h"

#include "features/booking_links/data/booking_link_models.h"
#include "features/booking_requests/data/market_request_models.h"
#include "features/catalog/data/catalog_models.h"
#include "network/json_read.h"
#include "network/wire_values.h"

#include <algorithm>
#include <climits>

namespace velmora {

namespace {

// Absent, null or blank gives none; any other text is kept as it came (untrimmed).
std::optional<QString> publicText(const QJsonObject &json, QAnyStringView key)
{
    const std::optional<QString> text = JsonRead::strOrNull(json, key);
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

// Strict about type: the number 1 and the text "true" both count as false, as do null and an
// absent key.
bool publicTrue(const QJsonObject &json, QAnyStringView key)
{
    const QJsonValue value = JsonRead::value(json, key);
    return value.isBool() && value.toBool();
}

// No contact object gives no contact. Within one, a missing last name becomes empty text, whereas
// a missing or blank email becomes none, so the two are tested differently.
std::optional<LinkContact> publicContactOf(const QJsonObject &json)
{
    const std::optional<QJsonObject> contact = JsonRead::objectOrNull(json, u"contact");
    if (!contact)
        return std::nullopt;
    return LinkContact{JsonRead::str(*contact, u"first_name"),
                       JsonRead::strOrNull(*contact, u"last_name").value_or(QString()),
                       JsonRead::str(*contact, u"phone"), publicText(*contact, u"email")};
}

RequestedItem publicRequestedItemOf(const QJsonObject &json)
{
    // Narrows to int by clamping, so 5000000000 becomes 2147483647 instead of wrapping; none stays
    // none.
    const auto small = [](std::optional<qint64> value) {
        return value ? std::optional<int>(int(std::clamp<qint64>(*value, INT_MIN, INT_MAX))) : std::nullopt;
    };
    RequestedItem item;
    item.name = JsonRead::str(json, u"name");
    // A missing quantity means one piece. Missing hours stay none, which keeps "not given" apart
    // from 0.
    item.quantity = small(JsonRead::intOrNull(json, u"quantity")).value_or(1);
    item.hours = small(JsonRead::intOrNull(json, u"hours"));
    item.extras = JsonRead::strings(json, u"extras");
    return item;
}

// The unit is checked first, so an extra with an unknown unit is dropped before its name and price
// are read, and a bad value in those can't fail the whole answer.
std::optional<PublicExtraModel> publicExtraOf(const QJsonObject &json)
{
    const std::optional<PricingUnit> unit = JsonRead::wireIfKnown(json, u"price_unit", pricingUnitWire());
    if (!unit)
        return std::nullopt;
    return PublicExtraModel{JsonRead::str(json, u"name"), JsonRead::number(json, u"price"), *unit};
}

} // namespace

const WireEnum<DayState> &dayStateWire()
{
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static thread-safe. The names and values stand in the same order, so a new state has to go
    // at the same position in both lists. The last name, "unknown", has no partner in the value
    // list, because its value is passed separately as the fallback.
    static const WireEnum<DayState> table(
        QStringLiteral("CalendarDayState"), QStringLiteral("DayState"),
        {QStringLiteral("free"), QStringLiteral("partlyBooked"), QStringLiteral("booked"), QStringLiteral("unavailable"),
         QStringLiteral("unknown")},
        {DayState::free, DayState::partlyBooked, DayState::booked, DayState::unavailable}, DayState::unknown);
    return table;
}

// A missing currency gives none, while one that is present with an unusable number of decimals is
// a failure.
std::optional<Currency> publicCurrencyOf(const QJsonObject &json, QAnyStringView key)
{
    const std::optional<QJsonObject> currency = JsonRead::objectOrNull(json, key);
    if (!currency)
        return std::nullopt;
    // Read as 64 bits so that the range is tested before narrowing. The limit follows from the
    // size of a minor unit: 10^18 fits in a signed 64-bit number, whose maximum is about 9.22 x
    // 10^18, but 10^19 does not.
    const qint64 decimals = JsonRead::integer(*currency, u"decimal_places");
    // Minor units are 64-bit: more than 18 decimals cannot be held.
    if (decimals < 0 || decimals > 18)
        JsonRead::fail(u"decimal_places", QStringLiteral("a number of decimals from 0 to 18"),
                       JsonRead::value(*currency, u"decimal_places"));
    // The cast to int relies on the range check, and so on `fail` not returning.
    return Currency{JsonRead::str(*currency, u"id"), JsonRead::str(*currency, u"symbol"), int(decimals)};
}

PublicHallModel PublicHallModel::fromJson(const QJsonObject &json)
{
    PublicHallModel model;
    model.id = JsonRead::str(json, u"id");
    model.name = JsonRead::str(json, u"name");
    model.minGuests = JsonRead::count(json, u"min_guests");
    model.maxGuests = JsonRead::count(json, u"max_guests");
    JsonRead::forEachObject(json, u"sessions", [&model](const QJsonObject &session) {
        model.sessions.append(SpaceSessionModel::fromJson(session));
    });
    model.description = publicText(json, u"description");
    model.setting = JsonRead::lookupOrNull(json, u"setting");
    model.facilities = JsonRead::lookups(json, u"facilities");
    model.images = WireValues::media(json, u"images");
    // The rate is taken just when hourly hire is switched on, so a rate left in the answer of a
    // hall with it off is ignored. The hour bounds below are read either way; the absence of a
    // rate is what tells that a hall isn't hired by the hour.
    if (publicTrue(json, u"hourly_enabled"))
        model.hourlyRate = JsonRead::numberOrNull(json, u"hourly_rate");
    model.hourlyMinHours = JsonRead::countOrNull(json, u"hourly_min_hours");
    model.hourlyMaxHours = JsonRead::countOrNull(json, u"hourly_max_hours");
    return model;
}

PublicVenueModel PublicVenueModel::fromJson(const QJsonObject &json)
{
    PublicVenueModel model;
    model.id = JsonRead::str(json, u"id");
    model.name = JsonRead::str(json, u"name");
    // Kept as it came, even when blank, unlike the texts below. `zonesOf` later decides whether it
    // names a usable zone.
    model.timezone = JsonRead::strOrNull(json, u"timezone");
    model.city = publicText(json, u"city");
    model.address = publicText(json, u"address");
    model.phone = publicText(json, u"phone");
    model.images = WireValues::media(json, u"images");
    JsonRead::forEachObject(json, u"halls",
                            [&model](const QJsonObject &hall) { model.halls.append(PublicHallModel::fromJson(hall)); });
    return model;
}

PublicBookingLinkModel PublicBookingLinkModel::fromJson(const QJsonObject &json)
{
    PublicBookingLinkModel model;
    model.code = JsonRead::str(json, u"code");
    model.kind = JsonRead::wire(json, u"kind", bookingLinkKindWire());
    model.status = JsonRead::wire(json, u"status", bookingLinkStatusWire());
    // Reads the same key a second time to keep the word behind a status that isn't in the table,
    // so it can still be shown.
    model.statusName = JsonRead::unknownName(json, u"status", bookingLinkStatusWire());
    model.organizationName = JsonRead::str(json, u"organization_name");
    // None is a valid outcome here, and it decides whether the mapper offers venues at all.
    model.currency = publicCurrencyOf(json, u"currency");
    model.venueId = JsonRead::strOrNull(json, u"venue_id");
    model.hallId = JsonRead::strOrNull(json, u"hall_id");
    model.contact = publicContactOf(json);
    model.requestToken = JsonRead::strOrNull(json, u"request_token");
    model.minimumNoticeHours = JsonRead::intOrNull(json, u"minimum_notice_hours");
    model.bookingHorizonMonths = JsonRead::intOrNull(json, u"booking_horizon_months");
    JsonRead::forEachObject(json, u"venues",
                            [&model](const QJsonObject &venue) { model.venues.append(PublicVenueModel::fromJson(venue)); });
    return model;
}

PublicItemModel PublicItemModel::fromJson(const QJsonObject &json)
{
    PublicItemModel model;
    model.id = JsonRead::str(json, u"id");
    // Kind and unit are left as none when unknown instead of failing, so one new kind of item
    // doesn't make the whole list unreadable. `itemsToDomain` skips such items.
    model.kind = JsonRead::wireIfKnown(json, u"kind", catalogKindWire());
    model.name = JsonRead::str(json, u"name");
    model.description = publicText(json, u"description");
    model.price = JsonRead::number(json, u"price");
    model.priceUnit = JsonRead::wireIfKnown(json, u"price_unit", pricingUnitWire());
    model.images = WireValues::media(json, u"images");
    model.includedItems = JsonRead::strings(json, u"included_items");
    JsonRead::forEachObject(json, u"extras", [&model](const QJsonObject &extra) {
        if (std::optional<PublicExtraModel> known = publicExtraOf(extra))
            model.extras.append(std::move(*known));
    });
    const std::optional<int> least = JsonRead::countOrNull(json, u"min_guests");
    const std::optional<int> most = JsonRead::countOrNull(json, u"max_guests");
    // A range needs both ends: an item with a minimum of 50 and no maximum gets no range at all,
    // not an open one.
    if (least && most)
        model.guests = GuestRange{*least, *most};
    return model;
}

SentRequestModel SentRequestModel::fromJson(const QJsonObject &json)
{
    SentRequestModel model;
    model.number = JsonRead::str(json, u"number");
    model.status = JsonRead::wire(json, u"status", marketRequestStatusWire());
    model.statusName = JsonRead::unknownName(json, u"status", marketRequestStatusWire());
    model.statusToken = JsonRead::str(json, u"status_token");
    model.organizationName = JsonRead::str(json, u"organization_name");
    model.venueName = JsonRead::str(json, u"venue_name");
    model.hallName = JsonRead::str(json, u"hall_name");
    model.venuePhone = publicText(json, u"venue_phone");
    // The times sit among the request's own keys, so the whole object is passed on. They are
    // placed on a clock later, with the zone name read next.
    model.times = EventTimesModel::fromJson(json);
    model.timezone = JsonRead::strOrNull(json, u"timezone");
    model.sessionName = JsonRead::strOrNull(json, u"session_name");
    model.eventType = JsonRead::lookup(json, u"event_type");
    // Held at full width here; `sentToDomain` clamps it to int.
    model.guests = JsonRead::integer(json, u"guests");
    model.title = publicText(json, u"title");
    JsonRead::forEachObject(json, u"items",
                            [&model](const QJsonObject &item) { model.items.append(publicRequestedItemOf(item)); });
    model.estimatedTotal = JsonRead::numberOrNull(json, u"estimated_total");
    model.currency = publicCurrencyOf(json, u"currency");
    // Trimming after joining removes the space left by an empty part: "Anna" with an empty last
    // name gives "Anna", not "Anna ".
    model.contactName = (JsonRead::str(json, u"contact_first_name") + QLatin1Char(' ')
                         + JsonRead::str(json, u"contact_last_name"))
                            .trimmed();
    model.declineReason = publicText(json, u"decline_reason");
    model.bookingReference = JsonRead::strOrNull(json, u"booking_reference");
    model.expiresAt = JsonRead::dateTime(json, u"expires_at");
    model.createdAt = JsonRead::dateTime(json, u"created_at");
    return model;
}

// Reads one day with the state of each session, keyed by session id, and its busy spans. The day
// and its sessions use the same table of states, so an unknown word gives `DayState::unknown` in
// both places.
CalendarDayModel CalendarDayModel::fromJson(const QJsonObject &json)
{
    CalendarDayModel model;
    model.date = WireValues::date(json, u"date");
    model.state = JsonRead::wire(json, u"state", dayStateWire());
    JsonRead::forEachObject(json, u"sessions", [&model](const QJsonObject &session) {
        JsonRead::object(session, u"state"); // a state object is required, whatever its position
        model.sessions.insert(JsonRead::str(session, u"session_id"),
                              JsonRead::wire(session, u"state", dayStateWire()));
    });
    JsonRead::forEachObject(json, u"busy", [&model](const QJsonObject &span) {
        // Start and end stay as instants, in that order, because `calendarToDomain` unpacks the
        // pair by position and applies the venue's zone.
        model.busy.append({JsonRead::dateTime(span, u"starts_at"), JsonRead::dateTime(span, u"ends_at")});
    });
    return model;
}

} // namespace velmora

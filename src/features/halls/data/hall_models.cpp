/*
 * Parses the backend's JSON for halls and combined spaces into plain models, and holds the tables
 * that tie the hall enums to their wire values. A hall's sessions are parsed by their own reader
 * as part of the hall. Amounts stay plain numbers here, because the currency is known only to the
 * code that maps the models.
 */
#include "features/halls/data/hall_models.h"

#include "features/venues/data/venue_models.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. A value's place in the list is its wire number, as with outdoor at 1, so reordering or
// inserting values changes what is read and sent. The list of names has one more entry, for the
// fallback.
const WireEnum<HallSetting> &hallSettingWire()
{
    static const WireEnum<HallSetting> table(
        QStringLiteral("HallSetting"), QStringLiteral("HallSetting"),
        {QStringLiteral("indoor"), QStringLiteral("outdoor"), QStringLiteral("mixed"), QStringLiteral("unknown")},
        {HallSetting::indoor, HallSetting::outdoor, HallSetting::mixed}, HallSetting::unknown);
    return table;
}

// Follows the same rule of position as the setting's table: a new display value belongs after
// `onRequest`, with its name before "unknown".
const WireEnum<PriceDisplay> &priceDisplayWire()
{
    static const WireEnum<PriceDisplay> table(
        QStringLiteral("PriceDisplay"), QStringLiteral("PriceDisplay"),
        {QStringLiteral("startingPrice"), QStringLiteral("onRequest"), QStringLiteral("unknown")},
        {PriceDisplay::startingPrice, PriceDisplay::onRequest}, PriceDisplay::unknown);
    return table;
}

// Does not compare the two times, so a session from 20:00 to 02:00 is read as it stands.
HallSessionModel HallSessionModel::fromJson(const QJsonObject &json)
{
    HallSessionModel model;
    model.id = JsonRead::str(json, u"id");
    model.name = JsonRead::str(json, u"name");
    model.start = WireValues::time(json, u"start_time");
    model.end = WireValues::time(json, u"end_time");
    model.price = JsonRead::number(json, u"price");
    return model;
}

HallModel HallModel::fromJson(const QJsonObject &json)
{
    HallModel model;
    model.id = JsonRead::str(json, u"id");
    model.venueId = JsonRead::str(json, u"venue_id");
    model.name = JsonRead::str(json, u"name");
    model.description = JsonRead::strOrNull(json, u"description").value_or(QString());
    // The key is read twice: once for the enum value and once for the name that is kept when the
    // value is unknown.
    model.setting = JsonRead::wire(json, u"setting", hallSettingWire());
    model.settingName = JsonRead::unknownName(json, u"setting", hallSettingWire());
    model.guestRange.minGuests = JsonRead::count(json, u"min_guests");
    model.guestRange.maxGuests = JsonRead::count(json, u"max_guests");
    // Nothing here catches a failed read, so one bad session fails the whole hall.
    for (const QJsonObject &session : JsonRead::objects(json, u"sessions"))
        model.sessions.append(HallSessionModel::fromJson(session));
    // With the flag false the three hourly keys are not looked at, so their absence cannot fail
    // the read, and `hourly` stays empty.
    if (JsonRead::boolean(json, u"hourly_enabled")) {
        HourlyModel hourly;
        hourly.rate = JsonRead::number(json, u"hourly_rate");
        hourly.minHours = JsonRead::count(json, u"hourly_min_hours");
        hourly.maxHours = JsonRead::count(json, u"hourly_max_hours");
        model.hourly = hourly;
    }
    model.turnoverBufferMinutes = JsonRead::count(json, u"turnover_buffer_minutes");
    // Of each facility only the id is kept; it becomes the code in the domain record.
    for (const Lookup &facility : JsonRead::lookups(json, u"facilities"))
        model.facilityCodes.append(facility.id);
    model.isActive = JsonRead::boolean(json, u"is_active");
    model.images = WireValues::media(json, u"images");
    model.isPublished = JsonRead::boolean(json, u"is_published");
    model.priceDisplay = JsonRead::wire(json, u"price_display", priceDisplayWire());
    model.priceDisplayName = JsonRead::unknownName(json, u"price_display", priceDisplayWire());
    model.hidden = readVelmoraHidden(json);
    model.slug = JsonRead::strOrNull(json, u"velmora_slug");
    return model;
}

// Refers to its halls by id alone, so building the space does not need the halls to be loaded.
CombinedSpaceModel CombinedSpaceModel::fromJson(const QJsonObject &json)
{
    CombinedSpaceModel model;
    model.id = JsonRead::str(json, u"id");
    model.venueId = JsonRead::str(json, u"venue_id");
    model.name = JsonRead::str(json, u"name");
    model.hallIds = JsonRead::strings(json, u"hall_ids");
    model.guestRange.minGuests = JsonRead::count(json, u"min_guests");
    model.guestRange.maxGuests = JsonRead::count(json, u"max_guests");
    model.isActive = JsonRead::boolean(json, u"is_active");
    return model;
}

} // namespace velmora

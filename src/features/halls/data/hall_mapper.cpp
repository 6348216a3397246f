/*
 * Translates halls and combined spaces between the models parsed from JSON and the domain records,
 * and builds the request bodies for writes. On the way in, amounts become money in the caller's
 * currency; on the way out, `WireValues::moneyToWire` turns them back. One body builder per record
 * serves both creating and updating, and the presence of a venue id tells the two apart.
 */
#include "features/halls/data/hall_mapper.h"

#include "features/venues/data/venue_models.h"
#include "network/wire_values.h"

#include <QJsonArray>

namespace velmora {

// Copies the editable values into `HallDetails` first and then adds what belongs to the saved
// hall: its ids, images, hidden state and slug. `detailsToJson` takes only the details, so those
// later values never enter its body.
Hall HallMapper::toDomain(const HallModel &model, const Currency &currency) const
{
    HallDetails details;
    details.name = model.name;
    details.description = model.description;
    details.setting = model.setting;
    details.settingName = model.settingName;
    details.guestRange = model.guestRange;
    // The session's id is kept so that a later update can send it back through `sessionToJson`.
    for (const HallSessionModel &session : model.sessions) {
        details.sessions.append(HallSession{session.id, session.name, DailyTimeRange{session.start, session.end},
                                            WireValues::priceFromMajor(session.price, u"price", currency)});
    }
    // Without hourly pricing the optional stays empty, which `detailsToJson` writes as
    // "hourly_enabled": false.
    if (model.hourly) {
        details.hourly = HourlyPricing{WireValues::priceFromMajor(model.hourly->rate, u"hourly_rate", currency), model.hourly->minHours,
                                       model.hourly->maxHours};
    }
    details.turnoverBufferMinutes = model.turnoverBufferMinutes;
    // The set drops repeated codes and the order in which they came.
    details.facilityCodes = QSet<QString>(model.facilityCodes.cbegin(), model.facilityCodes.cend());
    details.isActive = model.isActive;
    details.isPublished = model.isPublished;
    details.priceDisplay = model.priceDisplay;
    details.priceDisplayName = model.priceDisplayName;

    Hall hall;
    hall.id = model.id;
    hall.venueId = model.venueId;
    hall.details = std::move(details);
    hall.images = model.images;
    hall.hidden = model.hidden;
    hall.slug = model.slug;
    return hall;
}

// Needs no currency, since a combined space carries no price.
CombinedSpace HallMapper::combinedToDomain(const CombinedSpaceModel &model) const
{
    return CombinedSpace{model.id, model.venueId,
                         CombinedSpaceDetails{model.name, model.hallIds, model.guestRange, model.isActive}};
}

namespace {

// Writes the price in the form of `moneyToWire` and the times as text from `hhmm()`. The name is
// trimmed here, so spaces around it are not sent.
QJsonObject sessionToJson(const HallSession &session)
{
    QJsonObject json;
    if (session.id)
        json.insert(QStringLiteral("id"), *session.id);
    json.insert(QStringLiteral("name"), session.name.trimmed());
    json.insert(QStringLiteral("start_time"), session.range.start.hhmm());
    json.insert(QStringLiteral("end_time"), session.range.end.hhmm());
    json.insert(QStringLiteral("price"), WireValues::moneyToWire(session.price));
    return json;
}

} // namespace

// The venue id is written only when given, so an update cannot move a hall to another venue
// through this body.
QJsonObject HallMapper::detailsToJson(const HallDetails &details, const std::optional<QString> &venueId) const
{
    QJsonObject body;
    if (venueId)
        body.insert(QStringLiteral("venue_id"), *venueId);
    body.insert(QStringLiteral("name"), details.name.trimmed());
    const QString description = details.description.trimmed();
    // The text is trimmed before the test. A description of three spaces is therefore left out of
    // a create, while an update sends "" and can so clear an earlier text.
    if (!venueId || !description.isEmpty())
        body.insert(QStringLiteral("description"), description);
    if (hallSettingWire().canSend(details.setting))
        body.insert(QStringLiteral("setting"), hallSettingWire().toWire(details.setting));
    body.insert(QStringLiteral("min_guests"), details.guestRange.minGuests);
    body.insert(QStringLiteral("max_guests"), details.guestRange.maxGuests);
    QJsonArray sessions;
    for (const HallSession &session : details.sessions)
        sessions.append(sessionToJson(session));
    body.insert(QStringLiteral("sessions"), sessions);
    // The flag is sent in both cases, so switching hourly pricing off is stated outright; the rate
    // and the hours go along only when it is on, matching how `HallModel::fromJson` reads them.
    body.insert(QStringLiteral("hourly_enabled"), details.hourly.has_value());
    if (details.hourly) {
        body.insert(QStringLiteral("hourly_rate"), WireValues::moneyToWire(details.hourly->rate));
        body.insert(QStringLiteral("hourly_min_hours"), details.hourly->minHours);
        body.insert(QStringLiteral("hourly_max_hours"), details.hourly->maxHours);
    }
    body.insert(QStringLiteral("turnover_buffer_minutes"), details.turnoverBufferMinutes);
    body.insert(QStringLiteral("facility_ids"), facilityIdsToWire(details.facilityCodes));
    body.insert(QStringLiteral("is_active"), details.isActive);
    body.insert(QStringLiteral("is_published"), details.isPublished);
    if (priceDisplayWire().canSend(details.priceDisplay))
        body.insert(QStringLiteral("price_display"), priceDisplayWire().toWire(details.priceDisplay));
    return body;
}

// The hall ids keep their list order and any repeats; refusing repeats is the work of
// `CombinedSpaceDetails::validate`.
QJsonObject HallMapper::combinedToJson(const CombinedSpaceDetails &details, const std::optional<QString> &venueId) const
{
    QJsonObject body;
    if (venueId)
        body.insert(QStringLiteral("venue_id"), *venueId);
    body.insert(QStringLiteral("name"), details.name.trimmed());
    body.insert(QStringLiteral("hall_ids"), QJsonArray::fromStringList(details.hallIds));
    body.insert(QStringLiteral("min_guests"), details.guestRange.minGuests);
    body.insert(QStringLiteral("max_guests"), details.guestRange.maxGuests);
    body.insert(QStringLiteral("is_active"), details.isActive);
    return body;
}

} // namespace velmora

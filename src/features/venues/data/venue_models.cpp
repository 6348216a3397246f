/*
 * Reads the backend's JSON for venues and opening hours into models, and writes weekdays and
 * facility codes back as wire values for requests. Each model is filled key by key through the
 * JsonRead and WireValues helpers, so a failing read leaves no half-filled model behind. Days are
 * converted at this border in both directions: a row arrives with a wire day and holds a weekday,
 * and wireDayOf gives the wire day for a weekday again.
 */
#include "features/venues/data/venue_models.h"

#include "core/day_of_week.h"
#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

const WireEnum<ContactKind> &contactKindWire()
{
    // The two lists run in parallel, so a kind added to one needs its partner at the same position
    // in the other. The table is built on the first call and lives until the program ends, which
    // keeps the returned reference valid.
    static const WireEnum<ContactKind> table(
        QStringLiteral("ContactKind"), QStringLiteral("ContactKind"),
        {QStringLiteral("phone"), QStringLiteral("whatsapp"), QStringLiteral("email"), QStringLiteral("website"),
         QStringLiteral("instagram"), QStringLiteral("facebook")},
        {ContactKind::phone, ContactKind::whatsapp, ContactKind::email, ContactKind::website,
         ContactKind::instagram, ContactKind::facebook});
    return table;
}

int wireDayOf(int weekday)
{
    if (const std::optional<int> wireDay = DayOfWeek::wireDayOf(weekday))
        return *wireDay;
    throw ContractException(QString::number(weekday) + QStringLiteral(" has no number in ")
                            + QLatin1String(DayOfWeek::name) + QLatin1Char('.'));
}

QJsonArray facilityIdsToWire(const QSet<QString> &codes)
{
    // A QSet has no fixed iteration order, hence the sorted copy. The sort compares text, not
    // numbers: "10" goes before "9", although both are sent as numbers.
    QStringList sorted(codes.cbegin(), codes.cend());
    sorted.sort();
    QJsonArray ids;
    for (const QString &code : std::as_const(sorted))
        ids.append(WireValues::lookupToWire(code));
    return ids;
}

std::optional<VelmoraHidden> readVelmoraHidden(const QJsonObject &object)
{
    const std::optional<QJsonObject> mark = JsonRead::objectOrNull(object, u"hidden_by_velmora");
    if (!mark)
        return std::nullopt;
    VelmoraHidden hidden{JsonRead::str(*mark, u"reason")};
    JsonRead::dateTime(*mark, u"hidden_at"); // required, but the client has no use for it
    return hidden;
}

namespace {

// Both numbers, or nothing.
template <typename T>
bool both(const std::optional<T> &a, const std::optional<T> &b)
{
    return a.has_value() && b.has_value();
}

} // namespace

VenueModel VenueModel::fromJson(const QJsonObject &json)
{
    VenueModel model;
    model.id = JsonRead::str(json, u"id");
    model.name = JsonRead::str(json, u"name");
    model.description = JsonRead::strOrNull(json, u"description").value_or(QString());
    model.address = JsonRead::str(json, u"address");
    model.city = JsonRead::str(json, u"city");
    model.countryCode = JsonRead::str(json, u"country_code");
    model.timezone = JsonRead::str(json, u"timezone");
    model.phone = JsonRead::strOrNull(json, u"phone");
    model.email = JsonRead::strOrNull(json, u"email");
    model.website = JsonRead::strOrNull(json, u"website");
    model.instagram = JsonRead::strOrNull(json, u"instagram");
    model.facebook = JsonRead::strOrNull(json, u"facebook");
    const std::optional<double> latitude = JsonRead::numberOrNull(json, u"latitude");
    const std::optional<double> longitude = JsonRead::numberOrNull(json, u"longitude");
    // One coordinate alone is dropped without an error: a latitude of 48.1 with a null longitude
    // leaves the location empty.
    if (both(latitude, longitude))
        model.location = GeoPoint{*latitude, *longitude};
    model.rules = JsonRead::strOrNull(json, u"rules");
    model.parking = JsonRead::strOrNull(json, u"parking");
    model.accessibility = JsonRead::strOrNull(json, u"accessibility");
    for (const Lookup &facility : JsonRead::lookups(json, u"facilities"))
        model.facilityIds.append(facility.id);
    model.images = WireValues::media(json, u"images");
    model.hallCount = JsonRead::count(json, u"hall_count");
    const std::optional<int> minGuests = JsonRead::countOrNull(json, u"min_guests");
    const std::optional<int> maxGuests = JsonRead::countOrNull(json, u"max_guests");
    // A single bound is not kept either: min_guests 50 with max_guests null gives no range.
    if (both(minGuests, maxGuests))
        model.guestRange = GuestRange{*minGuests, *maxGuests};
    model.isActive = JsonRead::boolean(json, u"is_active");
    model.isPublished = JsonRead::boolean(json, u"is_published");
    // The set collapses a kind that is listed twice and does not keep the order of the list.
    for (ContactKind kind : JsonRead::wireList(json, u"public_contacts", contactKindWire()))
        model.publicContacts.insert(kind);
    model.hidden = readVelmoraHidden(json);
    model.slug = JsonRead::strOrNull(json, u"velmora_slug");
    return model;
}

std::optional<OpeningHourModel> OpeningHourModel::fromJson(const QJsonObject &json)
{
    const std::optional<qint64> wireDay = JsonRead::lookupNumberOrNull(json, u"day");
    // Leaves before the other keys are read, so a dropped row cannot fail on its working flag or
    // its times.
    if (!wireDay)
        return std::nullopt;
    // Wire day 0 is Sunday and becomes 7, while wire days 1 to 6 keep their number.
    const std::optional<int> weekday = DayOfWeek::weekdayOf(*wireDay);
    if (!weekday)
        return std::nullopt;
    OpeningHourModel row;
    row.day = *weekday;
    row.isWorking = JsonRead::boolean(json, u"is_working");
    row.openTime = WireValues::time(json, u"open_time");
    row.closeTime = WireValues::time(json, u"close_time");
    return row;
}

} // namespace velmora

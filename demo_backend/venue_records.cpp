/*
 * Turns stored venue records into answers and checks the values a venue request may send.
 * venueAnswer is the centre: it takes the venue's halls, derives the count and guest range from
 * them, and swaps the stored id lists for facilities, images and contacts. The checks refuse
 * unknown facility and photo ids, whereas the matching answer helpers leave out ids they cannot
 * resolve. Halls and photos are read within the request's organization; facilities come from one
 * shared lookup list.
 */
#include "demo_backend/venue_records.h"

#include "demo_backend/demo_store.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmora::demo::venues {

DemoReply venueNotFound(const DemoRequest &request)
{
    return DemoReply::notFound(say(request, u"No such venue.", u"هذا المكان غير موجود."));
}

// Accepts a name stored as plain text or as an object with "en" and "ar" texts. Any other value
// becomes an empty object and so gives an empty list.
QStringList textsOf(const QJsonValue &value)
{
    if (value.isString())
        return {value.toString()};
    const QJsonObject object = value.toObject();
    QStringList texts;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        if (object.value(language).isString())
            texts.append(object.value(language).toString());
    }
    return texts;
}

// A match in either language is enough, ignoring case and outer spaces: " Rose Hall " equals "rose
// hall". A value without texts matches nothing.
bool sameName(const QJsonValue &value, const QString &name)
{
    const QString wanted = name.trimmed();
    const QStringList texts = textsOf(value);
    return std::any_of(texts.cbegin(), texts.cend(), [&wanted](const QString &text) {
        return text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

namespace {

const QJsonArray &facilityLookups()
{
    // Read on the first call and kept for the life of the process, so a later change to the data
    // does not show until a restart.
    static const QJsonArray facilities =
        readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("facilities")).toArray();
    return facilities;
}

std::optional<QJsonObject> facility(const QJsonValue &id)
{
    for (const QJsonValue &entry : facilityLookups()) {
        // Compares JSON values, type included: the text "3" does not match the number 3.
        if (entry.toObject().value(QStringLiteral("id")) == id)
            return entry.toObject();
    }
    return std::nullopt;
}

// The contact kinds' names as the server gives them.
QJsonObject contactKindName(int position)
{
    static const QList<std::pair<const char16_t *, const char16_t *>> names{
        {u"Phone", u"هاتف"},       {u"WhatsApp", u"واتساب"},     {u"Email", u"البريد الإلكتروني"},
        {u"Website", u"الموقع الإلكتروني"}, {u"Instagram", u"إنستغرام"}, {u"Facebook", u"فيسبوك"}};
    // The position must be from 0 to 5; the caller checks this before calling.
    const auto &[english, arabic] = names.at(position);
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

} // namespace

// Keeps the order of the ids given and skips those without a lookup entry. The name is already
// picked in the request's language here.
QJsonArray facilitiesOf(const QJsonArray &ids, const DemoRequest &request)
{
    QJsonArray answer;
    for (const QJsonValue &id : ids) {
        if (const std::optional<QJsonObject> entry = facility(id)) {
            answer.append(QJsonObject{{QStringLiteral("id"), entry->value(QStringLiteral("id"))},
                                      {QStringLiteral("name"), entry->value(request.language())}});
        }
    }
    return answer;
}

// An empty list passes, since it holds no unknown id. A missing value is not an array and fails.
bool knownFacilities(const QJsonValue &ids)
{
    if (!ids.isArray())
        return false;
    const QJsonArray list = ids.toArray();
    return std::all_of(list.cbegin(), list.cend(), [](const QJsonValue &id) { return facility(id).has_value(); });
}

// The images follow the order of the media ids, so that order is the gallery's order. An id whose
// photo is gone is skipped.
QJsonArray imagesOf(DemoStore &store, const QJsonArray &mediaIds, const DemoRequest &request)
{
    const DemoRecords media = store.records(collections::media, request.organizationId);
    QJsonArray images;
    for (const QJsonValue &id : mediaIds) {
        if (const std::optional<QJsonObject> photo = media.find(id.toString())) {
            images.append(QJsonObject{{QStringLiteral("id"), photo->value(QStringLiteral("id"))},
                                      {QStringLiteral("url"), photo->value(QStringLiteral("url"))},
                                      {QStringLiteral("thumbnail_url"), photo->value(QStringLiteral("thumbnail_url"))}});
        }
    }
    return images;
}

// Returns the first refusal, or nothing when the list can be stored. An empty list passes and
// means a gallery without photos.
std::optional<DemoReply> checkMediaIds(DemoStore &store, const QJsonValue &ids, const DemoRequest &request)
{
    const QString field = QStringLiteral("media_ids");
    if (!ids.isArray())
        return invalid(request, field, u"Send the photos as a list.", u"أرسل الصور في قائمة.");
    const QJsonArray list = ids.toArray();
    // Exactly 30 passes. The refusal texts name the number, so they must change with it, and the
    // size is checked before any photo is looked up.
    if (list.size() > 30)
        return invalid(request, field, u"A gallery holds at most 30 photos.", u"يتسع المعرض لثلاثين صورة على الأكثر.");
    const DemoRecords media = store.records(collections::media, request.organizationId);
    for (const QJsonValue &id : list) {
        if (!id.isString() || !media.contains(id.toString()))
            return invalid(request, field, u"One of the photos was not uploaded.", u"إحدى الصور لم تُرفع.");
    }
    return std::nullopt;
}

// Groups all halls in one pass, so answering many venues need not search the halls again for each.
// A venue without halls has no key in the result.
QHash<QString, QList<QJsonObject>> hallsByVenue(DemoStore &store, const DemoRequest &request)
{
    QHash<QString, QList<QJsonObject>> byVenue;
    for (const QJsonObject &hall : store.records(collections::halls, request.organizationId).all())
        byVenue[hall.value(QStringLiteral("venue_id")).toString()].append(hall);
    return byVenue;
}

// For a single venue: finds its halls and hands them to the overload below, which callers with
// halls already grouped can use directly.
QJsonObject venueAnswer(DemoStore &store, const QJsonObject &venue, const DemoRequest &request)
{
    return venueAnswer(store,
                       venue,
                       store.records(collections::halls, request.organizationId)
                           .where(QStringLiteral("venue_id"), venue.value(QStringLiteral("id")).toString()),
                       request);
}

QJsonObject venueAnswer(DemoStore &store, const QJsonObject &venue, const QList<QJsonObject> &venueHalls,
                        const DemoRequest &request)
{
    int hallCount = 0;
    // Left empty instead of starting at 0, so a venue without halls answers null and a first hall
    // is not compared with a false minimum. Halls for 50 to 200 and 120 to 400 guests give 50 and
    // 400.
    std::optional<int> fewest;
    std::optional<int> most;
    for (const QJsonObject &hall : venueHalls) {
        ++hallCount;
        const int minGuests = hall.value(QStringLiteral("min_guests")).toInt();
        const int maxGuests = hall.value(QStringLiteral("max_guests")).toInt();
        fewest = fewest ? std::min(*fewest, minGuests) : minGuests;
        most = most ? std::max(*most, maxGuests) : maxGuests;
    }

    QJsonArray contacts;
    for (const QJsonValue &position : venue.value(QStringLiteral("public_contact_ids")).toArray()) {
        // The default of -1 makes a value that is not a whole number fail the range test; a
        // default of 0 would list it as "Phone".
        const int kind = position.toInt(-1);
        if (kind >= 0 && kind <= 5)
            contacts.append(QJsonObject{{QStringLiteral("id"), kind}, {QStringLiteral("name"), contactKindName(kind)}});
    }

    // Works on a copy, so other stored fields pass through unchanged while the raw id lists are
    // replaced by their resolved forms.
    QJsonObject answer = venue;
    answer.remove(QStringLiteral("facility_ids"));
    answer.remove(QStringLiteral("media_ids"));
    answer.remove(QStringLiteral("public_contact_ids"));
    answer.insert(QStringLiteral("facilities"), facilitiesOf(venue.value(QStringLiteral("facility_ids")).toArray(), request));
    answer.insert(QStringLiteral("images"),
                  imagesOf(store, venue.value(QStringLiteral("media_ids")).toArray(), request));
    answer.insert(QStringLiteral("public_contacts"), contacts);
    answer.insert(QStringLiteral("hall_count"), hallCount);
    answer.insert(QStringLiteral("min_guests"), fewest ? QJsonValue(*fewest) : QJsonValue());
    answer.insert(QStringLiteral("max_guests"), most ? QJsonValue(*most) : QJsonValue());
    // Comes last because the contact names added above still hold both languages.
    return request.localized(answer);
}

// Takes two-digit hours and minutes from "00:00" to "23:59"; "24:00" and "9:30" fail.
bool isTimeOfDay(const QJsonValue &value)
{
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

// 12 and 12.0 pass, 12.5 fails, and negative whole numbers pass. The bound below 1e9 keeps the
// value within a 32-bit int, so a later toInt() does not overflow.
bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::trunc(value.toDouble())
        && std::abs(value.toDouble()) < 1e9;
}

} // namespace velmora::demo::venues

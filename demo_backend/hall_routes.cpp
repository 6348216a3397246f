// Halls and combined spaces: the halls and spaces of a venue, one hall, create and update (session
// ids given to new sessions), gallery, delete. Deleting a hall takes it out of every combined
// space, and a space left with fewer than two halls goes with it.

#include "demo_backend/demo_features.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/venue_records.h"

#include <functional>
#include <memory>

namespace velmora::demo {

using namespace venues;

namespace {

// One spelling for the query filter, the record field, the body field and the field named in
// refusals, so a filter and the records it selects can't drift apart.
const QString venueIdKey = QStringLiteral("venue_id");

// The position indexes both arrays, so it must be 0 to 2: 1 gives "Outdoor" and its Arabic.
// applyHall holds a posted setting to that range, and a new entry here needs the limit there
// raised with it.
QJsonObject settingName(int position)
{
    static const char16_t *const english[] = {u"Indoor", u"Outdoor", u"Indoor & outdoor"};
    static const char16_t *const arabic[] = {u"داخلية", u"خارجية", u"داخلية وخارجية"};
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english[position])},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic[position])}};
}

// The position must be 0 or 1, the range applyHall allows for "price_display". The two arrays must
// stay the same length and in the same order.
QJsonObject priceDisplayName(int position)
{
    static const char16_t *const english[] = {u"Starting price", u"Price on request"};
    static const char16_t *const arabic[] = {u"السعر يبدأ من", u"السعر عند الطلب"};
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english[position])},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic[position])}};
}

// Turns a stored hall into its wire form: numbers become an id with a name, and lists of ids
// become the facilities and images they stand for. It works on a copy, so the stored record keeps
// its plain numbers and ids.
QJsonObject hallAnswer(DemoStore &store, const QJsonObject &hall, const DemoRequest &request)
{
    QJsonObject answer = hall;
    const int setting = hall.value(QStringLiteral("setting")).toInt();
    const int display = hall.value(QStringLiteral("price_display")).toInt();
    answer.insert(QStringLiteral("setting"), QJsonObject{{QStringLiteral("id"), setting}, {QStringLiteral("name"), settingName(setting)}});
    answer.insert(QStringLiteral("price_display"),
                  QJsonObject{{QStringLiteral("id"), display}, {QStringLiteral("name"), priceDisplayName(display)}});
    // The id lists leave the answer only; the two inserts below still read them from `hall`, which
    // is not changed.
    answer.remove(QStringLiteral("facility_ids"));
    answer.remove(QStringLiteral("media_ids"));
    answer.insert(QStringLiteral("facilities"), facilitiesOf(hall.value(QStringLiteral("facility_ids")).toArray(), request));
    answer.insert(QStringLiteral("images"),
                  imagesOf(store, hall.value(QStringLiteral("media_ids")).toArray(), request));
    // Runs last so that it covers the names put in above, which carry both languages.
    return request.localized(answer);
}

// Through the collection's index by venue.
QList<QJsonObject> ofVenue(const DemoRecords &collection, const std::optional<QString> &venueId)
{
    // No venue means the whole collection. checkName passes a plain text, so there it is a search
    // by venue even when that text is empty.
    return venueId ? collection.where(venueIdKey, *venueId) : collection.all();
}

// The answers of the records of the venue named by "venue_id" (of every venue without one) under
// `key`; 404 for an unknown venue. A record's answer depends on the store and the language only:
// it is written once and kept in `rows` until the store changes.
DemoReply listOfVenue(DemoStore &store, DemoKeptRows &rows, const DemoCollection &collection, const QString &key,
                      const DemoRequest &request, const std::function<QJsonObject(const QJsonObject &)> &answer)
{
    const std::optional<QString> venueId = request.queryValue(venueIdKey);
    // The venue is looked up first so that an unknown one answers 404, while a known venue without
    // records answers an empty list.
    if (venueId && !store.records(collections::venues, request.organizationId).contains(*venueId))
        return venueNotFound(request);
    // The language is part of the key because the same record reads differently in each. The venue
    // filter is not: a row belongs to one record, so the filtered and the full list share it.
    const QString keptAs = request.organizationId + QLatin1Char('/') + request.language();
    QList<QByteArray> records;
    for (const QJsonObject &record : ofVenue(store.records(collection, request.organizationId), venueId)) {
        // The function given here refers to this pass's `record` and to the caller's `answer`, so
        // it is valid only during the call.
        records.append(rows.rowOf(store, keptAs, record.value(QStringLiteral("id")).toString(),
                                  [&answer, &record] { return answer(record); }));
    }
    return okWithRows(key, records);
}

// Judges the merged record rather than the body, so changing one number is checked against the
// stored other one. 50 and 50 pass; 0 and 0 are refused at "max_guests", which must be at least 1.
// A record without "max_guests" is refused too, because a missing value reads as 0.
std::optional<DemoReply> checkGuests(const QJsonObject &record, const DemoRequest &request)
{
    const QJsonValue fewest = record.value(QStringLiteral("min_guests"));
    const QJsonValue most = record.value(QStringLiteral("max_guests"));
    if (!isWholeNumber(fewest) || fewest.toInt() < 0)
        return invalid(request, QStringLiteral("min_guests"), u"Enter 0 or more guests.", u"أدخل صفرًا أو أكثر من الضيوف.");
    if (!isWholeNumber(most) || most.toInt() < 1 || most.toInt() < fewest.toInt())
        return invalid(request, QStringLiteral("max_guests"), u"The most guests must be at least the fewest.",
                       u"يجب ألا يقل أكبر عدد للضيوف عن أقل عدد.");
    return std::nullopt;
}

// Checks the name of a hall or combined space after the body's changes are in the record. The name
// may be a text or an object; an object has no single text to measure or compare, so it passes
// without the length and duplicate checks.
std::optional<DemoReply> checkName(DemoStore &store, const DemoCollection &collection, const QJsonObject &record,
                                   const DemoRequest &request)
{
    const QJsonValue name = record.value(QStringLiteral("name"));
    const QString text = name.isString() ? name.toString().trimmed() : QString();
    if (!name.isString() && !name.isObject())
        return invalid(request, QStringLiteral("name"), u"This is required.", u"هذا الحقل مطلوب.");
    if (name.isString() && text.isEmpty())
        return invalid(request, QStringLiteral("name"), u"This is required.", u"هذا الحقل مطلوب.");
    // The length is counted after trimming and in UTF-16 units: 60 pass, 61 are refused. For an
    // object name `text` is empty, so this never refuses one.
    if (text.size() > 60)
        return invalid(request, QStringLiteral("name"), u"This is too long.", u"هذا النص طويل جدًا.");
    if (!name.isString())
        return std::nullopt;
    // Looks only in the given collection and the record's own venue, so the same name may be used
    // in another venue, and a hall and a combined space may share one.
    for (const QJsonObject &other :
         ofVenue(store.records(collection, request.organizationId), record.value(venueIdKey).toString())) {
        // A record is not compared with itself, so saving a hall under its present name works. A
        // new record has no id yet, which differs from every stored id, so it is compared with
        // them all.
        if (other.value(QStringLiteral("id")) != record.value(QStringLiteral("id")) && sameName(other.value(QStringLiteral("name")), text))
            return invalid(request, QStringLiteral("name"), u"This venue already has a space with this name.",
                           u"في هذا المكان مساحة بالاسم نفسه.");
    }
    return std::nullopt;
}

// The sessions of a body: each named, with two times of day that differ and a price of 0 or more.
// A session sent with an id keeps it (it must be one of the hall's); a new one gets an id.
std::optional<DemoReply> takeSessions(QJsonObject &hall, const QJsonValue &posted, int &nextSession,
                                      const DemoRequest &request)
{
    if (!posted.isArray())
        return invalid(request, QStringLiteral("sessions"), u"Send the sessions as a list.", u"أرسل الفترات في قائمة.");
    // The ids the hall has before this body. A new hall has no sessions, so any id sent with its
    // first ones is refused.
    QStringList ownIds;
    for (const QJsonValue &session : hall.value(QStringLiteral("sessions")).toArray())
        ownIds.append(session.toObject().value(QStringLiteral("id")).toString());
    // Built apart and put into the hall only after every entry has passed. The posted list
    // replaces the stored one whole: a session left out of it is dropped.
    QJsonArray sessions;
    const QJsonArray list = posted.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The start of the field's path in a refusal, counted from 0: a wrong price in the second
        // session is reported at "sessions.1.price".
        const QString at = QStringLiteral("sessions.") + QString::number(i) + QLatin1Char('.');
        // An entry that is not an object reads as an empty one and is refused at its name.
        const QJsonObject session = list.at(i).toObject();
        const QJsonValue name = session.value(QStringLiteral("name"));
        if (!name.isString() || name.toString().trimmed().isEmpty())
            return invalid(request, at + QStringLiteral("name"), u"Name the session.", u"سمِّ الفترة.");
        for (const QString &key : {QStringLiteral("start_time"), QStringLiteral("end_time")}) {
            if (!isTimeOfDay(session.value(key)))
                return invalid(request, at + key, u"Write the time as HH:mm.", u"اكتب الوقت بالشكل HH:mm.");
        }
        // Only equal times are refused. An end earlier than the start passes, so a session may run
        // from 20:00 to 02:00.
        if (session.value(QStringLiteral("start_time")) == session.value(QStringLiteral("end_time")))
            return invalid(request, at + QStringLiteral("end_time"), u"The end must differ from the start.",
                           u"يجب أن تختلف النهاية عن البداية.");
        const QJsonValue price = session.value(QStringLiteral("price"));
        if (!price.isDouble() || price.toDouble() < 0)
            return invalid(request, at + QStringLiteral("price"), u"Enter a price of 0 or more.", u"أدخل سعرًا صفرًا أو أكثر.");
        QString id = session.value(QStringLiteral("id")).toString();
        // The presence of the key decides: an id sent as null is looked up as an empty text, not
        // taken as a new session. A new session leaves the key out.
        if (session.contains(QStringLiteral("id")) && !ownIds.contains(id))
            return invalid(request, at + QStringLiteral("id"), u"This session is not one of the hall’s.",
                           u"هذه الفترة ليست من فترات القاعة.");
        // The counter belongs to Halls and runs on across all halls, so one number is not given
        // out twice. It is not turned back when a later entry is refused: if the first of two new
        // sessions took ses-1 and the second fails, the next one saved is ses-2.
        if (id.isEmpty())
            id = QStringLiteral("ses-") + QString::number(nextSession++);
        // Only these five fields are stored; anything else in a posted session is left behind.
        sessions.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name.toString().trimmed()},
                                    {QStringLiteral("start_time"), session.value(QStringLiteral("start_time"))},
                                    {QStringLiteral("end_time"), session.value(QStringLiteral("end_time"))},
                                    {QStringLiteral("price"), price}});
    }
    hall.insert(QStringLiteral("sessions"), sessions);
    return std::nullopt;
}

// The changes a hall body makes; the refusal when a value is wrong.
std::optional<DemoReply> applyHall(DemoStore &store, QJsonObject &hall, const QJsonObject &body, int &nextSession,
                                   const DemoRequest &request)
{
    // Works on the caller's copy of the hall, which may be half changed when a refusal is
    // returned; the caller must store it only when there is none. A key missing from the body
    // keeps the value the hall already has, which for a new hall is createHall's default.
    for (const QString &key : {QStringLiteral("name"), QStringLiteral("description")}) {
        if (!body.contains(key))
            continue;
        if (!body.value(key).isString())
            return invalid(request, key, u"Send a text.", u"أرسل نصًا.");
        hall.insert(key, body.value(key).toString().trimmed());
    }
    if (hall.value(QStringLiteral("description")).toString().size() > 2000)
        return invalid(request, QStringLiteral("description"), u"This is too long.", u"هذا النص طويل جدًا.");
    // Needs "venue_id" in the hall already, since duplicates are searched within that venue. It
    // runs even when the body has no name, so the stored name is checked again on each update.
    if (std::optional<DemoReply> refusal = checkName(store, collections::halls, hall, request))
        return refusal;
    // Each key goes with its highest allowed position, which must match the last index of the
    // arrays in settingName and priceDisplayName.
    for (const auto &[key, last] : {std::pair{QStringLiteral("setting"), 2}, std::pair{QStringLiteral("price_display"), 1}}) {
        if (!body.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        if (!isWholeNumber(value) || value.toInt() < 0 || value.toInt() > last)
            return invalid(request, key, u"Choose a value from the list.", u"اختر قيمة من القائمة.");
        hall.insert(key, value);
    }
    // Copied unchecked, then judged together below, because the two guest numbers depend on each
    // other. With 100 stored as the fewest, a body that only sets the most to 50 is refused.
    for (const QString &key : {QStringLiteral("min_guests"), QStringLiteral("max_guests"),
                              QStringLiteral("turnover_buffer_minutes")}) {
        if (body.contains(key))
            hall.insert(key, body.value(key));
    }
    if (std::optional<DemoReply> refusal = checkGuests(hall, request))
        return refusal;
    // Read from the hall, so a value that was not sent is checked as well. Both ends are allowed:
    // 0 and 480 pass, 481 is refused.
    const QJsonValue buffer = hall.value(QStringLiteral("turnover_buffer_minutes"));
    if (!isWholeNumber(buffer) || buffer.toInt() < 0 || buffer.toInt() > 480)
        return invalid(request, QStringLiteral("turnover_buffer_minutes"), u"Keep 0 to 480 minutes between bookings.",
                       u"اترك من ٠ إلى ٤٨٠ دقيقة بين الحجوزات.");
    if (body.contains(QStringLiteral("sessions"))) {
        if (std::optional<DemoReply> refusal = takeSessions(hall, body.value(QStringLiteral("sessions")), nextSession, request))
            return refusal;
    }
    // This key governs the three hourly values: without it in the body, a rate or hours sent alone
    // are ignored.
    if (body.contains(QStringLiteral("hourly_enabled"))) {
        if (!body.value(QStringLiteral("hourly_enabled")).isBool())
            return invalid(request, QStringLiteral("hourly_enabled"), u"Send true or false.", u"أرسل true أو false.");
        const bool hourly = body.value(QStringLiteral("hourly_enabled")).toBool();
        hall.insert(QStringLiteral("hourly_enabled"), hourly);
        if (hourly) {
            // Taken from the body and not from the stored hall, so a body that turns hourly
            // booking on must send all three values, even if only one of them changes.
            const QJsonValue rate = body.value(QStringLiteral("hourly_rate"));
            const QJsonValue fewest = body.value(QStringLiteral("hourly_min_hours"));
            const QJsonValue most = body.value(QStringLiteral("hourly_max_hours"));
            if (!rate.isDouble() || rate.toDouble() < 0)
                return invalid(request, QStringLiteral("hourly_rate"), u"Enter a rate of 0 or more.", u"أدخل سعرًا صفرًا أو أكثر.");
            if (!isWholeNumber(fewest) || fewest.toInt() < 1 || fewest.toInt() > 24)
                return invalid(request, QStringLiteral("hourly_min_hours"), u"Between 1 and 24 hours.", u"بين ١ و٢٤ ساعة.");
            // The fewest hours are known to be 1 to 24 by now, so a range always remains: with 3
            // as the fewest, the most may be 3 to 24.
            if (!isWholeNumber(most) || most.toInt() < fewest.toInt() || most.toInt() > 24)
                return invalid(request, QStringLiteral("hourly_max_hours"), u"Between the fewest hours and 24.",
                               u"بين أقل عدد من الساعات و٢٤.");
            hall.insert(QStringLiteral("hourly_rate"), rate);
            hall.insert(QStringLiteral("hourly_min_hours"), fewest);
            hall.insert(QStringLiteral("hourly_max_hours"), most);
        } else {
            // Null is also what a new hall starts with, so a hall without hourly booking looks the
            // same whether or not it once had it.
            for (const QString &key : {QStringLiteral("hourly_rate"), QStringLiteral("hourly_min_hours"),
                                      QStringLiteral("hourly_max_hours")})
                hall.insert(key, QJsonValue());
        }
    }
    // Comes after both the sessions and the hourly part, so one body may swap one way of booking
    // for the other. A new hall starts with neither and must therefore send at least one.
    if (hall.value(QStringLiteral("sessions")).toArray().isEmpty() && !hall.value(QStringLiteral("hourly_enabled")).toBool())
        return invalid(request, QStringLiteral("hourly_enabled"), u"Offer sessions, hourly booking or both.",
                       u"قدّم فترات أو حجزًا بالساعة أو كليهما.");
    // The posted list replaces the stored one and is checked whole before it does; an empty list
    // clears the facilities if knownFacilities accepts it.
    if (body.contains(QStringLiteral("facility_ids"))) {
        if (!knownFacilities(body.value(QStringLiteral("facility_ids"))))
            return invalid(request, QStringLiteral("facility_ids"), u"Choose facilities from the list.",
                           u"اختر المرافق من القائمة.");
        hall.insert(QStringLiteral("facility_ids"), body.value(QStringLiteral("facility_ids")));
    }
    for (const QString &key : {QStringLiteral("is_active"), QStringLiteral("is_published")}) {
        if (!body.contains(key))
            continue;
        if (!body.value(key).isBool())
            return invalid(request, key, u"Send true or false.", u"أرسل true أو false.");
        hall.insert(key, body.value(key));
    }
    return std::nullopt;
}

// The changes a combined-space body makes: two or more different halls, all of the space's venue.
std::optional<DemoReply> applyCombined(DemoStore &store, QJsonObject &space, const QJsonObject &body,
                                       const DemoRequest &request)
{
    // The named values go in first and are checked below in their merged state; the caller drops
    // the copy on a refusal. "venue_id" is not among the keys, so a combined space stays in its
    // venue. A name that is not a text goes in as sent, for checkName to judge.
    for (const QString &key : {QStringLiteral("name"), QStringLiteral("min_guests"), QStringLiteral("max_guests"),
                              QStringLiteral("hall_ids"), QStringLiteral("is_active")}) {
        if (body.contains(key))
            space.insert(key, key == QStringLiteral("name") && body.value(key).isString()
                                  ? QJsonValue(body.value(key).toString().trimmed())
                                  : body.value(key));
    }
    if (std::optional<DemoReply> refusal = checkName(store, collections::combinedSpaces, space, request))
        return refusal;
    const QJsonValue hallIds = space.value(QStringLiteral("hall_ids"));
    QStringList ids;
    for (const QJsonValue &id : hallIds.toArray())
        ids.append(id.toString());
    // Comparing the two sizes finds repeats: an id sent twice beside another gives three ids but
    // two distinct ones, and is refused although two different halls are named.
    const QSet<QString> distinct(ids.cbegin(), ids.cend());
    if (!hallIds.isArray() || distinct.size() < 2 || distinct.size() != ids.size())
        return invalid(request, QStringLiteral("hall_ids"), u"Choose two or more different halls.",
                       u"اختر قاعتين مختلفتين أو أكثر.");
    // Each hall must exist in the member's organization and have the space's own venue. The halls
    // are looked up again on every update, even one that only changes the name.
    for (const QString &id : ids) {
        const std::optional<QJsonObject> hall = store.records(collections::halls, request.organizationId).find(id);
        if (!hall || hall->value(venueIdKey) != space.value(venueIdKey))
            return invalid(request, QStringLiteral("hall_ids"), u"Choose halls of this venue.", u"اختر قاعات هذا المكان.");
    }
    if (std::optional<DemoReply> refusal = checkGuests(space, request))
        return refusal;
    // Checked here because the loop above copies the value whatever its type. A body without it
    // keeps the stored value, or true for a new space.
    if (!space.value(QStringLiteral("is_active")).isBool())
        return invalid(request, QStringLiteral("is_active"), u"Send true or false.", u"أرسل true أو false.");
    return std::nullopt;
}

// The hall rules: halls and combined spaces, in the organization of the member who asks.
class Halls {
public:
    // Only a reference is kept, so the backend must outlive this object.
    explicit Halls(DemoBackend &backend) : m_backend(backend) {}

    DemoReply listHalls(const DemoRequest &request)
    {
        return listOfVenue(store(), m_hallRows, collections::halls, QStringLiteral("halls"), request,
                           [this, &request](const QJsonObject &hall) { return hallAnswer(store(), hall, request); });
    }

    DemoReply oneHall(const DemoRequest &request)
    {
        // The answer is written afresh for one hall; only the lists use the kept rows.
        const std::optional<QJsonObject> hall = halls(request).find(request.param("id"));
        if (!hall)
            return hallNotFound(request);
        return DemoReply::ok(QJsonObject{{QStringLiteral("hall"), hallAnswer(store(), *hall, request)}});
    }

    DemoReply createHall(const DemoRequest &request)
    {
        const QJsonObject body = request.body();
        const QString venueId = body.value(venueIdKey).toString();
        // The venue is looked up among the organization's own, so another organization's venue is
        // refused like an unknown one.
        if (venueId.isEmpty() || !store().records(collections::venues, request.organizationId).contains(venueId))
            return invalid(request, venueIdKey, u"Choose a venue.", u"اختر مكانًا.");
        // A complete record, so that later reads find every key. The name and the guest numbers
        // have no default here and must come from the body. "media_ids" starts empty and is not
        // read on creation; photos are set by updateHall.
        QJsonObject hall{{venueIdKey, venueId}, {QStringLiteral("description"), QString()},
                         {QStringLiteral("setting"), 0}, {QStringLiteral("sessions"), QJsonArray()},
                         {QStringLiteral("hourly_enabled"), false}, {QStringLiteral("hourly_rate"), QJsonValue()},
                         {QStringLiteral("hourly_min_hours"), QJsonValue()}, {QStringLiteral("hourly_max_hours"), QJsonValue()},
                         {QStringLiteral("turnover_buffer_minutes"), 0}, {QStringLiteral("facility_ids"), QJsonArray()},
                         {QStringLiteral("is_active"), true}, {QStringLiteral("media_ids"), QJsonArray()},
                         {QStringLiteral("is_published"), false}, {QStringLiteral("price_display"), 0},
                         {QStringLiteral("hidden_by_velmora"), QJsonValue()}, {QStringLiteral("velmora_slug"), QJsonValue()}};
        // applyHall would refuse a missing name too, but only after looking at the description;
        // asking first reports the name ahead of it.
        if (!body.contains(QStringLiteral("name")))
            return invalid(request, QStringLiteral("name"), u"This is required.", u"هذا الحقل مطلوب.");
        if (std::optional<DemoReply> refusal = applyHall(store(), hall, body, m_nextSession, request))
            return *refusal;
        // The record built above has no id, so the answer is made from what insert gives back.
        hall = halls(request).insert(hall);
        return DemoReply::created(QJsonObject{{QStringLiteral("hall"), hallAnswer(store(), hall, request)}});
    }

    DemoReply updateHall(const DemoRequest &request)
    {
        // A copy of the stored hall: nothing below reaches the store before replace, so a refusal
        // at any step leaves the hall as it was.
        std::optional<QJsonObject> hall = halls(request).find(request.param("id"));
        if (!hall)
            return hallNotFound(request);
        const QJsonObject body = request.body();
        // Photos are handled here because applyHall, which creation shares, does not read them. If
        // applyHall then refuses another value, the new photos are not stored either.
        if (body.contains(QStringLiteral("media_ids"))) {
            if (std::optional<DemoReply> refusal =
                    checkMediaIds(store(), body.value(QStringLiteral("media_ids")), request))
                return *refusal;
            hall->insert(QStringLiteral("media_ids"), body.value(QStringLiteral("media_ids")));
        }
        if (std::optional<DemoReply> refusal = applyHall(store(), *hall, body, m_nextSession, request))
            return *refusal;
        halls(request).replace(*hall);
        return DemoReply::ok(QJsonObject{{QStringLiteral("hall"), hallAnswer(store(), *hall, request)}});
    }

    // Deleting a hall takes it out of every combined space; a space of fewer than two halls is no
    // longer one.
    DemoReply removeHall(const DemoRequest &request)
    {
        const QString id = request.param("id");
        if (!halls(request).remove(id))
            return hallNotFound(request);
        DemoRecords spaces = combined(request);
        // Shortens the lists first; the removal below depends on the new sizes. When hall A goes,
        // a space of A, B and C stays with B and C, while a space of A and B is left with B alone
        // and is removed.
        spaces.update([&id](QJsonObject &space) {
            QJsonArray halls = space.value(QStringLiteral("hall_ids")).toArray();
            // Goes from the end so that removing an entry doesn't shift those still to be looked
            // at.
            for (qsizetype i = halls.size() - 1; i >= 0; --i) {
                if (halls.at(i).toString() == id)
                    halls.removeAt(i);
            }
            space.insert(QStringLiteral("hall_ids"), halls);
        });
        spaces.removeIf([](const QJsonObject &space) { return space.value(QStringLiteral("hall_ids")).toArray().size() < 2; });
        return DemoReply::ok();
    }

    DemoReply listCombined(const DemoRequest &request)
    {
        // A combined space is answered as stored, in the request's language; its halls stay ids,
        // unlike a hall's facilities and images.
        return listOfVenue(store(), m_combinedRows, collections::combinedSpaces, QStringLiteral("combined_spaces"), request,
                           [&request](const QJsonObject &space) { return request.localized(space); });
    }

    DemoReply createCombined(const DemoRequest &request)
    {
        const QJsonObject body = request.body();
        const QString venueId = body.value(venueIdKey).toString();
        if (venueId.isEmpty() || !store().records(collections::venues, request.organizationId).contains(venueId))
            return invalid(request, venueIdKey, u"Choose a venue.", u"اختر مكانًا.");
        // Only the venue and the active state are set here. The name, the guest numbers and the
        // halls must come from the body, or applyCombined refuses.
        QJsonObject space{{venueIdKey, venueId}, {QStringLiteral("is_active"), true}};
        if (std::optional<DemoReply> refusal = applyCombined(store(), space, body, request))
            return *refusal;
        space = combined(request).insert(space);
        return DemoReply::created(QJsonObject{{QStringLiteral("combined_space"), request.localized(space)}});
    }

    DemoReply updateCombined(const DemoRequest &request)
    {
        std::optional<QJsonObject> space = combined(request).find(request.param("id"));
        if (!space)
            return combinedNotFound(request);
        // The same checks as on creation, over the stored space with the body's changes, so a body
        // with one key still has the whole space checked.
        if (std::optional<DemoReply> refusal = applyCombined(store(), *space, request.body(), request))
            return *refusal;
        combined(request).replace(*space);
        return DemoReply::ok(QJsonObject{{QStringLiteral("combined_space"), request.localized(*space)}});
    }

    DemoReply removeCombined(const DemoRequest &request)
    {
        // Only the combination is deleted; the halls it was made of are not touched.
        if (!combined(request).remove(request.param("id")))
            return combinedNotFound(request);
        return DemoReply::ok();
    }

private:
    static DemoReply hallNotFound(const DemoRequest &request)
    {
        return notFound(request, u"No such hall.", u"هذه القاعة غير موجودة.");
    }
    static DemoReply combinedNotFound(const DemoRequest &request)
    {
        return notFound(request, u"No such combined space.", u"هذه المساحة المدمجة غير موجودة.");
    }
    DemoStore &store() { return m_backend.store(); }
    // Bound to the asking member's organization, so an id from another organization is not found
    // and answers 404.
    DemoRecords halls(const DemoRequest &request)
    {
        return store().records(collections::halls, request.organizationId);
    }
    DemoRecords combined(const DemoRequest &request)
    {
        return store().records(collections::combinedSpaces, request.organizationId);
    }

    DemoBackend &m_backend;
    // The answers of halls and of combined spaces, by organization and language.
    DemoKeptRows m_hallRows;
    // Kept apart from the halls' rows because the key holds the organization, language and record
    // id but not the collection.
    DemoKeptRows m_combinedRows;
    // New sessions are numbered "ses-1", "ses-2"… (the demo data names its own).
    int m_nextSession = 1;
};

} // namespace

// Registers the routes of halls and combined spaces. All of them share one Halls, and so one set
// of kept rows and one session counter; separate objects would each number new sessions from 1.
// The reads are registered without a permission, while each route that writes names
// PermissionKey::venues.
void registerHallRoutes(DemoBackend &backend)
{
    auto halls = std::make_shared<Halls>(backend);
    backend.route("GET", QStringLiteral("/halls"), handledBy(halls, &Halls::listHalls));
    backend.route("GET", QStringLiteral("/halls/{id}"), handledBy(halls, &Halls::oneHall));
    backend.route("POST", QStringLiteral("/halls"), PermissionKey::venues, handledBy(halls, &Halls::createHall));
    backend.route("PATCH", QStringLiteral("/halls/{id}"), PermissionKey::venues, handledBy(halls, &Halls::updateHall));
    backend.route("DELETE", QStringLiteral("/halls/{id}"), PermissionKey::venues, handledBy(halls, &Halls::removeHall));
    backend.route("GET", QStringLiteral("/combined-spaces"), handledBy(halls, &Halls::listCombined));
    backend.route("POST", QStringLiteral("/combined-spaces"), PermissionKey::venues,
                  handledBy(halls, &Halls::createCombined));
    backend.route("PATCH", QStringLiteral("/combined-spaces/{id}"), PermissionKey::venues,
                  handledBy(halls, &Halls::updateCombined));
    backend.route("DELETE", QStringLiteral("/combined-spaces/{id}"), PermissionKey::venues,
                  handledBy(halls, &Halls::removeCombined));
}

} // namespace velmora::demo

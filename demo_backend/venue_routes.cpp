// Venues and their opening hours: the list with search and paging, one venue, create (with its
// seven opening-hour rows), update, gallery, delete (refused while the venue has halls), and the
// per-day rows of "/settings/opening-hours". Hall counts and guest ranges are computed from the
// halls, as the server does.

#include "demo_backend/demo_features.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/venue_records.h"

#include <QTimeZone>

#include <cmath>
#include <memory>

namespace velmora::demo {

using namespace venues;

namespace {

// Used both as the key of a stored venue's name and as the key of the name inside a day object.
const QString nameKey = QStringLiteral("name");

// The name of a wire day as the server gives it.
QJsonObject dayName(int wireDay)
{
    // Indexed by the wire day, so a caller must pass 0 (Sunday) to 6 (Saturday); nothing here
    // checks the range. Day 5 gives Friday in both languages.
    static const char16_t *const english[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
    static const char16_t *const arabic[] = {u"الأحد", u"الاثنين", u"الثلاثاء", u"الأربعاء",
                                             u"الخميس", u"الجمعة", u"السبت"};
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english[wireDay])},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic[wireDay])}};
}

// A stored row keeps "day" as a bare number, and the answer swaps it for an object: 5 becomes an
// id of 5 with Friday's two names, before localized() settles the texts for the request's
// language.
QJsonObject rowAnswer(const QJsonObject &row, const DemoRequest &request)
{
    QJsonObject answer = row;
    const int wireDay = row.value(QStringLiteral("day")).toInt();
    answer.insert(QStringLiteral("day"), QJsonObject{{QStringLiteral("id"), wireDay}, {nameKey, dayName(wireDay)}});
    return request.localized(answer);
}

QList<QJsonObject> rowsOf(const DemoRecords &hours, const QString &venueId)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &row : hours.all()) {
        if (row.value(QStringLiteral("venue_id")).toString() == venueId)
            rows.append(row);
    }
    // Stored order says nothing about the week, since updateOpeningHours() can add the row of a
    // missing day after all the others.
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("day")).toInt() < b.value(QStringLiteral("day")).toInt();
    });
    return rows;
}

bool hasHalls(const DemoRecords &records, const QString &venueId)
{
    const QList<QJsonObject> halls = records.all();
    return std::any_of(halls.cbegin(), halls.cend(), [&venueId](const QJsonObject &hall) {
        return hall.value(QStringLiteral("venue_id")).toString() == venueId;
    });
}

// Looks through the name and the city in both languages at once, so an Arabic search also finds a
// venue for a member who reads English. Part of a word is enough: "dub" finds "Dubai".
bool matches(const QJsonObject &venue, const QString &search)
{
    QStringList texts = textsOf(venue.value(nameKey));
    texts.append(textsOf(venue.value(QStringLiteral("city"))));
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&search](const QString &text) { return text.contains(search, Qt::CaseInsensitive); });
}

struct TextRule {
    const char *key;
    bool required;
    // Counted in UTF-16 units after trimming, so a character beyond U+FFFF counts as two.
    int maxLength;
};

// The texts of a venue body, in the order they are checked.
const TextRule textRules[] = {
    {"name", true, 80},        {"address", true, 200},     {"city", true, 80},         {"country_code", true, 2},
    {"description", false, 2000}, {"timezone", false, 64}, {"phone", false, 40},      {"email", false, 254},
    {"website", false, 500},   {"instagram", false, 500},  {"facebook", false, 500},   {"rules", false, 2000},
    {"parking", false, 2000},  {"accessibility", false, 2000},
};

// The changes a body makes to `venue` (a new one when `creating`); the refusal when a value is
// wrong. An optional text sent empty clears it.
std::optional<DemoReply> apply(QJsonObject &venue, const QJsonObject &body, bool creating, const DemoRequest &request)
{
    // Values go into `venue` as they pass, so a refusal further down leaves it half changed.
    // Callers therefore work on a copy and store it only once nothing was refused.
    for (const TextRule &rule : textRules) {
        const QString key = QLatin1String(rule.key);
        if (!body.contains(key)) {
            if (creating && rule.required)
                return invalid(request, key, u"This is required.", u"هذا الحقل مطلوب.");
            continue;
        }
        const QJsonValue value = body.value(key);
        // Null is let through for optional texts only. toString() turns it into an empty string,
        // so from here on null and "" have the same effect.
        if (!value.isString() && !(value.isNull() && !rule.required))
            return invalid(request, key, u"Send a text.", u"أرسل نصًا.");
        const QString text = value.toString().trimmed();
        if (rule.required && text.isEmpty())
            return invalid(request, key, u"This is required.", u"هذا الحقل مطلوب.");
        if (text.size() > rule.maxLength)
            return invalid(request, key, u"This is too long.", u"هذا النص طويل جدًا.");
        if (key == QStringLiteral("timezone")) {
            // A venue without a zone of its own keeps the organization's.
            if (text.isEmpty()) {
                venue.insert(key, QString::fromUtf8(demoZone().id()));
                continue;
            }
            if (!QTimeZone::isTimeZoneIdAvailable(text.toUtf8()))
                return invalid(request, key, u"Choose a time zone from the list.", u"اختر منطقة زمنية من القائمة.");
        }
        // A cleared text stays in the record as JSON null; the key is not removed.
        venue.insert(key, text.isEmpty() ? QJsonValue() : QJsonValue(text));
    }
    for (const auto &[key, limit] : {std::pair{QStringLiteral("latitude"), 90.0}, std::pair{QStringLiteral("longitude"), 180.0}}) {
        if (!body.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        // Only an empty string clears a coordinate; a JSON null goes on to the number check and is
        // refused there. The limits themselves are allowed: latitude 90 passes, 90.5 does not.
        if (value.isString() && value.toString().isEmpty()) {
            venue.insert(key, QJsonValue());
            continue;
        }
        if (!value.isDouble() || std::abs(value.toDouble()) > limit)
            return invalid(request, key, u"This is not on the map.", u"هذا الموقع ليس على الخريطة.");
        venue.insert(key, value);
    }
    if (body.contains(QStringLiteral("facility_ids"))) {
        if (!knownFacilities(body.value(QStringLiteral("facility_ids"))))
            return invalid(request, QStringLiteral("facility_ids"), u"Choose facilities from the list.",
                           u"اختر المرافق من القائمة.");
        venue.insert(QStringLiteral("facility_ids"), body.value(QStringLiteral("facility_ids")));
    }
    if (body.contains(QStringLiteral("public_contact_ids"))) {
        const QJsonValue kinds = body.value(QStringLiteral("public_contact_ids"));
        const QJsonArray list = kinds.toArray();
        // toArray() gives an empty list for a value that is no array, and any_of would find
        // nothing wrong with that, so isArray() is asked first. isWholeNumber() comes before
        // toInt(), which turns 2.5 or a text into 0, a valid kind.
        if (!kinds.isArray() || std::any_of(list.cbegin(), list.cend(), [](const QJsonValue &kind) {
                return !isWholeNumber(kind) || kind.toInt() < 0 || kind.toInt() > 5;
            }))
            return invalid(request, QStringLiteral("public_contact_ids"), u"Choose contact kinds from the list.",
                           u"اختر طرق التواصل من القائمة.");
        venue.insert(QStringLiteral("public_contact_ids"), kinds);
    }
    for (const QString &key : {QStringLiteral("is_active"), QStringLiteral("is_published")}) {
        if (!body.contains(key))
            continue;
        if (!body.value(key).isBool())
            return invalid(request, key, u"Send true or false.", u"أرسل true أو false.");
        venue.insert(key, body.value(key));
    }
    return std::nullopt;
}

// The seven rows of a created venue; every day is closed unless the body lists it. A refusal
// names the posted day by its place in the list ("opening_hours.<i>.<field>").
std::optional<DemoReply> hoursOf(const QJsonValue &posted, QList<QJsonObject> &rows, const DemoRequest &request)
{
    // The list must come in empty: rows are added in day order, so the row of day n sits at index
    // n, and the lookup by posted day below depends on that. Closed days get times too, so that
    // each row has the same fields.
    for (int day = 0; day < 7; ++day) {
        rows.append(QJsonObject{{QStringLiteral("day"), day}, {QStringLiteral("is_working"), false},
                                {QStringLiteral("open_time"), QStringLiteral("09:00")},
                                {QStringLiteral("close_time"), QStringLiteral("23:00")}});
    }
    if (posted.isUndefined() || posted.isNull())
        return std::nullopt;
    if (!posted.isArray())
        return invalid(request, QStringLiteral("opening_hours"), u"Send the seven days as a list.",
                       u"أرسل الأيام السبعة في قائمة.");
    QList<int> seen;
    const QJsonArray days = posted.toArray();
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QString at = QStringLiteral("opening_hours.") + QString::number(i) + QLatin1Char('.');
        // An entry that is no object becomes an empty one, and its missing "day" then fails the
        // next check. If the third entry is wrong, the refusal names "opening_hours.2.day".
        const QJsonObject day = days.at(i).toObject();
        const QJsonValue number = day.value(QStringLiteral("day"));
        // The order of the tests matters: toInt() gives 0 for 1.5, which would pass as Sunday
        // without the whole-number test, and the range must hold before the number is used as an
        // index. Days may come in any order, and fewer than seven may be sent.
        if (!isWholeNumber(number) || number.toInt() < 0 || number.toInt() > 6 || seen.contains(number.toInt()))
            return invalid(request, at + QStringLiteral("day"), u"Each day of the week once.", u"كل يوم من الأسبوع مرة واحدة.");
        seen.append(number.toInt());
        QJsonObject &row = rows[number.toInt()];
        const QJsonValue working = day.value(QStringLiteral("is_working"));
        if (!working.isBool())
            return invalid(request, at + QStringLiteral("is_working"), u"Send true or false.", u"أرسل true أو false.");
        row.insert(QStringLiteral("is_working"), working);
        // Times sent for a closed day are not looked at; its row keeps 09:00 to 23:00.
        if (!working.toBool())
            continue;
        for (const QString &key : {QStringLiteral("open_time"), QStringLiteral("close_time")}) {
            if (!isTimeOfDay(day.value(key)))
                return invalid(request, at + key, u"Write the time as HH:mm.", u"اكتب الوقت بالشكل HH:mm.");
            row.insert(key, day.value(key));
        }
        // Only equal times are refused. Closing before opening passes, as in 18:00 to 02:00, so
        // code that reads these rows cannot take "close_time" to be the later of the two.
        if (row.value(QStringLiteral("open_time")) == row.value(QStringLiteral("close_time")))
            return invalid(request, at + QStringLiteral("close_time"), u"Closing must differ from opening.",
                           u"يجب أن يختلف وقت الإغلاق عن وقت الفتح.");
    }
    return std::nullopt;
}

// The venue rules: each answer of the venue routes, in the organization of the member who asks.
class Venues {
public:
    explicit Venues(DemoBackend &backend) : m_backend(backend) {}

    // Only the page's rows are made; each is kept written out until the store changes.
    DemoReply list(const DemoRequest &request)
    {
        const DemoQuery query(request);
        // The search runs before the paging, so the total handed on counts the matches: with 40
        // venues of which 12 match, it is 12.
        QList<QJsonObject> found;
        for (const QJsonObject &venue : venues(request).all()) {
            if (query.search().isEmpty() || matches(venue, query.search()))
                found.append(venue);
        }
        const QString keptAs = keptKey(request);
        // The callback takes an index into `found`, not a venue id. Its return type is spelled out
        // because a lambda without it would return the QByteArray by value, copying the kept row.
        return query.pageOfRows(QStringLiteral("venues"), found.size(), [&](qsizetype i) -> const QByteArray & {
            return rowOf(found.at(i), keptAs, request);
        });
    }

    // Every venue's row of the seeded organization in both languages, made ahead for data seeded
    // in bulk.
    void makeKept()
    {
        for (const char *language : {"en", "ar"}) {
            // This request carries an organization and a language, the two things keptKey() is
            // made from, so a later list request of that organization finds the rows under the
            // same key.
            DemoRequest request;
            request.organizationId = DemoStore::seedOrganization();
            request.headers.set(QStringLiteral("Accept-Language"), QLatin1String(language));
            const QString keptAs = keptKey(request);
            // The returned row is dropped; rowOf() is called for what it leaves in m_rows.
            for (const QJsonObject &venue : venues(request).all())
                rowOf(venue, keptAs, request);
        }
    }

    DemoReply one(const DemoRequest &request)
    {
        const std::optional<QJsonObject> venue = venues(request).find(request.param("id"));
        if (!venue)
            return venueNotFound(request);
        return DemoReply::ok(QJsonObject{{QStringLiteral("venue"), venueAnswer(store(), *venue, request)}});
    }

    DemoReply create(const DemoRequest &request)
    {
        const QJsonObject body = request.body();
        // apply() copies only the keys it knows, so "hidden_by_velmora", "velmora_slug" and
        // "media_ids" in a create body have no effect and the values given here stand.
        QJsonObject venue{{QStringLiteral("timezone"), QString::fromUtf8(demoZone().id())}, {QStringLiteral("facility_ids"), QJsonArray()},
                          {QStringLiteral("media_ids"), QJsonArray()}, {QStringLiteral("public_contact_ids"), QJsonArray()},
                          {QStringLiteral("is_active"), true}, {QStringLiteral("is_published"), false},
                          {QStringLiteral("hidden_by_velmora"), QJsonValue()}, {QStringLiteral("velmora_slug"), QJsonValue()}};
        if (std::optional<DemoReply> refusal = apply(venue, body, true, request))
            return *refusal;
        QList<QJsonObject> rows;
        // Both checks run before the first insert, so a refused body leaves neither a venue nor
        // hour rows behind.
        if (std::optional<DemoReply> refusal = hoursOf(body.value(QStringLiteral("opening_hours")), rows, request))
            return *refusal;
        // The record that insert() returns carries the "id" that ties the hour rows to the venue,
        // so the venue has to go in before them.
        venue = venues(request).insert(venue);
        const QString id = venue.value(QStringLiteral("id")).toString();
        DemoRecords hourRows = hours(request);
        for (QJsonObject &row : rows) {
            row.insert(QStringLiteral("venue_id"), id);
            hourRows.insert(row);
        }
        return DemoReply::created(QJsonObject{{QStringLiteral("venue"), venueAnswer(store(), venue, request)}});
    }

    DemoReply update(const DemoRequest &request)
    {
        // This is a copy of the stored record. The changes below reach the store through replace()
        // at the end, so each early return leaves the stored venue as it was.
        std::optional<QJsonObject> venue = venues(request).find(request.param("id"));
        if (!venue)
            return venueNotFound(request);
        // An "opening_hours" list in this body is not read; the hours of an existing venue change
        // one day at a time through updateOpeningHours().
        const QJsonObject body = request.body();
        if (body.contains(QStringLiteral("media_ids"))) {
            if (std::optional<DemoReply> refusal =
                    checkMediaIds(store(), body.value(QStringLiteral("media_ids")), request))
                return *refusal;
            // The list sent takes the place of the old one, so a client that adds a photo sends
            // the earlier ids along with the new one. apply() does not read this key.
            venue->insert(QStringLiteral("media_ids"), body.value(QStringLiteral("media_ids")));
        }
        if (std::optional<DemoReply> refusal = apply(*venue, body, false, request))
            return *refusal;
        venues(request).replace(*venue);
        return DemoReply::ok(QJsonObject{{QStringLiteral("venue"), venueAnswer(store(), *venue, request)}});
    }

    DemoReply remove(const DemoRequest &request)
    {
        const QString id = request.param("id");
        if (!venues(request).contains(id))
            return venueNotFound(request);
        if (hasHalls(store().records(collections::halls, request.organizationId), id))
            return DemoReply::error(409, QStringLiteral("VENUE_HAS_HALLS"),
                                    say(request, u"This venue still has halls. Delete its halls first.",
                                        u"ما زالت في هذا المكان قاعات. احذف قاعاته أولًا."));
        venues(request).remove(id);
        hours(request).removeIf(
            [&id](const QJsonObject &row) { return row.value(QStringLiteral("venue_id")).toString() == id; });
        return DemoReply::ok();
    }

    DemoReply openingHours(const DemoRequest &request)
    {
        const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
        if (venueId.isEmpty())
            return invalid(request, QStringLiteral("venue_id"), u"Choose a venue.", u"اختر مكانًا.");
        if (!venues(request).contains(venueId))
            return venueNotFound(request);
        QJsonArray rows;
        // Nothing is filled in for a day without a stored row: it is left out of the answer, and a
        // venue without rows gives an empty list.
        for (const QJsonObject &row : rowsOf(hours(request), venueId))
            rows.append(rowAnswer(row, request));
        return DemoReply::ok(QJsonObject{{QStringLiteral("opening_hours"), rows}});
    }

    // One day's row; a day the venue has no row for gets one.
    DemoReply updateOpeningHours(const DemoRequest &request)
    {
        const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
        if (venueId.isEmpty())
            return invalid(request, QStringLiteral("venue_id"), u"Choose a venue.", u"اختر مكانًا.");
        if (!venues(request).contains(venueId))
            return venueNotFound(request);
        bool isNumber = false;
        const int wireDay = request.param("day").toInt(&isNumber);
        // toInt() returns 0 when it fails, so without isNumber a path ending in "abc" would change
        // Sunday.
        if (!isNumber || wireDay < 0 || wireDay > 6)
            return DemoReply::notFound(say(request, u"No such day of the week.", u"لا يوجد يوم كهذا في الأسبوع."));

        // The starting point for a day that has no row yet. It carries no "id", and that is how
        // the end of the method tells a row to insert from one to replace.
        QJsonObject row{{QStringLiteral("venue_id"), venueId}, {QStringLiteral("day"), wireDay},
                        {QStringLiteral("is_working"), false}, {QStringLiteral("open_time"), QStringLiteral("09:00")},
                        {QStringLiteral("close_time"), QStringLiteral("23:00")}};
        DemoRecords hourRows = hours(request);
        for (const QJsonObject &existing : rowsOf(hourRows, venueId)) {
            if (existing.value(QStringLiteral("day")).toInt() == wireDay)
                row = existing;
        }
        const QJsonObject body = request.body();
        if (body.contains(QStringLiteral("is_working"))) {
            if (!body.value(QStringLiteral("is_working")).isBool())
                return invalid(request, QStringLiteral("is_working"), u"Send true or false.", u"أرسل true أو false.");
            row.insert(QStringLiteral("is_working"), body.value(QStringLiteral("is_working")));
        }
        for (const QString &key : {QStringLiteral("open_time"), QStringLiteral("close_time")}) {
            if (!body.contains(key))
                continue;
            // Unlike in hoursOf(), a time sent for a closed day is checked and stored.
            if (!isTimeOfDay(body.value(key)))
                return invalid(request, key, u"Write the time as HH:mm.", u"اكتب الوقت بالشكل HH:mm.");
            row.insert(key, body.value(key));
        }
        // The test looks at the merged row, since a body may carry one time only: with 09:00 to
        // 23:00 stored for a working day, sending "open_time" 23:00 alone is refused. A closed day
        // may hold equal times, but then it cannot be opened without changing one of them.
        if (row.value(QStringLiteral("is_working")).toBool()
            && row.value(QStringLiteral("open_time")) == row.value(QStringLiteral("close_time")))
            return invalid(request, QStringLiteral("close_time"), u"Closing must differ from opening.",
                           u"يجب أن يختلف وقت الإغلاق عن وقت الفتح.");
        if (row.contains(QStringLiteral("id")))
            hourRows.replace(row);
        else
            row = hourRows.insert(row);
        return DemoReply::ok(QJsonObject{{QStringLiteral("opening_hour"), rowAnswer(row, request)}});
    }

private:
    // The language is part of the key because a kept row has its texts in one language, so the
    // same venue is kept separately for English and Arabic.
    static QString keptKey(const DemoRequest &request) { return request.organizationId + QLatin1Char('/') + request.language(); }
    // A row is filed under `keptAs` and the venue id. Neither the search nor the page is part of
    // that, so the same kept row can serve different lists.
    const QByteArray &rowOf(const QJsonObject &venue, const QString &keptAs, const DemoRequest &request)
    {
        return m_rows.rowOf(store(), keptAs, venue.value(QStringLiteral("id")).toString(),
                            [&] { return venueAnswer(store(), venue, request); });
    }
    DemoStore &store() { return m_backend.store(); }
    DemoRecords venues(const DemoRequest &request)
    {
        return store().records(collections::venues, request.organizationId);
    }
    DemoRecords hours(const DemoRequest &request)
    {
        return store().records(collections::openingHours, request.organizationId);
    }

    // Held by reference, so the backend must outlive this object.
    DemoBackend &m_backend;
    // Filled by makeKept() and list() alike, so both have to run on the same Venues object to
    // share rows.
    DemoKeptRows m_rows;
};

} // namespace

// One Venues object stands behind all the handlers, so the rows makeKept() prepares are the ones
// list() answers with. It is held by a shared pointer because the handlers are called after this
// function has returned. The routes that change data name PermissionKey::venues; the GET routes
// name no permission.
void registerVenueRoutes(DemoBackend &backend)
{
    auto venues = std::make_shared<Venues>(backend);
    backend.keepFigures([venues] { venues->makeKept(); });
    backend.route("GET", QStringLiteral("/venues"), handledBy(venues, &Venues::list));
    backend.route("GET", QStringLiteral("/venues/{id}"), handledBy(venues, &Venues::one));
    backend.route("POST", QStringLiteral("/venues"), PermissionKey::venues, handledBy(venues, &Venues::create));
    backend.route("PATCH", QStringLiteral("/venues/{id}"), PermissionKey::venues, handledBy(venues, &Venues::update));
    backend.route("DELETE", QStringLiteral("/venues/{id}"), PermissionKey::venues, handledBy(venues, &Venues::remove));
    backend.route("GET", QStringLiteral("/settings/opening-hours"), handledBy(venues, &Venues::openingHours));
    backend.route("PATCH", QStringLiteral("/settings/opening-hours/{day}"), PermissionKey::venues,
                  handledBy(venues, &Venues::updateOpeningHours));
}

} // namespace velmora::demo

// Booking requests: the list with its status, venue and channel filters and pages, one request,
// accepting (a hold or a booking awaiting its deposit, through the bookings' rules) and declining,
// and the number waiting; every one behind the bookings permission. The demo organization's
// requests are data/booking_requests.json.

#include "demo_backend/booking_request_rules.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_store.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace velmora::demo {

namespace {

// Counted after trimming, in QString's UTF-16 units, so a character outside the basic plane takes
// two of the 500. The refusal text in `decline` spells the number out in English and Arabic and
// must change with it.
constexpr int requestReasonLimit = 500;
constexpr int requestMinHoldHours = 1;
// 720 hours is 30 days. Both ends of the range are allowed, and both are written into the refusal
// texts of `accept`, so a new limit needs new texts too.
constexpr int requestMaxHoldHours = 720;
// The booking sources a request's booking is recorded under.
constexpr int marketplaceSource = 10;
constexpr int bookingLinkSource = 11;

// The organization comes from the request, so an id that belongs to another organization is looked
// up among the caller's own records and answered as not found.
DemoRecords requestsOf(DemoBackend &backend, const DemoRequest &request)
{
    return backend.store().records(collections::bookingRequests, request.organizationId);
}

// A missing, null or non-string value gives an invalid QDateTime, and so does text that is not an
// ISO date. Callers test `isValid()` and read an invalid expiry as "never expires".
QDateTime requestInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

// Blank means null, absent, or text of nothing but spaces. A number or a boolean is not blank, so
// a `customer_id` of 5 goes on to the type check in `accept` and is refused there instead of being
// taken as "none chosen".
bool isBlankRequestValue(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty());
}

// Holds both languages at once; `request.localized` later picks the one to show. The texts must be
// null-terminated, as u"" literals are, because `fromUtf16` is given no length.
QJsonObject requestBoth(const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

QJsonObject requestLookup(int id, const QJsonValue &name)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

// Drops everything but digits, so "+20 100-200" and "20100200" both become "20100200" and compare
// equal. Digits are kept as written, with no country code added or removed. Text without a digit
// gives an empty string, which both the index and the lookup must skip.
QString phoneDigits(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

// A text a person wrote, in each language it is held in, as one name ("first last").
QJsonValue joinedName(const QJsonValue &first, const QJsonValue &last)
{
    // Trimming the joined text removes the space left by an empty part: "Sara" with no last name
    // gives "Sara", not "Sara ".
    const auto join = [](const QString &a, const QString &b) { return (a + QLatin1Char(' ') + b).trimmed(); };
    // One bilingual part is enough to make the whole name bilingual. A part held as plain text is
    // then used in both languages, so first {en: "Omar", ar: "عمر"} with last "Ali" gives "Omar
    // Ali" and "عمر Ali".
    if (first.isObject() || last.isObject()) {
        const auto part = [](const QJsonValue &value, const QString &language) {
            return value.isObject() ? value.toObject().value(language).toString() : value.toString();
        };
        return QJsonObject{{QStringLiteral("en"), join(part(first, QStringLiteral("en")), part(last, QStringLiteral("en")))},
                           {QStringLiteral("ar"), join(part(first, QStringLiteral("ar")), part(last, QStringLiteral("ar")))}};
    }
    return join(first.toString(), last.toString());
}

// Session times are wall-clock times and need a zone before they become instants. A request whose
// venue is not found, or whose venue names no valid zone, falls back to the demo's own zone.
QTimeZone requestZoneOf(const std::optional<QJsonObject> &venue)
{
    if (venue) {
        const QTimeZone zone(venue->value(QStringLiteral("timezone")).toString().toUtf8());
        if (zone.isValid())
            return zone;
    }
    return demoZone();
}

DemoReply requestNotFound(const DemoRequest &request)
{
    return notFound(request, u"This booking request doesn’t exist.", u"طلب الحجز هذا غير موجود.");
}

} // namespace

// For callers that hold just the stored record. `list` keeps each expiry already parsed and calls
// the other overload, which saves parsing a date for every row on every listing.
BookingRequestRules::Status BookingRequestRules::statusOf(const QJsonObject &stored, const QDateTime &now)
{
    return statusOf(stored, requestInstant(stored.value(QStringLiteral("expires_at"))), now);
}

// Expiry is worked out on reading and is not written back: a record still stored as pending counts
// as expired from the instant its expiry is reached, `expiry == now` included. Without a valid
// expiry it stays pending for good.
BookingRequestRules::Status BookingRequestRules::statusOf(const QJsonObject &stored, const QDateTime &expiry,
                                                          const QDateTime &now)
{
    const int status = stored.value(QStringLiteral("status")).toInt();
    // An answered request keeps its stored status whatever its expiry says. Clamping keeps the
    // result inside the enum, because `answer` uses it as an index into its name tables; a stored
    // 9, for example, is read as expired.
    if (status != pending)
        return Status(std::clamp(status, int(pending), int(expired)));
    return expiry.isValid() && expiry <= now ? expired : pending;
}

// Works in two steps: a newest-first list kept in `m_newest`, then the filters on top of it. What
// is kept holds parsed expiries but no statuses, since a status changes as time passes without any
// record changing. A request must pass every filter that is given.
DemoReply BookingRequestRules::list(const DemoRequest &request)
{
    // An empty set means the filter was not given and lets every request through; several numbers
    // in one filter are alternatives.
    const QSet<int> statuses = queryNumbers(request, QStringLiteral("status"));
    const QSet<int> channels = queryNumbers(request, QStringLiteral("channel"));
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    const QDateTime now = m_backend.now();
    const QList<Listed> &newest = m_newest.of(m_backend.store(), request.organizationId, [&] {
        QList<std::pair<QDateTime, Listed>> sorted;
        // The creation time is parsed once per record and carried beside it, so the sort compares
        // ready instants and not text that would be parsed again at each comparison.
        for (const QJsonObject &stored : requestsOf(m_backend, request).all())
            sorted.append({requestInstant(stored.value(QStringLiteral("created_at"))),
                           {stored, requestInstant(stored.value(QStringLiteral("expires_at")))}});
        // Newest first. The stable sort leaves requests created at the same instant in their
        // stored order, so rows do not trade places between two pages.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<Listed> made;
        made.reserve(sorted.size());
        for (auto &[created, listed] : sorted)
            made.append(std::move(listed));
        return made;
    });
    QList<QJsonObject> rows;
    for (const auto &[stored, expiry] : newest) {
        // Compares the worked-out status, not the stored one, so a request stored as pending whose
        // expiry has passed is listed under expired and not under pending.
        if (!statuses.isEmpty() && !statuses.contains(statusOf(stored, expiry, now)))
            continue;
        if (!channels.isEmpty() && !channels.contains(stored.value(QStringLiteral("channel")).toInt()))
            continue;
        // An empty `venue_id` in the query counts as no filter, the same as leaving it out.
        if (venueId && !venueId->isEmpty() && stored.value(QStringLiteral("venue_id")).toString() != *venueId)
            continue;
        rows.append(stored);
    }
    // The number of rows goes in with a function that builds one row by its index. Building an
    // answer is costly, as a pending request is also priced for conflicts, so it is not done here
    // for the whole list.
    return DemoReply::page(
        QStringLiteral("booking_requests"), rows.size(), [&](qsizetype i) { return answer(rows.at(i), request); },
        request);
}

DemoReply BookingRequestRules::one(const DemoRequest &request)
{
    const std::optional<QJsonObject> stored = requestsOf(m_backend, request).find(request.param(QStringLiteral("id")));
    if (!stored)
        return requestNotFound(request);
    return DemoReply::ok(QJsonObject{{QStringLiteral("booking_request"), answer(*stored, request)}});
}

// Keeps only what does not depend on the clock: the sorted expiries of the requests stored as
// pending, and how many have none. The count for the present moment then takes one binary search,
// with no pass over the records.
DemoReply BookingRequestRules::pendingCount(const DemoRequest &request)
{
    const Waiting &waiting = m_waiting.of(m_backend.store(), request.organizationId, [&] {
        Waiting made;
        for (const QJsonObject &stored : requestsOf(m_backend, request).all()) {
            // Tests the stored status on purpose. Using `statusOf` here would fix the moment of
            // building into the kept figures, and requests expiring later would go on being
            // counted.
            if (stored.value(QStringLiteral("status")).toInt() != pending)
                continue;
            const QDateTime expiry = requestInstant(stored.value(QStringLiteral("expires_at")));
            if (expiry.isValid())
                made.expiries.append(expiry);
            else
                ++made.lasting;
        }
        // The binary search below is right only on ascending expiries.
        std::sort(made.expiries.begin(), made.expiries.end());
        return made;
    });
    // Waiting still: those that never expire and those whose expiry is after now (`statusOf`).
    const auto stillWaiting = std::upper_bound(waiting.expiries.cbegin(), waiting.expiries.cend(), m_backend.now());
    // With two lasting requests, expiries at 10:00, 12:00 and 15:00, and the time now 12:00, the
    // search lands on 15:00 and the count is 2 + 1 = 3. The 12:00 request is out, as `statusOf`
    // calls it expired at that same instant.
    const int count = waiting.lasting + int(waiting.expiries.cend() - stillWaiting);
    return DemoReply::ok(QJsonObject{{QStringLiteral("pending_count"), count}});
}

// Only a waiting request is answered.
std::optional<DemoReply> BookingRequestRules::refusedAnswer(const QJsonObject &stored, const DemoRequest &request) const
{
    // An empty result means the caller may go on. The status is worked out at this moment, so a
    // request that ran out while a member had it open is refused as expired even though it is
    // still stored as pending.
    switch (statusOf(stored, m_backend.now())) {
    case pending:
        return std::nullopt;
    case expired:
        return DemoReply::error(409, QStringLiteral("REQUEST_EXPIRED"),
                                say(request, u"This request has expired.", u"انتهت صلاحية هذا الطلب."));
    // Accepted, declined and cancelled all end here, which keeps a second accept from making a
    // second booking.
    default:
        return DemoReply::error(409, QStringLiteral("REQUEST_ALREADY_ANSWERED"),
                                say(request, u"This request has already been answered.", u"تم الرد على هذا الطلب من قبل."));
    }
}

// The order matters: the request's status, the body, the price and the conflicts are all checked
// before the first write. Then come the customer, the booking and last the request itself, as each
// later record needs the id of the one before it.
DemoReply BookingRequestRules::accept(const DemoRequest &request)
{
    DemoRecords requests = requestsOf(m_backend, request);
    std::optional<QJsonObject> stored = requests.find(request.param(QStringLiteral("id")));
    if (!stored)
        return requestNotFound(request);
    if (std::optional<DemoReply> refusal = refusedAnswer(*stored, request))
        return *refusal;
    const QJsonObject body = request.body();
    // Missing and null both mean false, so accepting with an empty body makes a hold. Anything
    // else that is not a boolean is refused, since `toBool` would silently turn it into false.
    const QJsonValue commitValue = body.value(QStringLiteral("commit"));
    if (!commitValue.isUndefined() && !commitValue.isNull() && !commitValue.isBool())
        return invalid(request, QStringLiteral("commit"), u"Say whether to book it now.", u"حدد هل يُحجز الآن.");
    const bool commit = commitValue.toBool();
    const QJsonValue hoursValue = body.value(QStringLiteral("hold_hours"));
    std::optional<int> holdHours;
    if (!hoursValue.isUndefined() && !hoursValue.isNull()) {
        // `toInt` gives 0 for a number that is not whole or does not fit an int, so 1.5 compares
        // as 1.5 against 0 and is refused. A plain 0 passes that comparison and is caught by the
        // lower limit.
        if (!hoursValue.isDouble() || hoursValue.toDouble() != double(hoursValue.toInt())
            || hoursValue.toInt() < requestMinHoldHours || hoursValue.toInt() > requestMaxHoldHours)
            return invalid(request, QStringLiteral("hold_hours"), u"Choose from 1 to 720 hours.",
                           u"اختر من ١ إلى ٧٢٠ ساعة.");
        holdHours = hoursValue.toInt();
    }
    // The two choices exclude each other: hours say how long a hold lasts, and a committed booking
    // is not a hold. Sending both is refused so that the hours are not silently ignored.
    if (commit && holdHours)
        return invalid(request, QStringLiteral("hold_hours"), u"A booking awaiting its deposit is not held.",
                       u"الحجز الذي ينتظر العربون لا يُحجز مبدئيًا.");
    // Only a request that came through a booking link can be committed directly; for any other
    // channel the member has to accept it as a hold.
    if (commit && stored->value(QStringLiteral("channel")).toInt() != bookingLink)
        return invalid(request, QStringLiteral("commit"), u"A marketplace request is accepted as a hold.",
                       u"يُقبل طلب السوق كحجز مبدئي.");
    // A chosen customer must exist in this organization. Left blank, `customerId` stays empty, and
    // that is what tells the code further down to find or add one.
    DemoRecords customers = m_backend.store().records(collections::customers, request.organizationId);
    const QJsonValue customerValue = body.value(QStringLiteral("customer_id"));
    QString customerId;
    if (!isBlankRequestValue(customerValue)) {
        if (!customerValue.isString() || !customers.contains(customerValue.toString()))
            return invalid(request, QStringLiteral("customer_id"), u"Choose one of your contractors.",
                           u"اختر أحد المتعاقدين لديك.");
        customerId = customerValue.toString();
    }

    BookingRules &rules = *m_backend.bookingRules();
    // Priced before a customer is attached, so a refusal or a conflict ends the call without a new
    // customer record being added.
    QJsonObject draft = draftOf(*stored, request);
    std::variant<BookingRules::Priced, DemoReply> priced = rules.priceDraft(draft, request);
    if (auto *refused = std::get_if<DemoReply>(&priced))
        return *refused;
    const QJsonArray conflicts = std::get<BookingRules::Priced>(priced).conflicts;
    // The conflicts shown with a listed request may be out of date by now, so they are worked out
    // afresh here. The clashing entries go back with the 409 for the member to see.
    if (!conflicts.isEmpty())
        return DemoReply::error(409, QStringLiteral("BOOKING_CONFLICT"),
                                say(request, u"The hall is taken at that time.", u"القاعة محجوزة في ذلك الوقت."),
                                std::nullopt,
                                QJsonObject{{QStringLiteral("conflicts"), request.localized(QJsonValue(conflicts))}});

    // Without a chosen customer, one with the same phone or e-mail is reused, by the same
    // `matchOf` that fills `customer_match` in the answer. Only when nobody matches is a customer
    // made from the request's contact details, as a person and not a company.
    if (customerId.isEmpty()) {
        if (const std::optional<QJsonObject> match = matchOf(*stored, request)) {
            customerId = match->value(QStringLiteral("id")).toString();
        } else {
            const QJsonObject added = customers.insert(QJsonObject{
                {QStringLiteral("name"), joinedName(stored->value(QStringLiteral("contact_first_name")),
                                                    stored->value(QStringLiteral("contact_last_name")))},
                {QStringLiteral("phone"), stored->value(QStringLiteral("contact_phone"))},
                {QStringLiteral("email"), stored->value(QStringLiteral("contact_email"))},
                {QStringLiteral("is_company"), false},
                {QStringLiteral("has_id_photo"), false},
                {QStringLiteral("created_at"), wireInstant(m_backend.now())}});
            customerId = added.value(QStringLiteral("id")).toString();
        }
    }
    // The draft is completed only now, because the customer's id may have just come into being. A
    // false `commit` asks for a hold, a true one for a booking awaiting its deposit.
    draft.insert(QStringLiteral("customer_id"), customerId);
    draft.insert(QStringLiteral("commit"), commit);
    // One instant serves the booking's creation, the hold's expiry and `decided_at`, so the three
    // agree however long the steps between them take.
    const QDateTime now = m_backend.now();
    BookingRules::Outcome made = rules.createAt(draft, request, now);
    if (auto *refused = std::get_if<DemoReply>(&made))
        return *refused;
    // A local copy: the source and the hold expiry set below reach the store only through the
    // `replace` that follows.
    QJsonObject booking = std::get<QJsonObject>(made);
    const bool fromLink = stored->value(QStringLiteral("channel")).toInt() == bookingLink;
    booking.insert(QStringLiteral("source_lookup"),
                   fromLink ? requestLookup(bookingLinkSource, requestBoth(u"Booking link", u"رابط الحجز"))
                            : requestLookup(marketplaceSource, requestBoth(u"Velmora marketplace", u"سوق فيلمورا")));
    // Without `hold_hours` the expiry is left just as `createAt` made it.
    if (!commit && holdHours) {
        // The hold the member asked for, never past the event's start.
        const QDateTime start = requestInstant(booking.value(QStringLiteral("starts_at")));
        // Accepted on 1 June at 10:00 with 48 hours, the hold would end on 3 June at 10:00; if the
        // event starts on 2 June at 18:00, it ends then instead.
        QDateTime expiry = now.addSecs(qint64(*holdHours) * 3600);
        if (start.isValid())
            expiry = std::min(expiry, start);
        booking.insert(QStringLiteral("hold_expires_at"), wireInstant(expiry));
    }
    rules.seededBookings(request).replace(booking);

    // The booking's id and reference are copied onto the request, so `answer` can show them
    // without looking the booking up. The member's name is stored as it reads at the moment of the
    // decision.
    stored->insert(QStringLiteral("status"), int(accepted));
    stored->insert(QStringLiteral("booking_id"), booking.value(QStringLiteral("id")));
    stored->insert(QStringLiteral("booking_reference"), booking.value(QStringLiteral("reference")));
    stored->insert(QStringLiteral("customer_id"), customerId);
    stored->insert(QStringLiteral("decided_at"), wireInstant(now));
    stored->insert(QStringLiteral("decided_by_name"), memberFullName(m_backend, request.memberId));
    // `stored` is a copy as well. Until this line the request still counts as pending in the
    // store, so it has to come after the booking has been made.
    requests.replace(*stored);
    return DemoReply::ok(QJsonObject{
        {QStringLiteral("booking"),
         QJsonObject{{QStringLiteral("id"), booking.value(QStringLiteral("id"))},
                     {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))}}},
        {QStringLiteral("booking_request"), answer(*stored, request)}});
}

// Follows the same opening steps as `accept`: find the request, then refuse it if it is no longer
// waiting. It writes to the request alone and touches no booking or customer.
DemoReply BookingRequestRules::decline(const DemoRequest &request)
{
    DemoRecords requests = requestsOf(m_backend, request);
    std::optional<QJsonObject> stored = requests.find(request.param(QStringLiteral("id")));
    if (!stored)
        return requestNotFound(request);
    if (std::optional<DemoReply> refusal = refusedAnswer(*stored, request))
        return *refusal;
    // The reason is optional. Missing, null and blank text are all stored as null, so a reader has
    // one form of "no reason" to handle.
    const QJsonValue reason = request.body().value(QStringLiteral("reason"));
    if (!reason.isUndefined() && !reason.isNull() && !reason.isString())
        return invalid(request, QStringLiteral("reason"), u"Write the reason as text.", u"اكتب السبب نصًا.");
    const QString trimmed = reason.toString().trimmed();
    if (trimmed.size() > requestReasonLimit)
        return invalid(request, QStringLiteral("reason"), u"Keep the reason to 500 characters.",
                       u"اجعل السبب ٥٠٠ حرف على الأكثر.");
    stored->insert(QStringLiteral("status"), int(declined));
    stored->insert(QStringLiteral("decline_reason"), trimmed.isEmpty() ? QJsonValue() : QJsonValue(trimmed));
    stored->insert(QStringLiteral("decided_at"), wireInstant(m_backend.now()));
    stored->insert(QStringLiteral("decided_by_name"), memberFullName(m_backend, request.memberId));
    requests.replace(*stored);
    return DemoReply::ok(QJsonObject{{QStringLiteral("booking_request"), answer(*stored, request)}});
}

// A request names its time either by a session of the hall or by its own start and end. For a
// session the times are worked out from the hall's present hours, so they follow later changes to
// the session. If the hall or the session is not found, the stored times are given with no session
// name.
BookingRequestRules::EventTimes BookingRequestRules::timesOf(const QJsonObject &stored,
                                                             const std::optional<QJsonObject> &hall,
                                                             const QTimeZone &zone)
{
    EventTimes times{stored.value(QStringLiteral("starts_at")), stored.value(QStringLiteral("ends_at")), QJsonValue()};
    const QString sessionId = stored.value(QStringLiteral("session_id")).toString();
    if (sessionId.isEmpty() || !hall)
        return times;
    for (const QJsonValue &entry : hall->value(QStringLiteral("sessions")).toArray()) {
        const QJsonObject session = entry.toObject();
        if (session.value(QStringLiteral("id")).toString() != sessionId)
            continue;
        const QDate day = QDate::fromString(stored.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
        // The session's hours are local to the venue, so 18:00 becomes an instant only together
        // with the event's date and the venue's zone.
        const QDateTime start(day, QTime::fromString(session.value(QStringLiteral("start_time")).toString(), u"HH:mm"), zone);
        QDateTime end(day, QTime::fromString(session.value(QStringLiteral("end_time")).toString(), u"HH:mm"), zone);
        // An end at or before the start belongs to the next day: a session from 20:00 to 02:00 on
        // 5 May ends on 6 May at 02:00. Adding a day, and not 24 hours, keeps the clock time when
        // daylight saving changes overnight.
        if (end <= start)
            end = end.addDays(1);
        times = EventTimes{wireInstant(start), wireInstant(end), session.value(QStringLiteral("name"))};
    }
    return times;
}

QJsonObject BookingRequestRules::eventTypeOf(const QJsonObject &stored)
{
    const int id = stored.value(QStringLiteral("event_type")).toInt();
    for (const QJsonValue &entry : readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("event_types")).toArray()) {
        const QJsonObject type = entry.toObject();
        if (type.value(QStringLiteral("id")).toInt() == id)
            return requestLookup(id, QJsonObject{{QStringLiteral("en"), type.value(QStringLiteral("en"))},
                                                 {QStringLiteral("ar"), type.value(QStringLiteral("ar"))}});
    }
    // A number not in the lookups keeps its id and gets an empty name, so the answer has the same
    // shape for a known and an unknown type.
    return requestLookup(id, QString());
}

// Items are stored with the catalog item's id, and the name is read from the catalog each time, so
// a renamed item shows its new name. An item not found there shows its id as its name. Extras come
// out as an array even when none are stored.
QJsonArray BookingRequestRules::itemsOf(const QJsonObject &stored, const DemoRecords &catalog)
{
    QJsonArray items;
    for (const QJsonValue &entry : stored.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = entry.toObject();
        const std::optional<QJsonObject> known = catalog.find(item.value(QStringLiteral("item_id")).toString());
        items.append(QJsonObject{{QStringLiteral("item_id"), item.value(QStringLiteral("item_id"))},
                                 {QStringLiteral("name"), known ? known->value(QStringLiteral("name")) : item.value(QStringLiteral("item_id"))},
                                 {QStringLiteral("quantity"), item.value(QStringLiteral("quantity"))},
                                 {QStringLiteral("hours"), item.value(QStringLiteral("hours"))},
                                 {QStringLiteral("extras"), item.value(QStringLiteral("extras")).toArray()}});
    }
    return items;
}

// Turns a stored request into the kind of draft the bookings' rules take, used both for showing
// conflicts and for accepting, so the two judge the same booking. What a request cannot ask for,
// such as a discount or custom additions, is filled with zero or an empty list.
QJsonObject BookingRequestRules::draftOf(const QJsonObject &stored, const DemoRequest &request) const
{
    Q_UNUSED(request);
    QJsonObject draft{{QStringLiteral("venue_id"), stored.value(QStringLiteral("venue_id"))},
                      {QStringLiteral("space_type"), 0},
                      {QStringLiteral("space_id"), stored.value(QStringLiteral("hall_id"))},
                      {QStringLiteral("event_date"), stored.value(QStringLiteral("event_date"))},
                      {QStringLiteral("guests"), stored.value(QStringLiteral("guests"))},
                      {QStringLiteral("items"), stored.value(QStringLiteral("items")).toArray()},
                      {QStringLiteral("outside_vendors"), 0},
                      {QStringLiteral("custom_additions"), QJsonArray()},
                      {QStringLiteral("discount_pct"), 0},
                      {QStringLiteral("event_type"), stored.value(QStringLiteral("event_type"))},
                      {QStringLiteral("title"), stored.value(QStringLiteral("title"))}};
    // A draft carries either a session or explicit times, not both, so there is no second set of
    // times to disagree with the session's.
    if (!isBlankRequestValue(stored.value(QStringLiteral("session_id")))) {
        draft.insert(QStringLiteral("session_id"), stored.value(QStringLiteral("session_id")));
    } else {
        draft.insert(QStringLiteral("starts_at"), stored.value(QStringLiteral("starts_at")));
        draft.insert(QStringLiteral("ends_at"), stored.value(QStringLiteral("ends_at")));
    }
    // These names and phones are put in only when the request has them, so the draft leaves the
    // key out and does not carry a null.
    for (const char *key : {"groom_name", "groom_phone", "bride_name", "bride_phone"}) {
        const QJsonValue value = stored.value(QLatin1String(key));
        if (!value.isNull() && !value.isUndefined())
            draft.insert(QLatin1String(key), value);
    }
    return draft;
}

// Only a waiting request is checked, since an answered or expired one can no longer take the hall.
// If the draft is refused, the list stays empty and reading the request still works; `accept`
// prices the draft again and passes that refusal on.
QJsonArray BookingRequestRules::conflictsOf(const QJsonObject &stored, const DemoRequest &request)
{
    if (statusOf(stored, m_backend.now()) != pending || !m_backend.bookingRules())
        return {};
    std::variant<BookingRules::Priced, DemoReply> priced = m_backend.bookingRules()->priceDraft(draftOf(stored, request), request);
    if (const auto *checked = std::get_if<BookingRules::Priced>(&priced))
        return checked->conflicts;
    return {};
}

// Looking for a match among all customers for each row of a list would be slow, so they are
// indexed by phone and by e-mail for each organization. The index is rebuilt whole whenever the
// store's change count differs from the one it was made at, whichever record changed.
const BookingRequestRules::Contacts &BookingRequestRules::contactsOf(const DemoRequest &request) const
{
    Contacts &kept = m_contacts[request.organizationId];
    const quint64 changes = m_backend.store().changeCount();
    if (kept.changeCount == changes)
        return kept;
    Contacts made;
    made.changeCount = changes;
    for (const QJsonObject &customer : m_backend.store().records(collections::customers, request.organizationId).all()) {
        const QString phone = phoneDigits(customer.value(QStringLiteral("phone")).toString());
        // With several customers on one phone the first in stored order wins, and the same goes
        // for e-mails below, so a match does not depend on who was added last. Empty values are
        // left out; otherwise people without a phone would all count as the same contact.
        if (!phone.isEmpty() && !made.byPhone.contains(phone))
            made.byPhone.insert(phone, customer);
        const QString email = customer.value(QStringLiteral("email")).toString().trimmed().toLower();
        if (!email.isEmpty() && !made.byEmail.contains(email))
            made.byEmail.insert(email, customer);
    }
    kept = std::move(made);
    return kept;
}

// A contractor with the same phone comes before one with the same e-mail.
std::optional<QJsonObject> BookingRequestRules::matchOf(const QJsonObject &stored, const DemoRequest &request) const
{
    const Contacts &contacts = contactsOf(request);
    // Phone and e-mail must be put into the same form here as in `contactsOf`: digits only, and
    // trimmed lower case. A change on one side alone would make matches fail without any error.
    const QString phone = phoneDigits(stored.value(QStringLiteral("contact_phone")).toString());
    if (const auto found = contacts.byPhone.constFind(phone); !phone.isEmpty() && found != contacts.byPhone.constEnd())
        return *found;
    const QString email = stored.value(QStringLiteral("contact_email")).toString().trimmed().toLower();
    if (const auto found = contacts.byEmail.constFind(email); !email.isEmpty() && found != contacts.byEmail.constEnd())
        return *found;
    return std::nullopt;
}

// Builds the one form in which a request is shown, shared by the list, the single request and the
// replies to accept and decline. Status, times, names, match, actions and conflicts are worked out
// at each call; the rest is passed on as stored.
QJsonObject BookingRequestRules::answer(const QJsonObject &stored, const DemoRequest &request)
{
    // Indexed by `Status`, so the order must follow the enum, and a new status needs an entry in
    // both languages. The channel names below depend on the order of the channels in the same way.
    static const char16_t *const statusEnglish[] = {u"Pending", u"Accepted", u"Declined", u"Cancelled", u"Expired"};
    static const char16_t *const statusArabic[] = {u"بانتظار الرد", u"مقبول", u"مرفوض", u"ملغى", u"منتهي"};
    static const char16_t *const channelEnglish[] = {u"Velmora marketplace", u"Booking link"};
    static const char16_t *const channelArabic[] = {u"سوق فيلمورا", u"رابط الحجز"};

    const QDateTime now = m_backend.now();
    const Status status = statusOf(stored, now);
    // Keeps the index within the two channel names, whatever number is stored.
    const int channel = std::clamp(stored.value(QStringLiteral("channel")).toInt(), int(marketplace), int(bookingLink));
    const std::optional<QJsonObject> venue =
        m_backend.store().records(collections::venues, request.organizationId).find(stored.value(QStringLiteral("venue_id")).toString());
    const std::optional<QJsonObject> hall =
        m_backend.store().records(collections::halls, request.organizationId).find(stored.value(QStringLiteral("hall_id")).toString());

    const EventTimes times = timesOf(stored, hall, requestZoneOf(venue));
    const QString sessionId = stored.value(QStringLiteral("session_id")).toString();
    const QJsonObject eventType = eventTypeOf(stored);

    // Stays null when the request names no booking link, and also when the link it names is not
    // found.
    QJsonValue linkName;
    const QString linkId = stored.value(QStringLiteral("booking_link_id")).toString();
    if (!linkId.isEmpty()) {
        if (const std::optional<QJsonObject> link =
                m_backend.store().records(collections::bookingLinks, request.organizationId).find(linkId))
            linkName = link->value(QStringLiteral("name"));
    }

    const QJsonArray items =
        itemsOf(stored, m_backend.store().records(collections::catalogItems, request.organizationId));

    QJsonValue match;
    // A match is a suggestion for accepting, so it is looked up only while the request can still
    // be accepted.
    if (status == pending) {
        if (const std::optional<QJsonObject> customer = matchOf(stored, request))
            match = QJsonObject{{QStringLiteral("id"), customer->value(QStringLiteral("id"))},
                                {QStringLiteral("name"), customer->value(QStringLiteral("name"))},
                                {QStringLiteral("phone"), customer->value(QStringLiteral("phone"))},
                                {QStringLiteral("email"), customer->value(QStringLiteral("email"))}};
    }

    QJsonArray actions;
    // Must stay in step with `refusedAnswer`: both offer and allow an answer only while the status
    // is pending.
    if (status == pending) {
        actions.append(requestLookup(0, requestBoth(u"Accept", u"قبول")));
        actions.append(requestLookup(1, requestBoth(u"Decline", u"رفض")));
    }

    // A venue or hall that is not found gets an empty text as its name, while a missing session or
    // link is given as null.
    const QJsonObject out{
        {QStringLiteral("id"), stored.value(QStringLiteral("id"))},
        {QStringLiteral("number"), stored.value(QStringLiteral("number"))},
        {QStringLiteral("status"), requestLookup(status, requestBoth(statusEnglish[status], statusArabic[status]))},
        {QStringLiteral("venue_id"), stored.value(QStringLiteral("venue_id"))},
        {QStringLiteral("venue_name"), venue ? venue->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("hall_id"), stored.value(QStringLiteral("hall_id"))},
        {QStringLiteral("hall_name"), hall ? hall->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("event_date"), stored.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), times.startsAt},
        {QStringLiteral("ends_at"), times.endsAt},
        {QStringLiteral("session_id"), sessionId.isEmpty() ? QJsonValue() : QJsonValue(sessionId)},
        {QStringLiteral("session_name"), times.sessionName},
        {QStringLiteral("event_type"), eventType},
        {QStringLiteral("guests"), stored.value(QStringLiteral("guests"))},
        {QStringLiteral("message"), stored.value(QStringLiteral("message"))},
        {QStringLiteral("contact_first_name"), stored.value(QStringLiteral("contact_first_name"))},
        {QStringLiteral("contact_last_name"), stored.value(QStringLiteral("contact_last_name"))},
        {QStringLiteral("contact_phone"), stored.value(QStringLiteral("contact_phone"))},
        {QStringLiteral("contact_email"), stored.value(QStringLiteral("contact_email"))},
        {QStringLiteral("groom_name"), stored.value(QStringLiteral("groom_name"))},
        {QStringLiteral("groom_phone"), stored.value(QStringLiteral("groom_phone"))},
        {QStringLiteral("bride_name"), stored.value(QStringLiteral("bride_name"))},
        {QStringLiteral("bride_phone"), stored.value(QStringLiteral("bride_phone"))},
        {QStringLiteral("expires_at"), stored.value(QStringLiteral("expires_at"))},
        {QStringLiteral("decided_at"), stored.value(QStringLiteral("decided_at"))},
        {QStringLiteral("decided_by_name"), stored.value(QStringLiteral("decided_by_name"))},
        {QStringLiteral("decline_reason"), stored.value(QStringLiteral("decline_reason"))},
        {QStringLiteral("cancel_reason"), stored.value(QStringLiteral("cancel_reason"))},
        {QStringLiteral("booking_id"), stored.value(QStringLiteral("booking_id"))},
        {QStringLiteral("booking_reference"), stored.value(QStringLiteral("booking_reference"))},
        {QStringLiteral("customer_id"), stored.value(QStringLiteral("customer_id"))},
        {QStringLiteral("allowed_actions"), actions},
        {QStringLiteral("created_at"), stored.value(QStringLiteral("created_at"))},
        {QStringLiteral("conflicts"), conflictsOf(stored, request)},
        {QStringLiteral("customer_match"), match},
        {QStringLiteral("channel"), requestLookup(channel, requestBoth(channelEnglish[channel], channelArabic[channel]))},
        {QStringLiteral("booking_link_id"), linkId.isEmpty() ? QJsonValue() : QJsonValue(linkId)},
        {QStringLiteral("booking_link_name"), linkName},
        {QStringLiteral("title"), stored.value(QStringLiteral("title"))},
        {QStringLiteral("items"), items},
        {QStringLiteral("estimated_total"), stored.value(QStringLiteral("estimated_total"))},
        {QStringLiteral("language"), stored.value(QStringLiteral("language"))},
        {QStringLiteral("status_token"), stored.value(QStringLiteral("status_token"))},
    };
    // Every value a person wrote in both languages, in the request's; undefined values as null.
    QJsonObject shown = request.localized(out);
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().isUndefined())
            it.value() = QJsonValue();
    }
    return shown;
}

void registerBookingRequestRoutes(DemoBackend &backend)
{
    // One shared object serves all the routes, so they use the same kept lists, counts and contact
    // index. Each handler holds a share of it, which keeps it alive after this function returns.
    auto requests = std::make_shared<BookingRequestRules>(backend);
    backend.route("GET", QStringLiteral("/booking-requests"), PermissionKey::bookings,
                  handledBy(requests, &BookingRequestRules::list));
    // This path would also fit the `{id}` pattern of the next route and is registered ahead of it.
    backend.route("GET", QStringLiteral("/booking-requests/pending-count"), PermissionKey::bookings,
                  handledBy(requests, &BookingRequestRules::pendingCount));
    backend.route("GET", QStringLiteral("/booking-requests/{id}"), PermissionKey::bookings,
                  handledBy(requests, &BookingRequestRules::one));
    backend.route("POST", QStringLiteral("/booking-requests/{id}/accept"), PermissionKey::bookings,
                  handledBy(requests, &BookingRequestRules::accept));
    backend.route("POST", QStringLiteral("/booking-requests/{id}/decline"), PermissionKey::bookings,
                  handledBy(requests, &BookingRequestRules::decline));
    // The waiting count after a sign-in (the sidebar's badge), made at once for data seeded in bulk.
    backend.keepFigures([requests] {
        // Called only to have the count's figures built and kept; the reply is dropped. The
        // request carries nothing but the organization, which is all `pendingCount` reads from it,
        // so reading more there would mean filling in more here.
        DemoRequest seeded;
        seeded.organizationId = DemoStore::seedOrganization();
        requests->pendingCount(seeded);
    });
}

} // namespace velmora::demo

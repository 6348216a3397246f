// Booking links: the list with its kind and status filters and pages, create, turning a link on or
// off, and delete, every one behind the bookings permission. The demo organization's links are
// data/booking_links.json.

#include "demo_backend/booking_link_rules.h"
#include "demo_backend/booking_request_rules.h"

#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

namespace velmora::demo {

namespace {

// Counted after trimming, in QChar units. The refusal in create spells out 60 in both languages,
// so a new limit needs new wording there as well.
constexpr int linkNameLimit = 60;
constexpr int linkContactNameLimit = 100;
// Both ends are allowed: 1 and 30 pass, 0 and 31 are refused. The refusal for valid_days names the
// same two numbers in its text.
constexpr int linkMinDays = 1;
constexpr int linkMaxDays = 30;
// newCode spends one digest byte on each character, and a SHA-256 digest has 32 bytes, so the
// length cannot go past 32.
constexpr int linkCodeLength = 8;

// Scoped to the request's organization, so an id taken from the path is looked up among that
// organization's links alone.
DemoRecords linksOf(DemoBackend &backend, const DemoRequest &request)
{
    return backend.store().records(collections::bookingLinks, request.organizationId);
}

// Anything that is not a string, such as the null expires_at of a general link, gives an invalid
// instant. statusOf relies on that to tell a link with no expiry.
QDateTime linkInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

// Missing, null and whitespace-only all count as not given. A number, boolean or object is not
// blank, so a caller that expects text must still test isString.
bool isBlankLinkValue(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty());
}

// A value of another type that is not blank would come out as an empty string instead of null,
// because toString has no text to give. The handlers therefore check the type of request values
// before they call this.
QJsonValue linkTextOrNull(const QJsonValue &value)
{
    return isBlankLinkValue(value) ? QJsonValue() : QJsonValue(value.toString().trimmed());
}

// The id doubles as the index into both arrays and is not range-checked here, so callers must pass
// a number that has an entry in each.
QJsonObject linkLookup(int id, const DemoRequest &request, const char16_t *const english[],
                       const char16_t *const arabic[])
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), say(request, english[id], arabic[id])}};
}

// A customer's name split at its first blank into first and last name, in each language a seeded
// name is written in.
std::pair<QJsonValue, QJsonValue> linkNameParts(const QJsonValue &name)
{
    // "Anna Maria Berg" gives "Anna" and "Maria Berg", and a single word gives an empty last name.
    // The second trim matters when two blanks follow the first name, since mid would otherwise
    // keep one of them.
    const auto split = [](const QString &text) {
        const QString trimmed = text.trimmed();
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        return blank < 0 ? std::pair<QString, QString>(trimmed, QString())
                         : std::pair<QString, QString>(trimmed.left(blank), trimmed.mid(blank + 1).trimmed());
    };
    // A name held per language is split per language and stays an object in both halves, so the
    // link can still be shown in the reader's language. A language that is missing gives empty
    // strings.
    if (name.isObject()) {
        const QJsonObject both = name.toObject();
        const auto english = split(both.value(QStringLiteral("en")).toString());
        const auto arabic = split(both.value(QStringLiteral("ar")).toString());
        return {QJsonObject{{QStringLiteral("en"), english.first}, {QStringLiteral("ar"), arabic.first}},
                QJsonObject{{QStringLiteral("en"), english.second}, {QStringLiteral("ar"), arabic.second}}};
    }
    const auto parts = split(name.toString());
    return {parts.first, parts.second};
}

// After an optional plus, the pattern takes 7 to 20 characters: a digit at each end and 5 to 18
// digits, blanks or hyphens between them. "+1 555 0100" passes with 10 characters, "555-01" is too
// short with 6, and parentheses are refused.
bool isLinkPhone(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9][0-9 \\-]{5,18}[0-9]$"));
    return pattern.match(text.trimmed()).hasMatch();
}

bool isLinkEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text.trimmed()).hasMatch();
}

DemoReply linkNotFound(const DemoRequest &request)
{
    return notFound(request, u"This booking link doesn’t exist.", u"رابط الحجز هذا غير موجود.");
}

} // namespace

// The status is worked out from the link and the clock, not stored, so a link expires without any
// write. The order of the tests decides when several apply: a link that has a request_id and is
// also switched off counts as used, and one that is switched off and past its expiry counts as
// off.
BookingLinkRules::Status BookingLinkRules::statusOf(const QJsonObject &link, const QDateTime &now)
{
    if (!isBlankLinkValue(link.value(QStringLiteral("request_id"))))
        return used;
    if (!link.value(QStringLiteral("is_active")).toBool())
        return off;
    const QDateTime expiry = linkInstant(link.value(QStringLiteral("expires_at")));
    // The expiry instant itself already counts as expired. Without a valid expiry this test is
    // skipped and the link stays active until it is used or turned off.
    if (expiry.isValid() && expiry <= now)
        return expired;
    return active;
}

// An empty filter set lets every link through, and when both filters are given a link has to match
// both.
DemoReply BookingLinkRules::list(const DemoRequest &request)
{
    const DemoQuery query(request);
    const QSet<int> kinds = queryNumbers(request, QStringLiteral("kind"));
    const QSet<int> statuses = queryNumbers(request, QStringLiteral("status"));
    // Read once, so that the status filter judges all rows against the same instant.
    const QDateTime now = m_backend.now();
    // The newest first, each row's instant read once when the order is made.
    const QList<QJsonObject> &newestFirst = m_newestFirst.of(m_backend.store(), request.organizationId, [&] {
        const QList<QJsonObject> stored = linksOf(m_backend, request).all();
        QList<std::pair<QDateTime, qsizetype>> order;
        order.reserve(stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i)
            order.append({linkInstant(stored.at(i).value(QStringLiteral("created_at"))), i});
        // The sort is stable, so links created at the same instant keep their stored order and do
        // not swap places between pages. Sorting pairs of instant and position avoids parsing
        // dates inside the comparison.
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<QJsonObject> sorted;
        sorted.reserve(order.size());
        for (const auto &entry : std::as_const(order))
            sorted.append(stored.at(entry.second));
        return sorted;
    });
    // Positions in newestFirst, not copies of the links. If the filters keep positions 0, 3 and 5,
    // row 1 of the result is the link at position 3.
    QList<qsizetype> links;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        const QJsonObject &link = newestFirst.at(i);
        if (!kinds.isEmpty() && !kinds.contains(link.value(QStringLiteral("kind")).toInt()))
            continue;
        // The status depends on the clock, so it is tested on each request and kept out of the
        // ordered list, which holds just the stored records.
        if (!statuses.isEmpty() && !statuses.contains(statusOf(link, now)))
            continue;
        links.append(i);
    }
    return query.page(QStringLiteral("booking_links"), links.size(),
                      [&](qsizetype i) { return answer(newestFirst.at(links.at(i)), request); });
}

// Checks run in the order kind, place, then the fields of that kind, and the first failure is the
// answer. The link is built in a local object and stored at the end, so a refusal leaves nothing
// behind.
DemoReply BookingLinkRules::create(const DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QJsonValue kindValue = body.value(QStringLiteral("kind"));
    if (!kindValue.isDouble() || (kindValue.toInt() != general && kindValue.toInt() != personal)
        || kindValue.toDouble() != kindValue.toInt())
        return invalid(request, QStringLiteral("kind"), u"Choose the kind of link.", u"اختر نوع الرابط.");
    const int kind = kindValue.toInt();
    const QDateTime now = m_backend.now();
    // Every optional key starts as null, so both kinds of link carry the same keys; the branches
    // below fill in what applies.
    QJsonObject link{{QStringLiteral("kind"), kind},
                     {QStringLiteral("is_active"), true},
                     {QStringLiteral("name"), QJsonValue()},
                     {QStringLiteral("customer_id"), QJsonValue()},
                     {QStringLiteral("contact_first_name"), QJsonValue()},
                     {QStringLiteral("contact_last_name"), QJsonValue()},
                     {QStringLiteral("contact_phone"), QJsonValue()},
                     {QStringLiteral("contact_email"), QJsonValue()},
                     {QStringLiteral("valid_days"), QJsonValue()},
                     {QStringLiteral("expires_at"), QJsonValue()},
                     {QStringLiteral("request_id"), QJsonValue()},
                     {QStringLiteral("created_by_name"), memberFullName(m_backend, request.memberId)},
                     {QStringLiteral("created_at"), wireInstant(now)}};
    // checkPlace also writes venue_id and hall_id into the link, so it has to run before the link
    // is stored.
    if (std::optional<DemoReply> refusal = checkPlace(body, link, request))
        return *refusal;
    if (kind == general) {
        const QJsonValue name = body.value(QStringLiteral("name"));
        // A blank name is accepted and stored as null. Anything else must be a string, which also
        // keeps linkTextOrNull from turning a number into an empty name.
        if (!isBlankLinkValue(name) && (!name.isString() || name.toString().trimmed().size() > linkNameLimit))
            return invalid(request, QStringLiteral("name"), u"Keep the name to 60 characters.",
                           u"اجعل الاسم ٦٠ حرفًا على الأكثر.");
        link.insert(QStringLiteral("name"), linkTextOrNull(name));
    } else {
        if (std::optional<DemoReply> refusal = checkContractor(body, link, request))
            return *refusal;
        const QJsonValue days = body.value(QStringLiteral("valid_days"));
        // The whole-number test works as it does for the kind: 2.5 reads as 0 through toInt, and 0
        // differs from 2.5.
        if (!days.isDouble() || days.toDouble() != days.toInt() || days.toInt() < linkMinDays
            || days.toInt() > linkMaxDays)
            return invalid(request, QStringLiteral("valid_days"), u"Choose from 1 to 30 days.",
                           u"اختر من ١ إلى ٣٠ يومًا.");
        link.insert(QStringLiteral("valid_days"), days.toInt());
        // Counted from the same instant as created_at, so a link made on 1 May at 10:00 with 7
        // days expires on 8 May at 10:00. A general link skips this branch and keeps a null
        // expiry.
        link.insert(QStringLiteral("expires_at"), wireInstant(now.addDays(days.toInt())));
    }
    link.insert(QStringLiteral("code"), newCode(request));
    // The object built above has no id, so the answer is made from the record that insert returns.
    link = linksOf(m_backend, request).insert(link);
    return DemoReply::created(QJsonObject{{QStringLiteral("booking_link"), answer(link, request)}});
}

// Only is_active is read from the body; other fields sent along are ignored. The link is looked up
// first, so an unknown id is answered as not found even when the body is invalid too.
DemoReply BookingLinkRules::update(const DemoRequest &request)
{
    DemoRecords links = linksOf(m_backend, request);
    std::optional<QJsonObject> link = links.find(request.param(QStringLiteral("id")));
    if (!link)
        return linkNotFound(request);
    const QJsonValue isActive = request.body().value(QStringLiteral("is_active"));
    if (!isActive.isBool())
        return invalid(request, QStringLiteral("is_active"), u"Say whether the link is on.", u"حدد هل الرابط مفعّل.");
    // Turning a link on does not revive one that is used or past its expiry: request_id and
    // expires_at stay as they are, and statusOf still goes by them.
    link->insert(QStringLiteral("is_active"), isActive.toBool());
    // The change above was made on a local copy, so it has to be written back to be kept.
    links.replace(*link);
    return DemoReply::ok(QJsonObject{{QStringLiteral("booking_link"), answer(*link, request)}});
}

DemoReply BookingLinkRules::remove(const DemoRequest &request)
{
    if (!linksOf(m_backend, request).remove(request.param(QStringLiteral("id"))))
        return linkNotFound(request);
    return DemoReply::ok();
}

// The venue of the link (none: every venue), and a hall of that venue (none: every hall); a hall
// needs its venue, and only an active hall is offered.
std::optional<DemoReply> BookingLinkRules::checkPlace(const QJsonObject &body, QJsonObject &link,
                                                      const DemoRequest &request)
{
    const QJsonValue venueId = body.value(QStringLiteral("venue_id"));
    const QJsonValue hallId = body.value(QStringLiteral("hall_id"));
    // Both keys are set to null before any check, so a link without a venue or hall still has
    // them.
    link.insert(QStringLiteral("venue_id"), QJsonValue());
    link.insert(QStringLiteral("hall_id"), QJsonValue());
    if (!isBlankLinkValue(venueId)) {
        // The id is looked up exactly as sent, without trimming, and a value that is not a string
        // is refused before the lookup.
        if (!venueId.isString()
            || !m_backend.store().records(collections::venues, request.organizationId).contains(venueId.toString()))
            return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
        link.insert(QStringLiteral("venue_id"), venueId.toString());
    }
    if (!isBlankLinkValue(hallId)) {
        const std::optional<QJsonObject> hall =
            hallId.isString() ? m_backend.store().records(collections::halls, request.organizationId).find(hallId.toString())
                              : std::nullopt;
        // The test for a blank venue stands apart from the comparison because a hall record
        // lacking venue_id would otherwise equal a request lacking it. A hall with no is_active
        // value counts as active. An unknown hall, a hall of another venue and an inactive one all
        // get the same refusal.
        if (!hall || isBlankLinkValue(venueId) || hall->value(QStringLiteral("venue_id")) != venueId
            || !hall->value(QStringLiteral("is_active")).toBool(true))
            return invalid(request, QStringLiteral("hall_id"), u"Choose an open hall of this venue.",
                           u"اختر قاعة متاحة في هذا المكان.");
        link.insert(QStringLiteral("hall_id"), hallId.toString());
    }
    return std::nullopt;
}

// A personal link's contractor: copied from the customer it names, else as typed.
std::optional<DemoReply> BookingLinkRules::checkContractor(const QJsonObject &body, QJsonObject &link,
                                                           const DemoRequest &request)
{
    const QJsonValue customerId = body.value(QStringLiteral("customer_id"));
    // A customer id takes precedence: contact fields typed in the same request are not read at
    // all.
    if (!isBlankLinkValue(customerId)) {
        const std::optional<QJsonObject> customer =
            customerId.isString()
                ? m_backend.store().records(collections::customers, request.organizationId).find(customerId.toString())
                : std::nullopt;
        if (!customer)
            return invalid(request, QStringLiteral("customer_id"), u"Choose one of your contractors.",
                           u"اختر أحد المتعاقدين لديك.");
        // The details are copied into the link, so a later change to the customer's record does
        // not alter them here. The name parts may be objects with one text per language, which
        // answer passes through localized.
        const auto [first, last] = linkNameParts(customer->value(QStringLiteral("name")));
        link.insert(QStringLiteral("customer_id"), customerId.toString());
        link.insert(QStringLiteral("contact_first_name"), first);
        link.insert(QStringLiteral("contact_last_name"), last);
        link.insert(QStringLiteral("contact_phone"), customer->value(QStringLiteral("phone")));
        link.insert(QStringLiteral("contact_email"), linkTextOrNull(customer->value(QStringLiteral("email"))));
        return std::nullopt;
    }
    const QJsonValue first = body.value(QStringLiteral("contact_first_name"));
    const QJsonValue last = body.value(QStringLiteral("contact_last_name"));
    const QJsonValue phone = body.value(QStringLiteral("contact_phone"));
    const QJsonValue email = body.value(QStringLiteral("contact_email"));
    // Typed details are checked in the order first name, last name, phone, email, and the first
    // problem is the one reported. Nothing is written to the link until all four have passed.
    if (isBlankLinkValue(first) || !first.isString())
        return invalid(request, QStringLiteral("contact_first_name"), u"Enter the contractor’s first name.",
                       u"أدخل الاسم الأول للمتعاقد.");
    if (first.toString().trimmed().size() > linkContactNameLimit)
        return invalid(request, QStringLiteral("contact_first_name"), u"Keep the name to 100 characters.",
                       u"اجعل الاسم ١٠٠ حرف على الأكثر.");
    if (!isBlankLinkValue(last) && (!last.isString() || last.toString().trimmed().size() > linkContactNameLimit))
        return invalid(request, QStringLiteral("contact_last_name"), u"Keep the name to 100 characters.",
                       u"اجعل الاسم ١٠٠ حرف على الأكثر.");
    if (isBlankLinkValue(phone) || !phone.isString() || !isLinkPhone(phone.toString()))
        return invalid(request, QStringLiteral("contact_phone"), u"Enter a phone number.", u"أدخل رقم هاتف.");
    if (!isBlankLinkValue(email) && (!email.isString() || !isLinkEmail(email.toString())))
        return invalid(request, QStringLiteral("contact_email"), u"Enter a valid email address.",
                       u"أدخل بريدًا إلكترونيًا صحيحًا.");
    link.insert(QStringLiteral("contact_first_name"), first.toString().trimmed());
    // A missing last name is stored as an empty string, not null, which matches what linkNameParts
    // gives for a customer with a single-word name.
    link.insert(QStringLiteral("contact_last_name"), isBlankLinkValue(last) ? QString() : last.toString().trimmed());
    link.insert(QStringLiteral("contact_phone"), phone.toString().trimmed());
    link.insert(QStringLiteral("contact_email"), linkTextOrNull(email));
    return std::nullopt;
}

// Eight letters and digits that are not easily confused, different from every code of the
// organization.
QString BookingLinkRules::newCode(const DemoRequest &request) const
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    // Collected afresh on each call, from links of any status, so a code stays reserved for as
    // long as its link is stored.
    QSet<QString> taken;
    for (const QJsonObject &link : linksOf(m_backend, request).all())
        taken.insert(link.value(QStringLiteral("code")).toString());
    // On a clash nothing but the salt changes, which gives a new digest and so a new candidate.
    // The loop ends at the first code that is not taken.
    for (int salt = 0;; ++salt) {
        // The number of codes taken is part of the seed, so two links created one after the other
        // at the same instant start from different seeds.
        const QByteArray seed = (request.organizationId + QLatin1Char('|') + wireInstant(m_backend.now())
                                 + QLatin1Char('|') + QString::number(taken.size()) + QLatin1Char('|')
                                 + QString::number(salt))
                                    .toUtf8();
        const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
        QString code;
        // The alphabet has 32 characters and a byte has 256 values, an exact multiple, so the
        // remainder favours no character. Byte 200 gives 200 % 32 = 8, which is J. The cast to
        // quint8 is needed because a plain char can be negative and would then give a negative
        // index.
        for (int i = 0; i < linkCodeLength; ++i)
            code.append(alphabet.at(quint8(digest.at(i)) % alphabet.size()));
        if (!taken.contains(code))
            return code;
    }
}

// Turns a stored link into what the client receives. The status, the request counts and the place
// names are worked out on each call, while the rest comes from the record.
QJsonObject BookingLinkRules::answer(const QJsonObject &link, const DemoRequest &request) const
{
    static const char16_t *const kindEnglish[] = {u"General", u"Personal"};
    static const char16_t *const kindArabic[] = {u"عام", u"شخصي"};
    // Indexed by the numeric value of Status, so the order here and in the Arabic array must
    // follow that enum.
    static const char16_t *const statusEnglish[] = {u"Active", u"Off", u"Used", u"Expired"};
    static const char16_t *const statusArabic[] = {u"فعّال", u"متوقف", u"مستخدم", u"منتهي"};

    const QJsonObject shown = request.localized(link);
    // Keeps a stored kind outside the known range from indexing past the ends of the two kind
    // arrays.
    const int kind = std::clamp(link.value(QStringLiteral("kind")).toInt(), int(general), int(personal));
    // Reads from the localized copy, so text held per language comes out in the reader's. A
    // missing key or a value that is not text becomes null, which keeps the key in the answer.
    const auto textOrNull = [&shown](const QString &key) {
        const QJsonValue value = shown.value(key);
        return value.isString() ? value : QJsonValue();
    };
    QJsonObject out{
        {QStringLiteral("id"), link.value(QStringLiteral("id"))},
        {QStringLiteral("code"), link.value(QStringLiteral("code"))},
        {QStringLiteral("kind"), linkLookup(kind, request, kindEnglish, kindArabic)},
        {QStringLiteral("status"), linkLookup(statusOf(link, m_backend.now()), request, statusEnglish, statusArabic)},
        {QStringLiteral("is_active"), link.value(QStringLiteral("is_active")).toBool()},
        {QStringLiteral("name"), textOrNull(QStringLiteral("name"))},
        {QStringLiteral("venue_id"), textOrNull(QStringLiteral("venue_id"))},
        {QStringLiteral("venue_name"), QJsonValue()},
        {QStringLiteral("hall_id"), textOrNull(QStringLiteral("hall_id"))},
        {QStringLiteral("hall_name"), QJsonValue()},
        {QStringLiteral("contact_first_name"), textOrNull(QStringLiteral("contact_first_name"))},
        {QStringLiteral("contact_last_name"), textOrNull(QStringLiteral("contact_last_name"))},
        {QStringLiteral("contact_phone"), textOrNull(QStringLiteral("contact_phone"))},
        {QStringLiteral("contact_email"), textOrNull(QStringLiteral("contact_email"))},
        {QStringLiteral("customer_id"), textOrNull(QStringLiteral("customer_id"))},
        {QStringLiteral("expires_at"), textOrNull(QStringLiteral("expires_at"))},
        {QStringLiteral("request_id"), textOrNull(QStringLiteral("request_id"))},
        {QStringLiteral("created_by_name"), textOrNull(QStringLiteral("created_by_name"))},
        {QStringLiteral("created_at"), link.value(QStringLiteral("created_at"))},
    };
    // Counted from the requests sent through the link, each waiting one by its status now (a
    // waiting request past its expiry no longer waits).
    int requestCount = 0;
    // With three requests sent, one waiting, one waiting but past its expiry and one already
    // settled, request_count is 3 and pending_count is 1.
    int pendingCount = 0;
    const QString linkId = link.value(QStringLiteral("id")).toString();
    const QDateTime now = m_backend.now();
    // Through the requests' index by link.
    for (const QJsonObject &sent : m_backend.store()
                                       .records(collections::bookingRequests, request.organizationId)
                                       .where(QStringLiteral("booking_link_id"), linkId)) {
        ++requestCount;
        if (BookingRequestRules::statusOf(sent, now) == BookingRequestRules::pending)
            ++pendingCount;
    }
    out.insert(QStringLiteral("request_count"), requestCount);
    out.insert(QStringLiteral("pending_count"), pendingCount);
    // The link stores ids alone, so names are looked up now and follow a renamed venue or hall. If
    // the record is no longer found, the id is still sent and the name stays null.
    const QString venueId = link.value(QStringLiteral("venue_id")).toString();
    if (!venueId.isEmpty()) {
        if (const std::optional<QJsonObject> venue =
                m_backend.store().records(collections::venues, request.organizationId).find(venueId))
            out.insert(QStringLiteral("venue_name"), request.localized(venue->value(QStringLiteral("name"))));
    }
    const QString hallId = link.value(QStringLiteral("hall_id")).toString();
    if (!hallId.isEmpty()) {
        if (const std::optional<QJsonObject> hall =
                m_backend.store().records(collections::halls, request.organizationId).find(hallId))
            out.insert(QStringLiteral("hall_name"), request.localized(hall->value(QStringLiteral("name"))));
    }
    return out;
}

void registerBookingLinkRoutes(DemoBackend &backend)
{
    // One rules object serves all four routes, so they share its state, including the ordered list
    // that list reads through m_newestFirst.
    auto links = std::make_shared<BookingLinkRules>(backend);
    backend.route("GET", QStringLiteral("/booking-links"), PermissionKey::bookings,
                  handledBy(links, &BookingLinkRules::list));
    backend.route("POST", QStringLiteral("/booking-links"), PermissionKey::bookings,
                  handledBy(links, &BookingLinkRules::create));
    // The {id} placeholder must keep this name here and in the delete route, because update and
    // remove read it with request.param.
    backend.route("PATCH", QStringLiteral("/booking-links/{id}"), PermissionKey::bookings,
                  handledBy(links, &BookingLinkRules::update));
    backend.route("DELETE", QStringLiteral("/booking-links/{id}"), PermissionKey::bookings,
                  handledBy(links, &BookingLinkRules::remove));
}

} // namespace velmora::demo

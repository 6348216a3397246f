// The public booking endpoints under "/book/": what a booking link's visitor reads and sends
// without signing in. The link's code (or a sent request's status token) names the organization;
// every answer is computed from that organization's data like a server's: the venues and halls the
// link offers, the items of a hall, a hall's month from the calendar's bookings and blocked time, the
// estimate priced by the bookings' own rules, and the request, which joins the booking requests.
// Everything the visitor sends is checked again here, whatever the client checked; an estimate the
// client might send is never read.

#include "demo_backend/booking_link_rules.h"
#include "demo_backend/booking_request_rules.h"
#include "demo_backend/booking_rules.h"
#include "demo_backend/calendar_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

namespace velmora::demo {

namespace {

// The limits count UTF-16 units, as QString::size() does, so a character outside the basic plane,
// such as most emoji, takes two of them.
constexpr int bookTitleLimit = 120;
constexpr int bookMessageLimit = 1000;
constexpr int bookNameLimit = 100;
// The refusal in draftOf spells this number out as 50 in both languages, so changing it here means
// changing those two texts as well.
constexpr int bookMaxItems = 50;
// How long a sent request waits for the business's answer (never past the event's start).
constexpr int bookRequestHours = 72;

const QString bookId = QStringLiteral("id");

// Blank means missing, null, or a text of nothing but whitespace. A number, a boolean, a list or
// an object is not blank, so a caller that needs a text still has to test the type itself.
bool isBookBlank(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty());
}

bool isBookWhole(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble())
           && std::abs(value.toDouble()) < 1e9;
}

// After trimming, the pattern takes an optional plus, a digit, 5 to 18 digits, spaces or hyphens,
// and a closing digit: 7 to 20 characters besides the plus. "1234567" fits and "123456" is one
// short. Only the digits 0 to 9 count, so a number written in Arabic-Indic digits is refused.
bool isBookPhone(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9][0-9 \\-]{5,18}[0-9]$"));
    return pattern.match(text.trimmed()).hasMatch();
}

bool isBookEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text.trimmed()).hasMatch();
}

// Both languages stay in the name. The answers built from this go through localized() as a whole
// before they are returned, so a lookup has to be in place before that call.
QJsonObject bookLookup(int id, const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{bookId, id},
                       {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                                                            {QStringLiteral("ar"), QString::fromUtf16(arabic)}}}};
}

// The kind is clamped before it indexes the names, so a stored 7 is answered as 4, Equipment, and
// a negative one as 0, Food. The id in the answer is the clamped one, which keeps id and name in
// agreement.
QJsonObject bookKindLookup(int kind)
{
    static const char16_t *const english[] = {u"Food", u"Drinks", u"Services", u"Packages", u"Equipment"};
    static const char16_t *const arabic[] = {u"طعام", u"مشروبات", u"خدمات", u"باقات", u"معدات"};
    const int at = std::clamp(kind, 0, 4);
    return bookLookup(at, english[at], arabic[at]);
}

// Out-of-range units are clamped the same way as kinds: a stored 9 is answered as 3, Per item.
QJsonObject bookUnitLookup(int unit)
{
    static const char16_t *const english[] = {u"Flat", u"Per guest", u"Per hour", u"Per item"};
    static const char16_t *const arabic[] = {u"سعر ثابت", u"للضيف", u"للساعة", u"للقطعة"};
    const int at = std::clamp(unit, 0, 3);
    return bookLookup(at, english[at], arabic[at]);
}

// Anything but a text gives an invalid QDateTime, as does a text that is not an ISO date, so the
// caller has to test isValid() before comparing the result.
QDateTime bookInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

DemoReply bookLinkNotFound(const DemoRequest &request)
{
    return notFound(request, u"This booking link doesn’t exist.", u"رابط الحجز هذا غير موجود.");
}

// The same answer covers a hall that doesn't exist, one that is turned off and one outside the
// link's scope, because offeredHall makes no difference between them. draftOf refuses the same
// cases as an error on the hall_id field instead.
DemoReply bookHallNotOffered(const DemoRequest &request)
{
    return notFound(request, u"This hall isn’t offered on this link.", u"هذه القاعة غير متاحة عبر هذا الرابط.");
}

// Every text of a value the visitor sent, refused unless it is a text (or absent) of at most
// `limit` characters as sent.
std::optional<DemoReply> bookTextRefusal(const QJsonObject &body, const QString &key, int limit, bool required,
                                         const DemoRequest &request)
{
    const QJsonValue value = body.value(key);
    // Only a missing or null optional value leaves early. An optional text made of spaces goes on
    // to the length check, so 2000 spaces in a message are still refused as too long.
    if (isBookBlank(value) && !value.isString() && !required)
        return std::nullopt;
    // A missing or null value passes this test on purpose: when the key is required, the next
    // check answers that it is required, which tells the visitor more than a complaint about the
    // type.
    if (!value.isString() && !value.isNull() && !value.isUndefined())
        return invalid(request, key, u"Write this as text.", u"اكتب هذا نصًا.");
    if (required && isBookBlank(value))
        return invalid(request, key, u"This is required.", u"هذا الحقل مطلوب.");
    if (value.toString().size() > limit)
        return DemoReply::invalid(key, request.language() == QStringLiteral("ar")
                                           ? QStringLiteral("اجعله %1 حرفًا على الأكثر.").arg(arabicCount(limit))
                                           : QStringLiteral("Keep it to %1 characters.").arg(limit));
    return std::nullopt;
}

} // namespace

// The public booking of the demo server.
class PublicBookingRules {
public:
    // The backend is held by reference and must outlive this object. The calendar rules are built
    // on the same backend, so the busy times shown to the visitor come from the same data as the
    // other answers.
    explicit PublicBookingRules(DemoBackend &backend) : m_backend(backend), m_calendar(backend) {}

    DemoReply link(const DemoRequest &request);
    DemoReply items(const DemoRequest &request);
    DemoReply calendar(const DemoRequest &request);
    DemoReply quote(const DemoRequest &request);
    DemoReply send(const DemoRequest &request);
    DemoReply status(const DemoRequest &request);

private:
    // A link found by its code, with the request as its organization's server reads it.
    struct Opened {
        // A copy of the stored record: a change made here reaches the store only when it is
        // written back with replace(), as send does for a personal link.
        QJsonObject link;
        // The visitor's request with organizationId set to the link's owner. Store lookups and
        // booking rules must be given this one, since the original request doesn't come with the
        // link's organization filled in by this class.
        DemoRequest scoped;
        // Worked out once, when the link is opened; it does not follow a later change to the link
        // within the same request.
        BookingLinkRules::Status status = BookingLinkRules::active;
    };
    std::variant<Opened, DemoReply> opened(const DemoRequest &request);
    // As `opened`, refusing a link that takes no requests now (turned off, used or expired).
    std::variant<Opened, DemoReply> openOnly(const DemoRequest &request);
    // The venues the link offers, each with its open halls (a venue without one is left out).
    QList<std::pair<QJsonObject, QList<QJsonObject>>> offered(const Opened &opened);
    // The venue and hall of an open hall the link offers.
    std::optional<std::pair<QJsonObject, QJsonObject>> offeredHall(const Opened &opened, const QJsonValue &hallId);
    // The catalog items the link offers in the hall, with the hall's price of each.
    QList<std::pair<QJsonObject, QJsonObject>> itemsOf(const Opened &opened, const QJsonObject &hall);
    // The visitor's choice checked and written as a booking draft of the hall.
    std::variant<QJsonObject, DemoReply> draftOf(const Opened &opened, const QJsonObject &body);
    // Returns the first refusal found, or nothing when every detail passes. It covers the event
    // type, the texts and the contacts, while draftOf covers the hall, the day and the items.
    std::optional<DemoReply> detailsRefusal(const QJsonObject &body, const DemoRequest &request) const;
    QJsonObject organizationOf(const DemoRequest &scoped);
    QJsonValue currencyOf(const DemoRequest &scoped);
    QString zoneNameOf(const QJsonObject &venue, const DemoRequest &scoped);
    QJsonObject venueAnswer(const QJsonObject &venue, const QList<QJsonObject> &halls, const DemoRequest &scoped);
    QJsonObject hallAnswer(const QJsonObject &hall, const DemoRequest &scoped) const;
    QJsonObject sentAnswer(const QJsonObject &stored, const DemoRequest &scoped);
    QString newToken(const DemoRequest &scoped, const QString &seed) const;
    QString newNumber(const DemoRequest &scoped);

    DemoBackend &m_backend;
    // Used by calendar() to collect the busy spans of a hall.
    CalendarRules m_calendar;
};

// The visitor has no organization, so the code is searched across all organizations and the owner
// of the record found is then written into the scoped request. Every later lookup depends on that
// step. A closed link is still returned here, with its status, so that link() can show why it is
// closed.
std::variant<PublicBookingRules::Opened, DemoReply> PublicBookingRules::opened(const DemoRequest &request)
{
    const QString code = request.param(QStringLiteral("code"));
    const QList<QJsonObject> found =
        m_backend.store().everyOrganization(collections::bookingLinks).where(QStringLiteral("code"), code);
    // An empty code is refused whatever the search returned, so a record without a code can't be
    // opened by leaving the code out.
    if (code.isEmpty() || found.isEmpty())
        return bookLinkNotFound(request);
    Opened opened{found.first(), request, BookingLinkRules::active};
    opened.scoped.organizationId = m_backend.store().ownerOf(collections::bookingLinks, opened.link);
    opened.status = BookingLinkRules::statusOf(opened.link, m_backend.now());
    return opened;
}

// When opened() already refused, get_if gives a null pointer, the condition fails and that refusal
// is passed on unchanged. Only a link that was found but isn't active turns into the 409 answer.
std::variant<PublicBookingRules::Opened, DemoReply> PublicBookingRules::openOnly(const DemoRequest &request)
{
    std::variant<Opened, DemoReply> found = opened(request);
    if (const Opened *link = std::get_if<Opened>(&found); link && link->status != BookingLinkRules::active)
        return DemoReply::error(409, QStringLiteral("BOOKING_LINK_CLOSED"),
                                say(request, u"This booking link isn’t taking requests.",
                                    u"رابط الحجز هذا لا يستقبل طلبات."));
    return found;
}

// The settings record is stored under the organization's own id, which is why the same value picks
// the collection and the record. Without a record the result is an empty object, so callers read
// undefined values and use their fallbacks.
QJsonObject PublicBookingRules::organizationOf(const DemoRequest &scoped)
{
    return m_backend.store()
        .records(collections::organizationSettings, scoped.organizationId)
        .find(scoped.organizationId)
        .value_or(QJsonObject());
}

// The organization's code is looked up in the currencies of lookups.json to add the symbol and the
// number of decimals. Only those three values are copied into the answer.
QJsonValue PublicBookingRules::currencyOf(const DemoRequest &scoped)
{
    const QString code = organizationOf(scoped).value(QStringLiteral("currency_code")).toString();
    for (const QJsonValue &entry : readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("currencies")).toArray()) {
        const QJsonObject currency = entry.toObject();
        if (currency.value(bookId).toString() == code)
            return QJsonObject{{bookId, code},
                               {QStringLiteral("symbol"), currency.value(QStringLiteral("symbol"))},
                               {QStringLiteral("decimal_places"), currency.value(QStringLiteral("decimal_places"))}};
    }
    // Reached when the code isn't in the list. An unknown code stands as its own symbol with 2
    // decimals; SAR is used only when the organization has no code at all.
    return QJsonObject{{bookId, code.isEmpty() ? QStringLiteral("SAR") : code},
                       {QStringLiteral("symbol"), code.isEmpty() ? QStringLiteral("SAR") : code},
                       {QStringLiteral("decimal_places"), 2}};
}

// The venue's own zone, else the organization's, else the demo's: the answer never leaves a venue
// without one.
QString PublicBookingRules::zoneNameOf(const QJsonObject &venue, const DemoRequest &scoped)
{
    // The first name that is both filled in and known to QTimeZone wins, so a misspelled zone on
    // the venue falls through to the organization's. An empty venue object is allowed too and
    // simply skips the first step; send and sentAnswer rely on that when the venue can't be found.
    for (const QString &name : {venue.value(QStringLiteral("timezone")).toString(),
                                organizationOf(scoped).value(QStringLiteral("timezone")).toString()}) {
        if (!name.isEmpty() && QTimeZone(name.toUtf8()).isValid())
            return name;
    }
    return QString::fromUtf8(demoZone().id());
}

// The link's venue_id and hall_id narrow the offer, and an empty one means no limit. link(),
// items(), calendar(), quote() and send() all get their halls through here, so a rule about what a
// link offers belongs in this method.
QList<std::pair<QJsonObject, QList<QJsonObject>>> PublicBookingRules::offered(const Opened &opened)
{
    const QString venueId = opened.link.value(QStringLiteral("venue_id")).toString();
    const QString hallId = opened.link.value(QStringLiteral("hall_id")).toString();
    const QHash<QString, QList<QJsonObject>> halls = venues::hallsByVenue(m_backend.store(), opened.scoped);
    QList<std::pair<QJsonObject, QList<QJsonObject>>> answer;
    for (const QJsonObject &venue : m_backend.store().records(collections::venues, opened.scoped.organizationId).all()) {
        const QString id = venue.value(bookId).toString();
        // A link tied to a venue keeps only that venue, and the venue's is_active is tested only
        // for links without one. A record with no is_active counts as active.
        if ((!venueId.isEmpty() && id != venueId) || (venueId.isEmpty() && !venue.value(QStringLiteral("is_active")).toBool(true)))
            continue;
        QList<QJsonObject> open;
        for (const QJsonObject &hall : halls.value(id)) {
            // A hall has to be active in every case, also when the link names it. With no hall_id
            // on the link, all active halls of the venue are kept.
            if (hall.value(QStringLiteral("is_active")).toBool(true)
                && (hallId.isEmpty() || hall.value(bookId).toString() == hallId))
                open.append(hall);
        }
        if (!open.isEmpty())
            answer.append({venue, open});
    }
    return answer;
}

// Searching the offered halls rather than the halls collection is what ties a hall id from the
// visitor to the link: an existing hall that the link doesn't offer gives nothing, just like an
// unknown id. The venue comes along because callers need its zone and id.
std::optional<std::pair<QJsonObject, QJsonObject>> PublicBookingRules::offeredHall(const Opened &opened,
                                                                                 const QJsonValue &hallId)
{
    // The id may come straight from the request body, where it can be of any JSON type. Without
    // this test a number or a list would be compared as an empty text.
    if (!hallId.isString())
        return std::nullopt;
    for (const auto &[venue, halls] : offered(opened)) {
        for (const QJsonObject &hall : halls) {
            if (hall.value(bookId).toString() == hallId.toString())
                return std::pair<QJsonObject, QJsonObject>(venue, hall);
        }
    }
    return std::nullopt;
}

// An item is offered in a hall only if it belongs to the hall's venue, is active, is shown on
// links and has a price row for that hall. items() lists the result and draftOf accepts only ids
// from it, so the visitor can't choose what wasn't shown.
QList<std::pair<QJsonObject, QJsonObject>> PublicBookingRules::itemsOf(const Opened &opened, const QJsonObject &hall)
{
    const QString hallId = hall.value(bookId).toString();
    const QString venueId = hall.value(QStringLiteral("venue_id")).toString();
    QList<std::pair<QJsonObject, QJsonObject>> answer;
    for (const QJsonObject &item : m_backend.store().records(collections::catalogItems, opened.scoped.organizationId).all()) {
        if (item.value(QStringLiteral("venue_id")).toString() != venueId || !item.value(QStringLiteral("is_active")).toBool(true))
            continue;
        // Shown on links as the item says, else food, drinks and packages.
        const int kind = item.value(QStringLiteral("kind")).toInt();
        // A stored true or false decides alone, and only without one does the kind count. A
        // service (2) marked true is offered, food (0) marked false is not, and equipment (4) with
        // no mark stays hidden.
        const QJsonValue onLink = item.value(QStringLiteral("on_booking_link"));
        if (!(onLink.isBool() ? onLink.toBool() : (kind == 0 || kind == 1 || kind == 3)))
            continue;
        // The first price row for the hall is taken and the loop stops, so an item appears once
        // even if the hall is listed twice. An item without a row for this hall is left out.
        for (const QJsonValue &price : item.value(QStringLiteral("hall_prices")).toArray()) {
            if (price.toObject().value(QStringLiteral("hall_id")).toString() == hallId) {
                answer.append({item, price.toObject()});
                break;
            }
        }
    }
    return answer;
}

QJsonObject PublicBookingRules::hallAnswer(const QJsonObject &hall, const DemoRequest &scoped) const
{
    static const char16_t *const settingEnglish[] = {u"Indoor", u"Outdoor", u"Indoor & outdoor"};
    static const char16_t *const settingArabic[] = {u"داخلية", u"خارجية", u"داخلية وخارجية"};
    // The setting is clamped to 0 to 2 before it indexes the two name lists; a missing one reads
    // as 0, Indoor.
    const int setting = std::clamp(hall.value(QStringLiteral("setting")).toInt(), 0, 2);
    const bool hourly = hall.value(QStringLiteral("hourly_enabled")).toBool();
    QJsonArray sessions;
    // The sessions are copied field by field instead of whole, so a field added to the stored
    // session doesn't reach the public answer until it is listed here.
    for (const QJsonValue &entry : hall.value(QStringLiteral("sessions")).toArray()) {
        const QJsonObject session = entry.toObject();
        sessions.append(QJsonObject{{bookId, session.value(bookId)},
                                    {QStringLiteral("name"), session.value(QStringLiteral("name"))},
                                    {QStringLiteral("start_time"), session.value(QStringLiteral("start_time"))},
                                    {QStringLiteral("end_time"), session.value(QStringLiteral("end_time"))},
                                    {QStringLiteral("price"), session.value(QStringLiteral("price"))}});
    }
    // The hourly rate and limits are null when the hall isn't rented by the hour, even if old
    // values are still stored, so a client can't show a rate that doesn't apply.
    return QJsonObject{
        {bookId, hall.value(bookId)},
        {QStringLiteral("name"), hall.value(QStringLiteral("name"))},
        {QStringLiteral("min_guests"), hall.value(QStringLiteral("min_guests"))},
        {QStringLiteral("max_guests"), hall.value(QStringLiteral("max_guests"))},
        {QStringLiteral("sessions"), sessions},
        {QStringLiteral("description"), hall.value(QStringLiteral("description"))},
        {QStringLiteral("setting"), bookLookup(setting, settingEnglish[setting], settingArabic[setting])},
        {QStringLiteral("facilities"), venues::facilitiesOf(hall.value(QStringLiteral("facility_ids")).toArray(), scoped)},
        {QStringLiteral("images"), venues::imagesOf(m_backend.store(), hall.value(QStringLiteral("media_ids")).toArray(), scoped)},
        {QStringLiteral("hourly_enabled"), hourly},
        {QStringLiteral("hourly_rate"), hourly ? hall.value(QStringLiteral("hourly_rate")) : QJsonValue()},
        {QStringLiteral("hourly_min_hours"), hourly ? hall.value(QStringLiteral("hourly_min_hours")) : QJsonValue()},
        {QStringLiteral("hourly_max_hours"), hourly ? hall.value(QStringLiteral("hourly_max_hours")) : QJsonValue()},
    };
}

// The halls come in already filtered by offered(), and nothing is checked again here. The zone in
// the answer is the resolved one, the same that calendar() uses to cut the month into days.
QJsonObject PublicBookingRules::venueAnswer(const QJsonObject &venue, const QList<QJsonObject> &halls,
                                            const DemoRequest &scoped)
{
    QJsonArray answered;
    for (const QJsonObject &hall : halls)
        answered.append(hallAnswer(hall, scoped));
    return QJsonObject{
        {bookId, venue.value(bookId)},
        {QStringLiteral("name"), venue.value(QStringLiteral("name"))},
        {QStringLiteral("timezone"), zoneNameOf(venue, scoped)},
        {QStringLiteral("city"), venue.value(QStringLiteral("city"))},
        {QStringLiteral("address"), venue.value(QStringLiteral("address"))},
        {QStringLiteral("phone"), venue.value(QStringLiteral("phone"))},
        {QStringLiteral("images"), venues::imagesOf(m_backend.store(), venue.value(QStringLiteral("media_ids")).toArray(), scoped)},
        {QStringLiteral("halls"), answered},
    };
}

// This uses opened() and not openOnly(), because a link that is off, used or expired still gets a
// normal answer carrying its status. Its venues list is then empty and its currency null, and the
// other endpoints under the code refuse it.
DemoReply PublicBookingRules::link(const DemoRequest &request)
{
    static const char16_t *const kindEnglish[] = {u"General", u"Personal"};
    static const char16_t *const kindArabic[] = {u"عام", u"شخصي"};
    // The link's status indexes these lists directly, without the clamp used for the kind, so
    // their order must follow the values of BookingLinkRules::Status.
    static const char16_t *const statusEnglish[] = {u"Active", u"Off", u"Used", u"Expired"};
    static const char16_t *const statusArabic[] = {u"فعّال", u"متوقف", u"مستخدم", u"منتهي"};

    std::variant<Opened, DemoReply> found = opened(request);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const Opened &opened = std::get<Opened>(found);
    const QJsonObject &stored = opened.link;
    const int kind = std::clamp(stored.value(QStringLiteral("kind")).toInt(), 0, 1);
    const bool open = opened.status == BookingLinkRules::active;
    const QJsonObject organization = organizationOf(opened.scoped);

    QJsonValue contact;
    // The contact is sent as a whole or as null, and a stored phone decides which: names without a
    // phone are not shown.
    if (stored.value(QStringLiteral("contact_phone")).isString())
        contact = QJsonObject{{QStringLiteral("first_name"), stored.value(QStringLiteral("contact_first_name"))},
                              {QStringLiteral("last_name"), stored.value(QStringLiteral("contact_last_name"))},
                              {QStringLiteral("phone"), stored.value(QStringLiteral("contact_phone"))},
                              {QStringLiteral("email"), stored.value(QStringLiteral("contact_email"))}};
    QJsonValue requestToken;
    const QString requestId = stored.value(QStringLiteral("request_id")).toString();
    // send() writes request_id on a personal link. The token of that request is answered for an
    // open and a closed link alike, so a visitor who returns to a used link can be led on to the
    // request's status. If the request is no longer stored, the token stays null.
    if (!requestId.isEmpty()) {
        if (const std::optional<QJsonObject> sent =
                m_backend.store().records(collections::bookingRequests, opened.scoped.organizationId).find(requestId))
            requestToken = sent->value(QStringLiteral("status_token"));
    }
    QJsonArray venues;
    if (open) {
        for (const auto &[venue, halls] : offered(opened))
            venues.append(venueAnswer(venue, halls, opened.scoped));
    }
    const QJsonObject answer{
        {QStringLiteral("code"), stored.value(QStringLiteral("code"))},
        {QStringLiteral("kind"), bookLookup(kind, kindEnglish[kind], kindArabic[kind])},
        {QStringLiteral("status"),
         bookLookup(opened.status, statusEnglish[opened.status], statusArabic[opened.status])},
        {QStringLiteral("organization_name"), organization.value(QStringLiteral("name")).toString()},
        // A closed link shows only who it belongs to and why it is closed.
        {QStringLiteral("currency"), open ? currencyOf(opened.scoped) : QJsonValue()},
        {QStringLiteral("venue_id"), stored.value(QStringLiteral("venue_id"))},
        {QStringLiteral("hall_id"), stored.value(QStringLiteral("hall_id"))},
        {QStringLiteral("contact"), contact},
        {QStringLiteral("request_token"), requestToken},
        {QStringLiteral("minimum_notice_hours"), organization.value(QStringLiteral("minimum_notice_hours"))},
        {QStringLiteral("booking_horizon_months"), organization.value(QStringLiteral("booking_horizon_months"))},
        {QStringLiteral("venues"), venues},
    };
    QJsonObject shown = request.localized(answer);
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().isUndefined())
            it.value() = QJsonValue();
    }
    return DemoReply::ok(QJsonObject{{QStringLiteral("booking_link"), shown}});
}

// Prices shown are those of the chosen hall, taken from the price row that itemsOf pairs with each
// item; the item record supplies the rest.
DemoReply PublicBookingRules::items(const DemoRequest &request)
{
    std::variant<Opened, DemoReply> found = openOnly(request);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const Opened &opened = std::get<Opened>(found);
    const std::optional<std::pair<QJsonObject, QJsonObject>> hall =
        offeredHall(opened, request.param(QStringLiteral("hall")));
    if (!hall)
        return bookHallNotOffered(request);
    QJsonArray answer;
    for (const auto &[item, price] : itemsOf(opened, hall->second)) {
        const int kind = item.value(QStringLiteral("kind")).toInt();
        QJsonArray extras;
        for (const QJsonValue &entry : item.value(QStringLiteral("extras")).toArray()) {
            const QJsonObject extra = entry.toObject();
            QJsonValue extraPrice = extra.value(QStringLiteral("price"));
            // A hall may have its own price for an extra. The item's price is the starting value
            // and a row of the same name in the hall's price replaces it: with 50 on the item and
            // 40 for the hall, 40 is shown. Without such a row the 50 stays.
            for (const QJsonValue &own : price.value(QStringLiteral("extras")).toArray()) {
                if (own.toObject().value(QStringLiteral("name")) == extra.value(QStringLiteral("name")))
                    extraPrice = own.toObject().value(QStringLiteral("price"));
            }
            extras.append(QJsonObject{{QStringLiteral("name"), extra.value(QStringLiteral("name"))},
                                      {QStringLiteral("price"), extraPrice},
                                      {QStringLiteral("price_unit"), bookUnitLookup(extra.value(QStringLiteral("price_unit")).toInt())}});
        }
        // Guest limits are answered for food (0) and packages (3) only. For the other kinds they
        // are null even if the record holds some.
        const bool guestRange = kind == 0 || kind == 3;
        answer.append(request.localized(QJsonObject{
            {bookId, item.value(bookId)},
            {QStringLiteral("kind"), bookKindLookup(kind)},
            {QStringLiteral("name"), item.value(QStringLiteral("name"))},
            {QStringLiteral("description"), item.value(QStringLiteral("description"))},
            {QStringLiteral("price"), price.value(QStringLiteral("price"))},
            {QStringLiteral("price_unit"), bookUnitLookup(item.value(QStringLiteral("price_unit")).toInt())},
            {QStringLiteral("images"), venues::imagesOf(m_backend.store(), item.value(QStringLiteral("media_ids")).toArray(), opened.scoped)},
            {QStringLiteral("included_items"), item.value(QStringLiteral("included_items")).toArray()},
            {QStringLiteral("extras"), extras},
            {QStringLiteral("min_guests"), guestRange ? item.value(QStringLiteral("min_guests")) : QJsonValue()},
            {QStringLiteral("max_guests"), guestRange ? item.value(QStringLiteral("max_guests")) : QJsonValue()},
        }));
    }
    return DemoReply::ok(QJsonObject{{QStringLiteral("catalog_items"), answer}});
}

// Each day of the month gets a state of its own, one per session, and its busy spans. The limits
// are worked out once before the loop: the earliest bookable moment, the last bookable day, the
// turnover buffer and the busy spans of the whole month.
DemoReply PublicBookingRules::calendar(const DemoRequest &request)
{
    std::variant<Opened, DemoReply> found = openOnly(request);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const Opened &opened = std::get<Opened>(found);
    const std::optional<std::pair<QJsonObject, QJsonObject>> place =
        offeredHall(opened, request.param(QStringLiteral("hall")));
    if (!place)
        return bookHallNotOffered(request);
    const QString monthText = request.queryValue(QStringLiteral("month")).value_or(QString());
    static const QRegularExpression monthPattern(QStringLiteral("^[0-9]{4}-[0-9]{2}$"));
    // Two checks are needed. The pattern turns away a missing month and forms such as "2030-1",
    // while "2030-13" fits the pattern and fails only when it is read as a date. Both end as an
    // invalid date and one refusal.
    const QDate first = monthPattern.match(monthText).hasMatch()
                            ? QDate::fromString(monthText + QStringLiteral("-01"), Qt::ISODate)
                            : QDate();
    if (!first.isValid())
        return invalid(request, QStringLiteral("month"), u"Give the month as YYYY-MM.", u"اكتب الشهر بالصيغة YYYY-MM.");
    // One month on and one day back gives the last day whatever the month's length: for 2028-02
    // that is 1 March less a day, 29 February.
    const QDate last = first.addMonths(1).addDays(-1);

    BookingRules &rules = *m_backend.bookingRules();
    const BookingRules::Policy policy = rules.policyOf(opened.scoped);
    const auto &[venue, hall] = *place;
    // Days and session times are the venue's local ones. Taking them in another zone would shift
    // midnight, and with it the day a booking falls on.
    const QTimeZone zone(zoneNameOf(venue, opened.scoped).toUtf8());
    const QDateTime now = m_backend.now();
    // The first moment that may still be booked, and the last day.
    const QDateTime earliest = now.addSecs(qint64(policy.noticeHours) * 3600);
    // Counted from today in the venue's zone, where the date can already differ from the server's.
    // The horizon day itself can still be booked, since only later days are closed.
    const QDate horizon = now.toTimeZone(zone).date().addMonths(policy.horizonMonths);
    const qint64 buffer = qint64(hall.value(QStringLiteral("turnover_buffer_minutes")).toInt()) * 60;
    const QList<CalendarRules::Busy> busy = m_calendar.hallBusy(opened.scoped, venue, hall.value(bookId).toString(), first, last);
    const bool hourly = hall.value(QStringLiteral("hourly_enabled")).toBool();
    // A missing or zero minimum counts as one hour; otherwise a day with no free hour at all would
    // satisfy the hourly test below.
    const qint64 leastHours = std::max(1, hall.value(QStringLiteral("hourly_min_hours")).toInt());
    const QJsonArray sessions = hall.value(QStringLiteral("sessions")).toArray();
    // Two spans clash when each starts before the other ends, with the buffer added on both sides
    // of the busy one. For a booking from 12:00 to 16:00 and a buffer of 60 minutes, a session
    // ending at 11:00 or starting at 17:00 is free, and one ending at 11:30 is taken. Touching
    // ends don't clash.
    const auto taken = [&](const QDateTime &start, const QDateTime &end) {
        return std::any_of(busy.cbegin(), busy.cend(), [&](const CalendarRules::Busy &span) {
            return start < span.end.addSecs(buffer) && span.start.addSecs(-buffer) < end;
        });
    };

    static const char16_t *const stateEnglish[] = {u"Free", u"Partly booked", u"Booked", u"Not available"};
    static const char16_t *const stateArabic[] = {u"متاح", u"محجوز جزئيًا", u"محجوز", u"غير متاح"};
    // The name is picked in the visitor's language right here, because this answer isn't passed
    // through localized() at the end as those of link() and items() are.
    const auto stateOf = [&request](int state) {
        return QJsonObject{{bookId, state}, {QStringLiteral("name"), say(request, stateEnglish[state], stateArabic[state])}};
    };
    QJsonArray days;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QDateTime dayStart(day, QTime(0, 0), zone);
        // The end of a day is the next local midnight and not the start plus 24 hours, so a day on
        // which the clocks change keeps its real length.
        const QDateTime dayEnd(day.addDays(1), QTime(0, 0), zone);
        // A day is closed when it lies past the horizon or is over before the earliest moment.
        // With 48 hours' notice asked for on Monday at 10:00, the earliest is Wednesday at 10:00:
        // Monday and Tuesday are closed, while Wednesday stays open and its sessions are judged
        // one by one.
        const bool closed = day > horizon || dayEnd <= earliest;
        QJsonArray busyOfDay;
        // The spans are listed with their own times, without the buffer and without cutting them
        // at midnight. One that runs past midnight therefore appears on both days, and one ending
        // exactly at midnight only on the first.
        for (const CalendarRules::Busy &span : busy) {
            if (span.start < dayEnd && dayStart < span.end)
                busyOfDay.append(QJsonObject{{QStringLiteral("starts_at"), wireInstant(span.start)},
                                             {QStringLiteral("ends_at"), wireInstant(span.end)}});
        }
        QJsonArray sessionStates;
        // These two decide the day's state after the loop. `open` counts every session that isn't
        // out of reach, the booked ones included, so `booked` equal to `open` means that nothing
        // bookable is left.
        int open = 0;
        int booked = 0;
        for (const QJsonValue &entry : sessions) {
            const QJsonObject session = entry.toObject();
            const QTime from = QTime::fromString(session.value(QStringLiteral("start_time")).toString(), u"HH:mm");
            const QTime to = QTime::fromString(session.value(QStringLiteral("end_time")).toString(), u"HH:mm");
            const QDateTime start(day, from, zone);
            // A session whose end isn't later than its start runs into the next day: 20:00 to
            // 02:00 ends on the following date. Without this its end would come before its start
            // and the overlap test would give wrong results.
            const QDateTime end(to <= from ? day.addDays(1) : day, to, zone);
            int state = 0;
            // Out of reach is tested before booked, so a session that is too soon shows as not
            // available even when it is also taken, and it counts in neither total.
            if (closed || start < earliest)
                state = 3;
            else if (taken(start, end))
                state = 2;
            if (state != 3)
                ++open;
            if (state == 2)
                ++booked;
            sessionStates.append(QJsonObject{{QStringLiteral("session_id"), session.value(bookId)},
                                             {QStringLiteral("state"), stateOf(state)}});
        }
        // Whole hours still free from the first bookable moment of the day to its end.
        qint64 longestFree = 0;
        // `from` marks where the free time begins, and each busy span, widened by the buffer,
        // closes one gap and moves it on. With a booking from 10:00 to 14:00 and a 60-minute
        // buffer, the gaps are 00:00 to 09:00 and 15:00 to 24:00, 9 hours each. The walk relies on
        // spans ordered by start, or a gap could include hours that an earlier booking takes.
        if (hourly && !closed) {
            QDateTime from = std::max(dayStart, earliest);
            for (const CalendarRules::Busy &span : busy) {
                const QDateTime spanStart = span.start.addSecs(-buffer);
                const QDateTime spanEnd = span.end.addSecs(buffer);
                if (spanEnd <= from || spanStart >= dayEnd)
                    continue;
                // The division drops part hours, so a gap of 2 hours 50 minutes counts as 2. When
                // spans overlap the distance is negative and the maximum ignores it.
                longestFree = std::max(longestFree, from.secsTo(spanStart) / 3600);
                // The maximum keeps the mark from moving back when a span lies inside the one
                // before it.
                from = std::max(from, spanEnd);
            }
            longestFree = std::max(longestFree, from.secsTo(dayEnd) / 3600);
        }
        // Enough free hours in an hourly hall keep a day from being booked out. With two sessions,
        // one booked gives 1, both booked gives 2, and both booked with a long enough hourly gap
        // gives 1 again. A day whose sessions are all too soon, with no such gap, is 3. A booking
        // outside every session still makes the day partly booked.
        int state = 0;
        if (closed || (open == 0 && !(hourly && longestFree >= leastHours)))
            state = 3;
        else if ((sessions.isEmpty() || booked == open) && !(hourly && longestFree >= leastHours))
            state = 2;
        else if (booked > 0 || !busyOfDay.isEmpty())
            state = 1;
        days.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                {QStringLiteral("state"), stateOf(state)},
                                {QStringLiteral("sessions"), sessionStates},
                                {QStringLiteral("busy"), busyOfDay}});
    }
    return DemoReply::ok(QJsonObject{{QStringLiteral("calendar"), QJsonObject{{QStringLiteral("days"), days}}}});
}

// The hall in the link's scope, the day, the items the link offers in that hall (each once per
// selection, a quantity from 1 to the hall's most guests, extras the item has) written as the
// bookings' draft; the session, hours and guests are then the bookings' rules' to check.
std::variant<QJsonObject, DemoReply> PublicBookingRules::draftOf(const Opened &opened, const QJsonObject &body)
{
    // The scoped request serves for the refusals too, as it is a copy of the visitor's own with
    // the organization added.
    const DemoRequest &request = opened.scoped;
    const std::optional<std::pair<QJsonObject, QJsonObject>> place = offeredHall(opened, body.value(QStringLiteral("hall_id")));
    if (!place)
        return invalid(request, QStringLiteral("hall_id"), u"Choose one of the halls on this link.",
                       u"اختر إحدى القاعات المتاحة عبر هذا الرابط.");
    const auto &[venue, hall] = *place;
    const QJsonValue day = body.value(QStringLiteral("event_date"));
    // The day must be a real date in exactly this form, and 2030-02-30 is refused. The text is
    // kept as sent in the draft, since it is already in the stored form.
    if (!day.isString() || !QDate::fromString(day.toString(), QStringLiteral("yyyy-MM-dd")).isValid())
        return invalid(request, QStringLiteral("event_date"), u"Choose the day of the event.", u"اختر يوم المناسبة.");
    const QJsonValue guests = body.value(QStringLiteral("guests"));
    if (!isBookWhole(guests))
        return invalid(request, QStringLiteral("guests"), u"Give the number of guests.", u"أدخل عدد الضيوف.");

    // The offered items are indexed by id once, so each selection needs a single lookup, and the
    // same map later supplies the extras an item has.
    QHash<QString, QJsonObject> offeredItems;
    for (const auto &[item, price] : itemsOf(opened, hall))
        offeredItems.insert(item.value(bookId).toString(), item);
    const QJsonValue itemsValue = body.value(QStringLiteral("items"));
    // A missing or null list means no items and passes as an empty one. Any other type has to be
    // refused here, because toArray() would quietly read it as empty and the visitor's choice
    // would be lost.
    if (!itemsValue.isUndefined() && !itemsValue.isNull() && !itemsValue.isArray())
        return invalid(request, QStringLiteral("items"), u"Send the items as a list.", u"أرسل البنود كقائمة.");
    const QJsonArray items = itemsValue.toArray();
    if (items.size() > bookMaxItems)
        return invalid(request, QStringLiteral("items"), u"Choose at most 50 items.", u"اختر ٥٠ بندًا على الأكثر.");
    // The hall's guest limit also caps each quantity. The floor of 1 matters for a hall with no
    // limit stored: a cap of 0 would refuse every quantity.
    const int most = std::max(1, hall.value(QStringLiteral("max_guests")).toInt());
    QJsonArray chosen;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Refusals name the exact field by its place in the list, counted from zero: a bad
        // quantity in the third selection is reported as "items.2.quantity".
        const QString prefix = QStringLiteral("items.%1.").arg(i);
        const QJsonObject selection = items.at(i).toObject();
        const QJsonValue itemId = selection.value(QStringLiteral("item_id"));
        if (!items.at(i).isObject() || !itemId.isString() || !offeredItems.contains(itemId.toString()))
            return invalid(request, prefix + QStringLiteral("item_id"), u"This item isn’t offered in this hall.",
                           u"هذا البند غير متاح في هذه القاعة.");
        const QJsonValue quantity = selection.value(QStringLiteral("quantity"));
        if (!isBookWhole(quantity) || quantity.toInt() < 1 || quantity.toInt() > most)
            return DemoReply::invalid(prefix + QStringLiteral("quantity"),
                                      request.language() == QStringLiteral("ar")
                                          ? QStringLiteral("أدخل كمية من ١ إلى %1.").arg(arabicCount(most))
                                          : QStringLiteral("Give a quantity from 1 to %1.").arg(most));
        // A new object is built from checked values only, so whatever else the visitor put in the
        // selection, a price for instance, goes no further.
        QJsonObject item{{QStringLiteral("item_id"), itemId}, {QStringLiteral("quantity"), quantity.toInt()}};
        const QJsonValue hours = selection.value(QStringLiteral("hours"));
        // Hours may be missing or null and are then left out of the draft instead of being written
        // as a default.
        if (!hours.isUndefined() && !hours.isNull()) {
            if (!isBookWhole(hours) || hours.toInt() < 1 || hours.toInt() > 24)
                return invalid(request, prefix + QStringLiteral("hours"), u"Give 1 to 24 hours.", u"أدخل من ١ إلى ٢٤ ساعة.");
            item.insert(QStringLiteral("hours"), hours.toInt());
        }
        const QJsonValue extras = selection.value(QStringLiteral("extras"));
        if (!extras.isUndefined() && !extras.isNull()) {
            const QJsonArray names = extras.toArray();
            const QJsonArray known = offeredItems.value(itemId.toString()).value(QStringLiteral("extras")).toArray();
            // The test that extras is an array comes first because toArray() turns any other type
            // into an empty list, which would pass. Then there may be no more names than the item
            // has extras, and each must be a text that matches one of them. An empty list is
            // accepted and leaves the key out.
            const bool allKnown = extras.isArray() && names.size() <= known.size()
                                  && std::all_of(names.cbegin(), names.cend(), [&known](const QJsonValue &name) {
                                         return name.isString()
                                                && std::any_of(known.cbegin(), known.cend(), [&name](const QJsonValue &extra) {
                                                       return venues::sameName(extra.toObject().value(QStringLiteral("name")),
                                                                               name.toString());
                                                   });
                                     });
            if (!allKnown)
                return invalid(request, prefix + QStringLiteral("extras"), u"This item has no such extra.",
                               u"لا توجد هذه الإضافة لهذا البند.");
            if (!names.isEmpty())
                item.insert(QStringLiteral("extras"), names);
        }
        chosen.append(item);
    }

    // The visitor chooses the hall, the day, the guests and the items, while outside vendors,
    // additions and the discount are fixed here. A discount_pct in the body is never read, so it
    // can't lower the price.
    QJsonObject draft{{QStringLiteral("venue_id"), venue.value(bookId)},
                      {QStringLiteral("space_type"), 0},
                      {QStringLiteral("space_id"), hall.value(bookId)},
                      {QStringLiteral("event_date"), day},
                      {QStringLiteral("guests"), guests.toInt()},
                      {QStringLiteral("items"), chosen},
                      {QStringLiteral("outside_vendors"), 0},
                      {QStringLiteral("custom_additions"), QJsonArray()},
                      {QStringLiteral("discount_pct"), 0}};
    // A filled-in session wins and the times in the body are then ignored. Only a blank session_id
    // makes this a booking by the hour.
    const QJsonValue sessionId = body.value(QStringLiteral("session_id"));
    if (!isBookBlank(sessionId)) {
        if (!sessionId.isString())
            return invalid(request, QStringLiteral("session_id"), u"This hall has no such session.",
                           u"لا توجد هذه الفترة في هذه القاعة.");
        draft.insert(QStringLiteral("session_id"), sessionId);
    } else {
        // The times go in unchecked. A missing one leaves no key behind, since QJsonObject drops a
        // key given an undefined value, and send() relies on contains() to see whether there are
        // times.
        draft.insert(QStringLiteral("starts_at"), body.value(QStringLiteral("starts_at")));
        draft.insert(QStringLiteral("ends_at"), body.value(QStringLiteral("ends_at")));
    }
    return draft;
}

// The visitor's body is checked by draftOf and then replaced by the draft in a copy of the scoped
// request, so the booking rules price the draft and never see what was sent. This method itself
// stores nothing.
DemoReply PublicBookingRules::quote(const DemoRequest &request)
{
    std::variant<Opened, DemoReply> found = openOnly(request);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const Opened &opened = std::get<Opened>(found);
    std::variant<QJsonObject, DemoReply> draft = draftOf(opened, request.body());
    if (auto *refused = std::get_if<DemoReply>(&draft))
        return *refused;
    DemoRequest priced = opened.scoped;
    priced.json = std::get<QJsonObject>(draft);
    return m_backend.bookingRules()->quote(priced);
}

std::optional<DemoReply> PublicBookingRules::detailsRefusal(const QJsonObject &body, const DemoRequest &request) const
{
    const QJsonValue eventType = body.value(QStringLiteral("event_type"));
    bool knownType = false;
    for (const QJsonValue &entry :
         readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("event_types")).toArray()) {
        // The event type may come as a number or as its text, so 3, "3" and " 3 " all match id 3,
        // while "03" doesn't because the text is compared with the id as written. send() reads the
        // same two forms, so a new form must be added in both places.
        const int id = entry.toObject().value(bookId).toInt();
        if ((isBookWhole(eventType) && eventType.toInt() == id)
            || (eventType.isString() && eventType.toString().trimmed() == QString::number(id)))
            knownType = true;
    }
    if (!knownType)
        return invalid(request, QStringLiteral("event_type"), u"Choose the kind of event.", u"اختر نوع المناسبة.");
    if (auto refused = bookTextRefusal(body, QStringLiteral("title"), bookTitleLimit, false, request))
        return refused;
    if (auto refused = bookTextRefusal(body, QStringLiteral("message"), bookMessageLimit, false, request))
        return refused;
    // Both contact names are required, unlike the title, the message and the couple's names, so
    // the business knows whom to answer.
    for (const char *key : {"contact_first_name", "contact_last_name"}) {
        if (auto refused = bookTextRefusal(body, QLatin1String(key), bookNameLimit, true, request))
            return refused;
    }
    // The phone is required and must be a text. A JSON number is refused even with enough digits,
    // as it would have lost a plus or leading zeros.
    const QJsonValue phone = body.value(QStringLiteral("contact_phone"));
    if (!phone.isString() || !isBookPhone(phone.toString()))
        return invalid(request, QStringLiteral("contact_phone"), u"Enter a phone number.", u"أدخل رقم هاتف.");
    const QJsonValue email = body.value(QStringLiteral("contact_email"));
    // The email may be left out. Only a value that isn't blank has to be a text of the right
    // shape, so an empty form field doesn't block the request.
    if (!isBookBlank(email) && (!email.isString() || !isBookEmail(email.toString())))
        return invalid(request, QStringLiteral("contact_email"), u"Enter a valid email address.",
                       u"أدخل بريدًا إلكترونيًا صحيحًا.");
    for (const char *key : {"groom_name", "bride_name"}) {
        if (auto refused = bookTextRefusal(body, QLatin1String(key), bookNameLimit, false, request))
            return refused;
    }
    // These two phones are optional but follow the same pattern as the contact's once something is
    // written.
    for (const char *key : {"groom_phone", "bride_phone"}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (!isBookBlank(value) && (!value.isString() || !isBookPhone(value.toString())))
            return invalid(request, QLatin1String(key), u"Enter a phone number.", u"أدخل رقم هاتف.");
    }
    return std::nullopt;
}

// The token is "st-" and 18 characters picked by the first bytes of a SHA-256 digest over the
// organization, the seed and the current time. The alphabet has 31 characters and leaves out i, l,
// o, 0 and 1, which are easily confused when read or typed.
QString PublicBookingRules::newToken(const DemoRequest &scoped, const QString &seed) const
{
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    const QByteArray digest = QCryptographicHash::hash(
        (scoped.organizationId + QLatin1Char('|') + seed + QLatin1Char('|') + wireInstant(m_backend.now())).toUtf8(),
        QCryptographicHash::Sha256);
    QString token = QStringLiteral("st-");
    for (int i = 0; i < 18; ++i)
        token.append(alphabet.at(quint8(digest.at(i)) % alphabet.size()));
    return token;
}

// Numbers run per organization, one above the highest in use: RQ-3001 and RQ-3007 are followed by
// RQ-3008, so gaps aren't filled. The first request gets RQ-3001. A number that doesn't start with
// RQ- is passed over, and one with no readable digits after it counts as 0.
QString PublicBookingRules::newNumber(const DemoRequest &scoped)
{
    int highest = 3000;
    for (const QJsonObject &stored : m_backend.store().records(collections::bookingRequests, scoped.organizationId).all()) {
        const QString number = stored.value(QStringLiteral("number")).toString();
        if (number.startsWith(QStringLiteral("RQ-")))
            highest = std::max(highest, number.mid(3).toInt());
    }
    return QStringLiteral("RQ-%1").arg(highest + 1);
}

// All checks come before the first write: the link, the draft, the contact details, the price and
// the conflicts. A refusal therefore leaves nothing behind. Only then is the request stored, given
// its token and, for a personal link, noted on the link.
DemoReply PublicBookingRules::send(const DemoRequest &request)
{
    std::variant<Opened, DemoReply> found = openOnly(request);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    // Taken as a copy that can be changed, unlike in the other methods, because a personal link is
    // altered near the end.
    Opened opened = std::get<Opened>(found);
    const QJsonObject body = request.body();
    std::variant<QJsonObject, DemoReply> made = draftOf(opened, body);
    if (auto *refused = std::get_if<DemoReply>(&made))
        return *refused;
    const QJsonObject draft = std::get<QJsonObject>(made);
    if (std::optional<DemoReply> refused = detailsRefusal(body, request))
        return *refused;
    BookingRules &rules = *m_backend.bookingRules();
    std::variant<BookingRules::Priced, DemoReply> priced = rules.priceDraft(draft, opened.scoped);
    if (auto *refused = std::get_if<DemoReply>(&priced))
        return *refused;
    const BookingRules::Priced &checked = std::get<BookingRules::Priced>(priced);
    // A slot can be taken between the visitor's look at the calendar and the sending, so the
    // conflicts are tested again here. They go back with the 409.
    if (!checked.conflicts.isEmpty())
        return DemoReply::error(409, QStringLiteral("SLOT_CONFLICT"),
                                say(request, u"The slot isn’t available.", u"هذا الموعد غير متاح."), std::nullopt,
                                QJsonObject{{QStringLiteral("conflicts"), checked.conflicts}});

    const QDateTime now = m_backend.now();
    const QJsonValue eventType = body.value(QStringLiteral("event_type"));
    // Blank texts are stored as null and the others trimmed, so a message of spaces doesn't look
    // like a message. It relies on detailsRefusal having run: a value of another type would read
    // as an empty text here.
    const auto trimmedOrNull = [&body](const char *key) {
        const QJsonValue value = body.value(QLatin1String(key));
        return isBookBlank(value) ? QJsonValue() : QJsonValue(value.toString().trimmed());
    };
    // The venue, hall, day, guests and items come from the checked draft, and the body supplies
    // only what detailsRefusal has looked at. The total is held in the currency's smallest unit
    // and divided by ten to the number of decimals: 12550 with 2 decimals is stored as 125.5.
    QJsonObject stored{
        {QStringLiteral("number"), newNumber(opened.scoped)},
        {QStringLiteral("status"), int(BookingRequestRules::pending)},
        {QStringLiteral("channel"), int(BookingRequestRules::bookingLink)},
        {QStringLiteral("booking_link_id"), opened.link.value(bookId)},
        {QStringLiteral("venue_id"), draft.value(QStringLiteral("venue_id"))},
        {QStringLiteral("hall_id"), draft.value(QStringLiteral("space_id"))},
        {QStringLiteral("event_date"), draft.value(QStringLiteral("event_date"))},
        {QStringLiteral("session_id"), draft.value(QStringLiteral("session_id"))},
        {QStringLiteral("event_type"), eventType.isString() ? eventType.toString().trimmed().toInt() : eventType.toInt()},
        {QStringLiteral("guests"), draft.value(QStringLiteral("guests"))},
        {QStringLiteral("message"), trimmedOrNull("message")},
        {QStringLiteral("contact_first_name"), trimmedOrNull("contact_first_name")},
        {QStringLiteral("contact_last_name"), trimmedOrNull("contact_last_name")},
        {QStringLiteral("contact_phone"), trimmedOrNull("contact_phone")},
        {QStringLiteral("contact_email"), trimmedOrNull("contact_email")},
        {QStringLiteral("groom_name"), trimmedOrNull("groom_name")},
        {QStringLiteral("groom_phone"), trimmedOrNull("groom_phone")},
        {QStringLiteral("bride_name"), trimmedOrNull("bride_name")},
        {QStringLiteral("bride_phone"), trimmedOrNull("bride_phone")},
        {QStringLiteral("decided_at"), QJsonValue()},
        {QStringLiteral("decided_by_name"), QJsonValue()},
        {QStringLiteral("decline_reason"), QJsonValue()},
        {QStringLiteral("cancel_reason"), QJsonValue()},
        {QStringLiteral("booking_id"), QJsonValue()},
        {QStringLiteral("booking_reference"), QJsonValue()},
        {QStringLiteral("customer_id"), opened.link.value(QStringLiteral("customer_id"))},
        {QStringLiteral("created_at"), wireInstant(now)},
        {QStringLiteral("title"), trimmedOrNull("title")},
        {QStringLiteral("items"), draft.value(QStringLiteral("items"))},
        // The server's own price of the choice; whatever total the client may send is not read.
        {QStringLiteral("estimated_total"), double(checked.total) / std::pow(10.0, rules.policyOf(opened.scoped).decimals)},
        {QStringLiteral("language"), request.language()},
    };
    // True only for a booking by the hour. A request for a session stores no times of its own, and
    // they are worked out from the hall's session and the event date when needed.
    if (draft.contains(QStringLiteral("starts_at"))) {
        stored.insert(QStringLiteral("starts_at"), draft.value(QStringLiteral("starts_at")));
        stored.insert(QStringLiteral("ends_at"), draft.value(QStringLiteral("ends_at")));
    }
    // The business answers within three days, and always before the event starts.
    const std::optional<std::pair<QJsonObject, QJsonObject>> place = offeredHall(opened, draft.value(QStringLiteral("space_id")));
    const QTimeZone zone(zoneNameOf(place ? place->first : QJsonObject(), opened.scoped).toUtf8());
    // timesOf gives the start for both kinds of request, from the session or from the stored
    // times, so the record has to be complete up to here before it is called.
    const QDateTime start = bookInstant(
        BookingRequestRules::timesOf(stored, place ? std::optional(place->second) : std::nullopt, zone).startsAt);
    QDateTime expiry = now.addSecs(qint64(bookRequestHours) * 3600);
    // A request sent on Monday at 10:00 expires on Thursday at 10:00, but for an event on
    // Wednesday at 18:00 it expires at that moment. Without a readable start only the 72 hours
    // count.
    if (start.isValid())
        expiry = std::min(expiry, start);
    stored.insert(QStringLiteral("expires_at"), wireInstant(expiry));
    DemoRecords requests = m_backend.store().records(collections::bookingRequests, opened.scoped.organizationId);
    // The record is written twice because the token is made from its id, which is read from what
    // insert() returns. The replace() that follows must not be dropped: without it the visitor
    // would receive a token that status() can't find.
    stored = requests.insert(stored);
    stored.insert(QStringLiteral("status_token"), newToken(opened.scoped, stored.value(bookId).toString()));
    requests.replace(stored);
    // A personal link takes one request: it is used from now on.
    if (opened.link.value(QStringLiteral("kind")).toInt() == BookingLinkRules::personal) {
        opened.link.insert(QStringLiteral("request_id"), stored.value(bookId));
        m_backend.store().records(collections::bookingLinks, opened.scoped.organizationId).replace(opened.link);
    }
    DemoRequest answering = opened.scoped;
    answering.headers = request.headers;
    return DemoReply::created(QJsonObject{{QStringLiteral("booking_request"), sentAnswer(stored, answering)}});
}

// Both send() and status() answer with this, so the visitor sees the same form right after sending
// and later on. The venue and hall are looked up by the stored ids and not through the link's
// offer, so a request keeps its details when the link or the hall is turned off.
QJsonObject PublicBookingRules::sentAnswer(const QJsonObject &stored, const DemoRequest &scoped)
{
    static const char16_t *const statusEnglish[] = {u"Pending", u"Accepted", u"Declined", u"Cancelled", u"Expired"};
    static const char16_t *const statusArabic[] = {u"بانتظار الرد", u"مقبول", u"مرفوض", u"ملغى", u"منتهي"};
    // The status is worked out for the present moment instead of being read from the record as it
    // stands. The value indexes the two lists above directly, so their order must follow
    // BookingRequestRules::Status.
    const BookingRequestRules::Status status = BookingRequestRules::statusOf(stored, m_backend.now());
    const std::optional<QJsonObject> venue =
        m_backend.store().records(collections::venues, scoped.organizationId).find(stored.value(QStringLiteral("venue_id")).toString());
    const std::optional<QJsonObject> hall =
        m_backend.store().records(collections::halls, scoped.organizationId).find(stored.value(QStringLiteral("hall_id")).toString());
    const QString zoneName = zoneNameOf(venue.value_or(QJsonObject()), scoped);

    // The hall is passed as it was found, possibly as nothing, and the times are given in the same
    // zone that the answer names.
    const BookingRequestRules::EventTimes times = BookingRequestRules::timesOf(stored, hall, QTimeZone(zoneName.toUtf8()));
    // The total and the currency go together: if the stored total isn't a number, both are null,
    // so a client never gets a currency without an amount.
    const QJsonValue total = stored.value(QStringLiteral("estimated_total"));
    QJsonObject answer{
        {QStringLiteral("number"), stored.value(QStringLiteral("number"))},
        {QStringLiteral("status"), bookLookup(status, statusEnglish[status], statusArabic[status])},
        {QStringLiteral("status_token"), stored.value(QStringLiteral("status_token"))},
        {QStringLiteral("organization_name"), organizationOf(scoped).value(QStringLiteral("name")).toString()},
        {QStringLiteral("venue_name"), venue ? venue->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("venue_phone"), venue ? venue->value(QStringLiteral("phone")) : QJsonValue()},
        {QStringLiteral("hall_name"), hall ? hall->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("event_date"), stored.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), times.startsAt},
        {QStringLiteral("ends_at"), times.endsAt},
        {QStringLiteral("timezone"), zoneName},
        {QStringLiteral("session_name"), times.sessionName},
        {QStringLiteral("event_type"), BookingRequestRules::eventTypeOf(stored)},
        {QStringLiteral("guests"), stored.value(QStringLiteral("guests"))},
        {QStringLiteral("title"), stored.value(QStringLiteral("title"))},
        {QStringLiteral("items"),
         BookingRequestRules::itemsOf(stored, m_backend.store().records(collections::catalogItems, scoped.organizationId))},
        {QStringLiteral("estimated_total"), total.isDouble() ? total : QJsonValue()},
        {QStringLiteral("currency"), total.isDouble() ? currencyOf(scoped) : QJsonValue()},
        {QStringLiteral("contact_first_name"), stored.value(QStringLiteral("contact_first_name"))},
        {QStringLiteral("contact_last_name"), stored.value(QStringLiteral("contact_last_name"))},
        {QStringLiteral("decline_reason"), stored.value(QStringLiteral("decline_reason"))},
        {QStringLiteral("booking_reference"), stored.value(QStringLiteral("booking_reference"))},
        {QStringLiteral("expires_at"), stored.value(QStringLiteral("expires_at"))},
        {QStringLiteral("created_at"), stored.value(QStringLiteral("created_at"))},
    };
    QJsonObject shown = scoped.localized(answer);
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().isUndefined())
            it.value() = QJsonValue();
    }
    return shown;
}

// The token alone leads to the request, with no link code needed, so the status can still be read
// once the link is off, used or expired. As in opened(), the search spans all organizations and
// the owner of the record found sets the scope for the rest.
DemoReply PublicBookingRules::status(const DemoRequest &request)
{
    const QString token = request.param(QStringLiteral("token"));
    const QList<QJsonObject> found =
        m_backend.store().everyOrganization(collections::bookingRequests).where(QStringLiteral("status_token"), token);
    // An empty token is refused by itself, so that a stored request without a token can't match
    // it.
    if (token.isEmpty() || found.isEmpty())
        return notFound(request, u"This booking request doesn’t exist.", u"طلب الحجز هذا غير موجود.");
    DemoRequest scoped = request;
    scoped.organizationId = m_backend.store().ownerOf(collections::bookingRequests, found.first());
    return DemoReply::ok(QJsonObject{{QStringLiteral("booking_request"), sentAnswer(found.first(), scoped)}});
}

void registerPublicBookingRoutes(DemoBackend &backend)
{
    // One object serves all six routes. The shared pointer is handed to each handler, so the
    // object doesn't depend on this function's local variable to stay alive.
    auto book = std::make_shared<PublicBookingRules>(backend);
    // This is the only GET pattern here with exactly three segments, so a status address doesn't
    // also fit one of the patterns that begin with a link code.
    backend.route("GET", QStringLiteral("/book/requests/{token}"), handledBy(book, &PublicBookingRules::status),
                  DemoAccess::anonymous);
    backend.route("GET", QStringLiteral("/book/{code}"), handledBy(book, &PublicBookingRules::link), DemoAccess::anonymous);
    backend.route("GET", QStringLiteral("/book/{code}/halls/{hall}/items"), handledBy(book, &PublicBookingRules::items),
                  DemoAccess::anonymous);
    backend.route("GET", QStringLiteral("/book/{code}/halls/{hall}/calendar"),
                  handledBy(book, &PublicBookingRules::calendar), DemoAccess::anonymous);
    backend.route("POST", QStringLiteral("/book/{code}/quote"), handledBy(book, &PublicBookingRules::quote),
                  DemoAccess::anonymous);
    backend.route("POST", QStringLiteral("/book/{code}/requests"), handledBy(book, &PublicBookingRules::send),
                  DemoAccess::anonymous);
}

} // namespace velmora::demo

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_http.h"

#include "core/access_keys.h"
#include "demo_backend/contract_rules.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/event_rules.h"
#include "demo_backend/invoice_rules.h"
#include "demo_backend/venue_records.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <set>

namespace velmora::demo {

namespace {

constexpr int hallKind = 0;
constexpr int combinedKind = 1;
constexpr int equipmentKind = 4;
constexpr int maxOutsideVendors = 20;
constexpr int maxAdditions = 20;
constexpr int reasonMaxLength = 500;
constexpr int depositDueDays = 7;

const QString idKey = QStringLiteral("id");

QDateTime instantAt(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QJsonObject both(const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

struct Named {
    const char16_t *english;
    const char16_t *arabic;
};

QJsonObject lookup(int position, const Named *names, int count)
{
    const Named &name = names[std::clamp(position, 0, count - 1)];
    return QJsonObject{{idKey, position}, {QStringLiteral("name"), both(name.english, name.arabic)}};
}

const Named statusNames[] = {{u"Hold", u"حجز مبدئي"},  {u"Pending deposit", u"بانتظار العربون"},
                             {u"Confirmed", u"مؤكد"},  {u"In progress", u"جارٍ الآن"},
                             {u"Completed", u"مكتمل"}, {u"Cancelled", u"ملغى"},
                             {u"Expired", u"منتهي"}};
const Named actionNames[] = {{u"Edit", u"تعديل"},
                             {u"Extend hold", u"تمديد الحجز المبدئي"},
                             {u"Commit", u"تثبيت الحجز"},
                             {u"Record deposit", u"تسجيل العربون"},
                             {u"Cancel", u"إلغاء"},
                             {u"Record payment", u"تسجيل دفعة"},
                             {u"Refund", u"استرداد"},
                             {u"Edit payment plan", u"تعديل خطة الدفع"},
                             {u"Issue invoice", u"إصدار فاتورة"},
                             {u"Create contract", u"إنشاء عقد"},
                             {u"View event", u"عرض المناسبة"}};
const Named catalogKindNames[] = {{u"Food", u"طعام"},
                                  {u"Drinks", u"مشروبات"},
                                  {u"Services", u"خدمات"},
                                  {u"Packages", u"باقات"},
                                  {u"Equipment", u"معدات"}};
const Named spaceTypeNames[] = {{u"Hall", u"قاعة"}, {u"Combined space", u"مساحة مدمجة"}};
const Named paymentStatusNames[] = {{u"Unpaid", u"غير مدفوع"},
                                    {u"Deposit paid", u"العربون مدفوع"},
                                    {u"Partially paid", u"مدفوع جزئيًا"},
                                    {u"Paid", u"مدفوع"},
                                    {u"Overdue", u"متأخر"},
                                    {u"Refunded", u"مسترد"},
                                    {u"Partially refunded", u"مسترد جزئيًا"}};
const Named paymentTypeNames[] = {
    {u"Deposit", u"عربون"}, {u"Installment", u"قسط"}, {u"Final payment", u"الدفعة الأخيرة"}, {u"Refund", u"استرداد"}};
const Named installmentStatusNames[] = {
    {u"Due", u"مستحق"}, {u"Partially paid", u"مدفوع جزئيًا"}, {u"Paid", u"مدفوع"}, {u"Overdue", u"متأخر"}};
const Named historyNames[] = {{u"Created", u"أُنشئ"},
                              {u"Updated", u"عُدّل"},
                              {u"Hold extended", u"مُدّد الحجز المبدئي"},
                              {u"Committed", u"ثُبّت"},
                              {u"Deposit recorded", u"سُجّل العربون"},
                              {u"Payment recorded", u"سُجّلت دفعة"},
                              {u"Refunded", u"استُرد مبلغ"},
                              {u"Payment plan changed", u"عُدّلت خطة الدفع"},
                              {u"Invoice issued", u"أُصدرت فاتورة"},
                              {u"Invoice voided", u"أُلغيت فاتورة"},
                              {u"Contract created", u"أُنشئ عقد"},
                              {u"Contract sent", u"أُرسل العقد"},
                              {u"Contract signed", u"وُقّع العقد"},
                              {u"Contract voided", u"أُلغي العقد"},
                              {u"Cancelled", u"أُلغي"},
                              {u"Expired", u"انتهت المهلة"},
                              {u"Started", u"بدأ"},
                              {u"Completed", u"اكتمل"}};
const Named lineTypeNames[] = {{u"Space", u"المساحة"},
                               {u"Food", u"طعام"},
                               {u"Drinks", u"مشروبات"},
                               {u"Service", u"خدمة"},
                               {u"Equipment", u"معدات"},
                               {u"Package", u"باقة"},
                               {u"Extra", u"إضافة"},
                               {u"Outside vendors", u"مزودون خارجيون"},
                               {u"Custom addition", u"بند إضافي"}};
const Named unitNames[] = {
    {u"Fixed", u"سعر ثابت"}, {u"Per guest", u"لكل ضيف"}, {u"Per hour", u"بالساعة"}, {u"Per item", u"للقطعة"}};
const Named conflictNames[] = {{u"Booking", u"حجز"}, {u"Blocked time", u"وقت محجوب"}, {u"Equipment", u"معدات"}};

template <size_t N>
QJsonObject lookupOf(int position, const Named (&names)[N])
{
    return lookup(position, names, int(N));
}

// The priced line kind of a catalog kind (0 food … 4 equipment).
int lineKindOf(int catalogKind)
{
    static const int kinds[] = {1, 2, 3, 5, 4};
    return catalogKind >= 0 && catalogKind < 5 ? kinds[catalogKind] : 3;
}

qint64 minorOf(double major, int decimals)
{
    return qRound64(major * std::pow(10.0, decimals));
}

double majorOf(qint64 minor, int decimals)
{
    return DemoLedger::majorUnits(minor, decimals);
}

qint64 percentOf(qint64 amount, double pct)
{
    return qRound64(double(amount) * pct / 100.0);
}

QTimeZone zoneOf(const QJsonObject &venue)
{
    const QTimeZone zone(venue.value(QStringLiteral("timezone")).toString().toUtf8());
    return zone.isValid() ? zone : demoZone();
}

bool isSet(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull() && !(value.isString() && value.toString().trimmed().isEmpty());
}

} // namespace

// A draft that passed the checks: its space, window, priced lines and totals (minor units).
struct BookingRules::Checked {
    Space space;
    QJsonObject venue;
    QDateTime start;
    QDateTime end;
    QDate day;
    QJsonValue sessionId;
    QJsonValue sessionName;
    QJsonArray lines;     // wire lines, major units
    QJsonArray itemCosts; // per item: {cost_minor, quantity priced}
    QJsonArray items;     // the items as stored
    QJsonArray additions; // the custom additions as stored
    qint64 subtotal = 0;
    qint64 discount = 0;
    qint64 tax = 0;
    qint64 total = 0;
    qint64 deposit = 0;
    double discountPct = 0;
    QJsonArray conflicts;
};

BookingRules::Policy BookingRules::policyOf(const DemoRequest &request)
{
    Policy policy;
    const QJsonObject currency = memberIdentity(m_backend, request.memberId)
                                     .value(QStringLiteral("organization"))
                                     .toObject()
                                     .value(QStringLiteral("currency"))
                                     .toObject();
    policy.decimals = currency.value(QStringLiteral("decimal_places")).toInt(2);
    const std::optional<QJsonObject> settings =
        store().records(collections::organizationSettings, request.organizationId).find(request.organizationId);
    if (!settings)
        return policy;
    const auto number = [&](const char *key, double fallback) {
        const QJsonValue value = settings->value(QLatin1String(key));
        return value.isDouble() ? value.toDouble() : fallback;
    };
    policy.taxPct = number("tax_pct", policy.taxPct);
    policy.depositPct = number("deposit_pct", policy.depositPct);
    policy.holdHours = int(number("hold_hours", policy.holdHours));
    policy.noticeHours = int(number("minimum_notice_hours", policy.noticeHours));
    policy.horizonMonths = int(number("booking_horizon_months", policy.horizonMonths));
    policy.balanceDueDays = int(number("balance_due_days", policy.balanceDueDays));
    policy.vendorsAllowed = settings->value(QStringLiteral("outside_vendors_allowed")).toBool();
    policy.vendorFee = number("outside_vendor_fee", 0);
    for (const QJsonValue &tier : settings->value(QStringLiteral("refund_tiers")).toArray()) {
        policy.tiers.append({tier.toObject().value(QStringLiteral("days_before")).toInt(),
                             tier.toObject().value(QStringLiteral("refund_pct")).toDouble()});
    }
    std::sort(policy.tiers.begin(), policy.tiers.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return policy;
}

DemoRecords BookingRules::bookings(const DemoRequest &request)
{
    return store().records(collections::bookings, request.organizationId);
}

DemoRecords BookingRules::seededBookings(const DemoRequest &request)
{
    ensureSeeded(request);
    return bookings(request);
}

void BookingRules::ensureSeeded(const DemoRequest &request)
{
    if (m_seeded || request.organizationId != DemoStore::seedOrganization())
        return;
    m_seeded = true;
    seedDemoBookings(*this, m_backend);
    m_backend.bookingsSeeded(request);
}

QString BookingRules::nextReference()
{
    return QStringLiteral("BK-%1").arg(m_nextReference++);
}

// --- Spaces -----------------------------------------------------------------------------------

std::optional<BookingRules::Space> BookingRules::spaceOf(int kind, const QString &id, const DemoRequest &request)
{
    DemoRecords halls = store().records(collections::halls, request.organizationId);
    const auto fromHall = [](const QJsonObject &hall) {
        Space space;
        space.kind = hallKind;
        space.id = hall.value(idKey).toString();
        space.venueId = hall.value(QStringLiteral("venue_id")).toString();
        space.name = hall.value(QStringLiteral("name"));
        space.hallIds = {space.id};
        space.minGuests = hall.value(QStringLiteral("min_guests")).toInt();
        space.maxGuests = hall.value(QStringLiteral("max_guests")).toInt();
        space.bufferMinutes = hall.value(QStringLiteral("turnover_buffer_minutes")).toInt();
        space.sessions = hall.value(QStringLiteral("sessions")).toArray();
        space.hourly = hall.value(QStringLiteral("hourly_enabled")).toBool();
        space.hourlyRate = hall.value(QStringLiteral("hourly_rate")).toDouble();
        space.minHours = hall.value(QStringLiteral("hourly_min_hours")).toInt();
        space.maxHours = hall.value(QStringLiteral("hourly_max_hours")).toInt();
        space.active = hall.value(QStringLiteral("is_active")).toBool(true);
        return space;
    };
    if (kind == hallKind) {
        const std::optional<QJsonObject> hall = halls.find(id);
        return hall ? std::optional<Space>(fromHall(*hall)) : std::nullopt;
    }
    if (kind != combinedKind)
        return std::nullopt;
    const std::optional<QJsonObject> combined =
        store().records(collections::combinedSpaces, request.organizationId).find(id);
    if (!combined)
        return std::nullopt;
    QList<Space> parts;
    for (const QJsonValue &hallId : combined->value(QStringLiteral("hall_ids")).toArray()) {
        if (const std::optional<QJsonObject> hall = halls.find(hallId.toString()))
            parts.append(fromHall(*hall));
    }
    if (parts.isEmpty())
        return std::nullopt;
    // A combined space runs the sessions of its first hall, priced as every hall of it together:
    // each hall at its session of the same name, or at its dearest session when it has none.
    Space space;
    space.kind = combinedKind;
    space.id = id;
    space.venueId = combined->value(QStringLiteral("venue_id")).toString();
    space.name = combined->value(QStringLiteral("name"));
    space.minGuests = combined->value(QStringLiteral("min_guests")).toInt();
    space.maxGuests = combined->value(QStringLiteral("max_guests")).toInt();
    space.active = combined->value(QStringLiteral("is_active")).toBool(true);
    space.hourly = std::all_of(parts.cbegin(), parts.cend(), [](const Space &part) { return part.hourly; });
    space.minHours = 0;
    space.maxHours = 24;
    for (const Space &part : parts) {
        space.hallIds.append(part.id);
        space.bufferMinutes = std::max(space.bufferMinutes, part.bufferMinutes);
        space.hourlyRate += part.hourlyRate;
        space.minHours = std::max(space.minHours, part.minHours);
        space.maxHours = std::min(space.maxHours, part.maxHours);
    }
    for (const QJsonValue &first : parts.first().sessions) {
        QJsonObject session = first.toObject();
        const QStringList names = venues::textsOf(session.value(QStringLiteral("name")));
        double price = 0;
        for (const Space &part : parts) {
            double own = 0;
            double dearest = 0;
            for (const QJsonValue &other : part.sessions) {
                const double otherPrice = other.toObject().value(QStringLiteral("price")).toDouble();
                dearest = std::max(dearest, otherPrice);
                if (venues::textsOf(other.toObject().value(QStringLiteral("name"))).first() == names.first())
                    own = otherPrice;
            }
            price += own > 0 ? own : dearest;
        }
        session.insert(QStringLiteral("price"), price);
        space.sessions.append(session);
    }
    return space;
}

QList<BookingRules::Space> BookingRules::spacesOf(const QString &venueId, const DemoRequest &request)
{
    QList<Space> spaces;
    for (const QJsonObject &hall : store().records(collections::halls, request.organizationId).all()) {
        if (hall.value(QStringLiteral("venue_id")).toString() == venueId)
            spaces.append(*spaceOf(hallKind, hall.value(idKey).toString(), request));
    }
    for (const QJsonObject &combined : store().records(collections::combinedSpaces, request.organizationId).all()) {
        if (combined.value(QStringLiteral("venue_id")).toString() != venueId)
            continue;
        if (std::optional<Space> space = spaceOf(combinedKind, combined.value(idKey).toString(), request))
            spaces.append(*space);
    }
    return spaces;
}

// --- Checking and pricing a draft --------------------------------------------------------------

std::variant<BookingRules::Checked, DemoReply> BookingRules::check(const QJsonObject &draft, const DemoRequest &request,
                                                                   const QDateTime &at, const QString &bookingId,
                                                                   bool saving, bool windowChanged)
{
    const Policy policy = policyOf(request);
    Checked checked;
    const QString venueId = draft.value(QStringLiteral("venue_id")).toString();
    const std::optional<QJsonObject> venue = store().records(collections::venues, request.organizationId).find(venueId);
    if (!venue)
        return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
    checked.venue = *venue;
    const QTimeZone zone = zoneOf(*venue);

    const QJsonValue kind = draft.value(QStringLiteral("space_type"));
    const std::optional<Space> space = venues::isWholeNumber(kind)
        ? spaceOf(kind.toInt(), draft.value(QStringLiteral("space_id")).toString(), request)
        : std::nullopt;
    if (!space || space->venueId != venueId)
        return invalid(request, QStringLiteral("space_id"), u"Choose a hall or combined space of this venue.",
                       u"اختر قاعة أو مساحة مدمجة في هذا المكان.");
    if (!space->active && windowChanged)
        return invalid(request, QStringLiteral("space_id"), u"This space isn’t taking bookings.",
                       u"هذه المساحة لا تستقبل حجوزات.");
    checked.space = *space;

    const QDate day =
        QDate::fromString(draft.value(QStringLiteral("event_date")).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return invalid(request, QStringLiteral("event_date"), u"Choose the day of the event.", u"اختر يوم المناسبة.");
    checked.day = day;

    // The slot: one of the space's sessions, or whole hours when the space is hired by the hour.
    const QJsonValue sessionId = draft.value(QStringLiteral("session_id"));
    double spacePrice = 0;
    int spaceQuantity = 1;
    int spaceUnit = 0;
    QString slotText;
    if (isSet(sessionId)) {
        std::optional<QJsonObject> session;
        for (const QJsonValue &candidate : space->sessions) {
            if (candidate.toObject().value(idKey) == sessionId)
                session = candidate.toObject();
        }
        if (!session)
            return invalid(request, QStringLiteral("session_id"), u"This space has no such session.",
                           u"لا توجد هذه الفترة في هذه المساحة.");
        const QTime from =
            QTime::fromString(session->value(QStringLiteral("start_time")).toString(), QStringLiteral("HH:mm"));
        const QTime to =
            QTime::fromString(session->value(QStringLiteral("end_time")).toString(), QStringLiteral("HH:mm"));
        checked.start = QDateTime(day, from, zone);
        checked.end = QDateTime(to <= from ? day.addDays(1) : day, to, zone);
        checked.sessionId = sessionId;
        checked.sessionName = session->value(QStringLiteral("name"));
        spacePrice = session->value(QStringLiteral("price")).toDouble();
    } else {
        if (!space->hourly)
            return invalid(request, QStringLiteral("session_id"), u"Choose one of the space’s sessions.",
                           u"اختر إحدى فترات المساحة.");
        checked.start = instantAt(draft.value(QStringLiteral("starts_at")));
        checked.end = instantAt(draft.value(QStringLiteral("ends_at")));
        if (!checked.start.isValid() || !checked.end.isValid() || checked.end <= checked.start)
            return invalid(request, QStringLiteral("ends_at"), u"The end must come after the start.",
                           u"يجب أن تكون النهاية بعد البداية.");
        const qint64 minutes = checked.start.secsTo(checked.end) / 60;
        if (minutes % 60 != 0 || minutes / 60 < space->minHours || minutes / 60 > space->maxHours) {
            const QString english =
                QStringLiteral("Book whole hours, from %1 to %2.").arg(space->minHours).arg(space->maxHours);
            const QString arabic =
                QStringLiteral("احجز ساعات كاملة، من %1 إلى %2.").arg(space->minHours).arg(space->maxHours);
            return DemoReply::invalid(QStringLiteral("ends_at"),
                                      request.language() == QStringLiteral("ar") ? arabic : english);
        }
        if (checked.start.toTimeZone(zone).date() != day)
            return invalid(request, QStringLiteral("starts_at"), u"The hours must start on the event’s day.",
                           u"يجب أن تبدأ الساعات في يوم المناسبة.");
        spaceQuantity = int(minutes / 60);
        spacePrice = space->hourlyRate;
        spaceUnit = 2;
    }
    if (windowChanged) {
        if (checked.start < at.addSecs(qint64(policy.noticeHours) * 3600)) {
            const QString english = QStringLiteral("Events need %1 hours’ notice.").arg(policy.noticeHours);
            const QString arabic = QStringLiteral("تحتاج المناسبات إلى إشعار مسبق بـ %1 ساعة.").arg(policy.noticeHours);
            return DemoReply::invalid(QStringLiteral("event_date"),
                                      request.language() == QStringLiteral("ar") ? arabic : english);
        }
        if (day > at.toTimeZone(zone).date().addMonths(policy.horizonMonths)) {
            const QString english = QStringLiteral("Bookings open %1 months ahead.").arg(policy.horizonMonths);
            const QString arabic = QStringLiteral("تُفتح الحجوزات قبل %1 شهرًا.").arg(policy.horizonMonths);
            return DemoReply::invalid(QStringLiteral("event_date"),
                                      request.language() == QStringLiteral("ar") ? arabic : english);
        }
    }

    const QJsonValue guestsValue = draft.value(QStringLiteral("guests"));
    const int guests = guestsValue.toInt();
    if (!venues::isWholeNumber(guestsValue) || guests < space->minGuests || guests > space->maxGuests) {
        const QString english =
            QStringLiteral("This space takes %1 to %2 guests.").arg(space->minGuests).arg(space->maxGuests);
        const QString arabic =
            QStringLiteral("تتسع هذه المساحة لـ %1 إلى %2 ضيف.").arg(space->minGuests).arg(space->maxGuests);
        return DemoReply::invalid(QStringLiteral("guests"),
                                  request.language() == QStringLiteral("ar") ? arabic : english);
    }
    const int hours = int((checked.start.secsTo(checked.end) + 3599) / 3600);

    const auto addLine = [&](int lineKind, const QJsonValue &description, int quantity, int unit, double unitPrice) {
        const qint64 amount = minorOf(unitPrice, policy.decimals) * quantity;
        checked.lines.append(
            QJsonObject{{QStringLiteral("type"), lookupOf(lineKind, lineTypeNames)},
                        {QStringLiteral("description"), description},
                        {QStringLiteral("quantity"), quantity},
                        {QStringLiteral("price_unit"), unit < 0 ? QJsonValue() : lookupOf(unit, unitNames)},
                        {QStringLiteral("unit_price"), unitPrice},
                        {QStringLiteral("amount"), majorOf(amount, policy.decimals)}});
        checked.subtotal += amount;
        return quantity;
    };
    // The space's line names its session ("Pearl Hall · Evening").
    QJsonValue spaceLine = space->name;
    if (isSet(sessionId)) {
        const QStringList spaceNames = venues::textsOf(space->name);
        const QStringList sessionNames = venues::textsOf(checked.sessionName);
        spaceLine = spaceNames.size() == 2 && sessionNames.size() == 2
            ? QJsonValue(
                QJsonObject{{QStringLiteral("en"), spaceNames.at(0) + QStringLiteral(" · ") + sessionNames.at(0)},
                            {QStringLiteral("ar"), spaceNames.at(1) + QStringLiteral(" · ") + sessionNames.at(1)}})
            : QJsonValue(spaceNames.value(0) + QStringLiteral(" · ") + sessionNames.value(0));
    }
    addLine(0, spaceLine, spaceQuantity, spaceUnit, spacePrice);

    // Catalog items: the venue's own, priced for the space (a combined space at the dearest of its
    // halls), each unit by its pricing unit.
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    const QJsonArray items = draft.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject selection = items.at(i).toObject();
        const QString prefix = QStringLiteral("items.%1.").arg(i);
        const std::optional<QJsonObject> item = catalog.find(selection.value(QStringLiteral("item_id")).toString());
        double price = -1;
        QJsonArray hallExtras;
        if (item && item->value(QStringLiteral("venue_id")).toString() == venueId) {
            for (const QJsonValue &hallPrice : item->value(QStringLiteral("hall_prices")).toArray()) {
                const QJsonObject entry = hallPrice.toObject();
                if (space->hallIds.contains(entry.value(QStringLiteral("hall_id")).toString())
                    && entry.value(QStringLiteral("price")).toDouble() > price) {
                    price = entry.value(QStringLiteral("price")).toDouble();
                    hallExtras = entry.value(QStringLiteral("extras")).toArray();
                }
            }
        }
        if (price < 0 || (!item->value(QStringLiteral("is_active")).toBool(true) && windowChanged))
            return invalid(request, prefix + QStringLiteral("item_id"), u"This item isn’t offered in this space.",
                           u"هذا البند غير متاح في هذه المساحة.");
        const QJsonValue quantityValue = selection.value(QStringLiteral("quantity"));
        const int quantity = quantityValue.toInt();
        if (!venues::isWholeNumber(quantityValue) || quantity < 1 || quantity > 100000)
            return invalid(request, prefix + QStringLiteral("quantity"), u"Give a quantity from 1 to 100,000.",
                           u"أدخل كمية من ١ إلى ١٠٠٬٠٠٠.");
        const QJsonValue hoursValue = selection.value(QStringLiteral("hours"));
        if (isSet(hoursValue)
            && (!venues::isWholeNumber(hoursValue) || hoursValue.toInt() < 1 || hoursValue.toInt() > 24))
            return invalid(request, prefix + QStringLiteral("hours"), u"Give 1 to 24 hours.",
                           u"أدخل من ١ إلى ٢٤ ساعة.");
        const int unit = item->value(QStringLiteral("price_unit")).toInt();
        const int itemHours = isSet(hoursValue) ? hoursValue.toInt() : hours;
        const auto pricedQuantity = [&](int pricingUnit) {
            switch (pricingUnit) {
            case 1: return guests * quantity;
            case 2: return itemHours * quantity;
            default: return quantity;
            }
        };
        const int priced = addLine(lineKindOf(item->value(QStringLiteral("kind")).toInt()),
                                   item->value(QStringLiteral("name")), pricedQuantity(unit), unit, price);
        QJsonArray chosenExtras;
        for (const QJsonValue &extraName : selection.value(QStringLiteral("extras")).toArray()) {
            std::optional<QJsonObject> extra;
            for (const QJsonValue &candidate : item->value(QStringLiteral("extras")).toArray()) {
                if (venues::sameName(candidate.toObject().value(QStringLiteral("name")), extraName.toString()))
                    extra = candidate.toObject();
            }
            if (!extra)
                return invalid(request, prefix + QStringLiteral("extras"), u"This item has no such extra.",
                               u"لا توجد هذه الإضافة لهذا البند.");
            double extraPrice = extra->value(QStringLiteral("price")).toDouble();
            for (const QJsonValue &own : hallExtras) {
                if (venues::sameName(own.toObject().value(QStringLiteral("name")), extraName.toString()))
                    extraPrice = own.toObject().value(QStringLiteral("price")).toDouble();
            }
            const int extraUnit = extra->value(QStringLiteral("price_unit")).toInt();
            addLine(6, extra->value(QStringLiteral("name")), pricedQuantity(extraUnit), extraUnit, extraPrice);
            chosenExtras.append(extraName.toString());
        }
        // The business's own cost of the line: as typed, else the catalog's.
        QJsonObject stored{{QStringLiteral("item_id"), item->value(idKey)}, {QStringLiteral("quantity"), quantity}};
        if (isSet(hoursValue))
            stored.insert(QStringLiteral("hours"), hoursValue.toInt());
        if (!chosenExtras.isEmpty())
            stored.insert(QStringLiteral("extras"), chosenExtras);
        const QJsonValue typedCost = selection.value(QStringLiteral("cost"));
        if (typedCost.isDouble() && typedCost.toDouble() < 0)
            return invalid(request, prefix + QStringLiteral("cost"), u"A cost can’t be below zero.",
                           u"لا يمكن أن تكون التكلفة أقل من صفر.");
        const QJsonValue cost = selection.contains(QStringLiteral("cost"))
            ? (typedCost.isDouble() ? typedCost : QJsonValue())
            : item->value(QStringLiteral("cost"));
        stored.insert(QStringLiteral("cost"), cost.isDouble() ? cost : QJsonValue());
        stored.insert(QStringLiteral("supplier"),
                      selection.contains(QStringLiteral("supplier"))
                          ? QJsonValue(selection.value(QStringLiteral("supplier")).toString().trimmed())
                          : item->value(QStringLiteral("supplier")));
        stored.insert(QStringLiteral("priced_quantity"), priced);
        checked.items.append(stored);
    }

    const QJsonValue vendorsValue = draft.value(QStringLiteral("outside_vendors"));
    const int vendors = isSet(vendorsValue) ? vendorsValue.toInt(-1) : 0;
    if (vendors < 0 || vendors > maxOutsideVendors)
        return invalid(request, QStringLiteral("outside_vendors"), u"Give 0 to 20 outside vendors.",
                       u"أدخل من ٠ إلى ٢٠ مزودًا خارجيًا.");
    if (vendors > 0 && !policy.vendorsAllowed)
        return invalid(request, QStringLiteral("outside_vendors"), u"Outside vendors aren’t allowed.",
                       u"المزودون الخارجيون غير مسموح بهم.");
    if (vendors > 0)
        addLine(7, both(u"Outside vendors", u"مزودون خارجيون"), vendors, 3, policy.vendorFee);

    const QJsonArray additions = draft.value(QStringLiteral("custom_additions")).toArray();
    if (additions.size() > maxAdditions)
        return invalid(request, QStringLiteral("custom_additions"), u"Add at most 20 charges.",
                       u"أضف ٢٠ بندًا على الأكثر.");
    for (qsizetype i = 0; i < additions.size(); ++i) {
        const QJsonObject addition = additions.at(i).toObject();
        const QString prefix = QStringLiteral("custom_additions.%1.").arg(i);
        const QString title = addition.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty() || title.size() > 100)
            return invalid(request, prefix + QStringLiteral("title"),
                           u"Give the charge a title of up to 100 characters.", u"اكتب عنوانًا للبند حتى ١٠٠ حرف.");
        const QJsonValue amount = addition.value(QStringLiteral("amount"));
        if (!amount.isDouble() || amount.toDouble() <= 0)
            return invalid(request, prefix + QStringLiteral("amount"), u"Give an amount above zero.",
                           u"أدخل مبلغًا أكبر من صفر.");
        addLine(8, title, 1, 0, amount.toDouble());
        const QJsonValue cost = addition.value(QStringLiteral("cost"));
        checked.additions.append(
            QJsonObject{{QStringLiteral("title"), title},
                        {QStringLiteral("amount"), amount.toDouble()},
                        {QStringLiteral("cost"), cost.isDouble() ? cost : QJsonValue()},
                        {QStringLiteral("supplier"), addition.value(QStringLiteral("supplier")).toString().trimmed()}});
    }

    const QJsonValue discountValue = draft.value(QStringLiteral("discount_pct"));
    checked.discountPct = isSet(discountValue) ? discountValue.toDouble(-1) : 0;
    if (checked.discountPct < 0 || checked.discountPct > 100)
        return invalid(request, QStringLiteral("discount_pct"), u"A discount is 0 to 100%.", u"الخصم من ٠ إلى ١٠٠٪.");
    if (saving && checked.discountPct > 0
        && draft.value(QStringLiteral("discount_reason")).toString().trimmed().isEmpty())
        return invalid(request, QStringLiteral("discount_reason"), u"Say why there is a discount.", u"اذكر سبب الخصم.");

    checked.discount = percentOf(checked.subtotal, checked.discountPct);
    checked.tax = percentOf(checked.subtotal - checked.discount, policy.taxPct);
    checked.total = checked.subtotal - checked.discount + checked.tax;
    checked.deposit = percentOf(checked.total, policy.depositPct);
    checked.conflicts = conflictsOf(checked, checked.items, request, bookingId);
    return checked;
}

// What stands in the way of the checked slot: other bookings that hold a hall of the space (their
// windows widened by the turnover buffer), blocked time, and equipment beyond what is in service.
QJsonArray BookingRules::conflictsOf(const Checked &checked, const QJsonArray &items, const DemoRequest &request,
                                     const QString &bookingId)
{
    QJsonArray conflicts;
    const qint64 buffer = qint64(checked.space.bufferMinutes) * 60;
    const auto shares = [&](const QJsonArray &hallIds) {
        if (hallIds.isEmpty())
            return true;
        return std::any_of(hallIds.cbegin(), hallIds.cend(),
                           [&](const QJsonValue &hall) { return checked.space.hallIds.contains(hall.toString()); });
    };
    QList<QJsonObject> overlapping; // other blocking bookings at the same time, for equipment
    for (QJsonObject other : bookings(request).all()) {
        if (other.value(idKey).toString() == bookingId)
            continue;
        other = settled(other, request);
        const int status = statusOf(other);
        if (status == completed || status == cancelled || status == expired)
            continue;
        const QDateTime start = instantAt(other.value(QStringLiteral("starts_at")));
        const QDateTime end = instantAt(other.value(QStringLiteral("ends_at")));
        if (checked.start < end && start < checked.end)
            overlapping.append(other);
        if (other.value(QStringLiteral("venue_id")) != checked.venue.value(idKey)
            || !shares(other.value(QStringLiteral("hall_ids")).toArray()))
            continue;
        if (checked.start < end.addSecs(buffer) && start.addSecs(-buffer) < checked.end) {
            const std::optional<Space> space = spaceOf(other.value(QStringLiteral("space_type")).toInt(),
                                                       other.value(QStringLiteral("space_id")).toString(), request);
            conflicts.append(QJsonObject{{QStringLiteral("type"), lookupOf(0, conflictNames)},
                                         {QStringLiteral("label"),
                                          other.value(QStringLiteral("reference")).toString() + QStringLiteral(" · ")
                                              + request.localized(other.value(QStringLiteral("title"))).toString()},
                                         {QStringLiteral("starts_at"), other.value(QStringLiteral("starts_at"))},
                                         {QStringLiteral("ends_at"), other.value(QStringLiteral("ends_at"))},
                                         {QStringLiteral("space_name"), space ? space->name : QJsonValue()},
                                         {QStringLiteral("requested"), QJsonValue()},
                                         {QStringLiteral("available"), QJsonValue()}});
        }
    }
    for (const QJsonObject &block : store().records(collections::blockedTimes, request.organizationId).all()) {
        if (block.value(QStringLiteral("venue_id")) != checked.venue.value(idKey)
            || !shares(block.value(QStringLiteral("hall_ids")).toArray()))
            continue;
        const QDateTime start = instantAt(block.value(QStringLiteral("starts_at")));
        const QDateTime end = instantAt(block.value(QStringLiteral("ends_at")));
        if (checked.start < end && start < checked.end)
            conflicts.append(QJsonObject{{QStringLiteral("type"), lookupOf(1, conflictNames)},
                                         {QStringLiteral("label"), block.value(QStringLiteral("reason"))},
                                         {QStringLiteral("starts_at"), block.value(QStringLiteral("starts_at"))},
                                         {QStringLiteral("ends_at"), block.value(QStringLiteral("ends_at"))},
                                         {QStringLiteral("space_name"), QJsonValue()},
                                         {QStringLiteral("requested"), QJsonValue()},
                                         {QStringLiteral("available"), QJsonValue()}});
    }
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    for (const QJsonValue &entry : items) {
        const QJsonObject selection = entry.toObject();
        const std::optional<QJsonObject> item = catalog.find(selection.value(QStringLiteral("item_id")).toString());
        if (!item || item->value(QStringLiteral("kind")).toInt() != equipmentKind)
            continue;
        const QString itemId = item->value(idKey).toString();
        int inService = item->value(QStringLiteral("quantity")).toInt();
        QStringList resourceIds;
        for (const QJsonObject &link : store().records(collections::resources, request.organizationId).all()) {
            if (link.value(QStringLiteral("catalog_item_id")).toString() == itemId)
                resourceIds.append(link.value(idKey).toString());
        }
        for (const QJsonObject &repair :
             store().records(collections::resourceMaintenance, request.organizationId).all()) {
            if (resourceIds.contains(repair.value(QStringLiteral("resource_id")).toString())
                && !repair.value(QStringLiteral("returned_at")).isString())
                inService -= repair.value(QStringLiteral("quantity")).toInt();
        }
        int held = 0;
        for (const QJsonObject &other : overlapping) {
            for (const QJsonValue &otherItem : other.value(QStringLiteral("items")).toArray()) {
                if (otherItem.toObject().value(QStringLiteral("item_id")).toString() == itemId)
                    held += otherItem.toObject().value(QStringLiteral("quantity")).toInt();
            }
        }
        const int requested = selection.value(QStringLiteral("quantity")).toInt();
        const int available = std::max(0, inService - held);
        if (requested > available)
            conflicts.append(QJsonObject{{QStringLiteral("type"), lookupOf(2, conflictNames)},
                                         {QStringLiteral("label"), item->value(QStringLiteral("name"))},
                                         {QStringLiteral("starts_at"), wireInstant(checked.start)},
                                         {QStringLiteral("ends_at"), wireInstant(checked.end)},
                                         {QStringLiteral("space_name"), QJsonValue()},
                                         {QStringLiteral("requested"), requested},
                                         {QStringLiteral("available"), available}});
    }
    return request.localized(conflicts).toArray();
}

DemoReply BookingRules::conflictReply(const QJsonArray &conflicts, const DemoRequest &request)
{
    return DemoReply::error(409, QStringLiteral("SLOT_CONFLICT"),
                            say(request, u"The slot isn’t available.", u"هذا الموعد غير متاح."), std::nullopt,
                            QJsonObject{{QStringLiteral("conflicts"), conflicts}});
}

// --- Status, actions and answers ---------------------------------------------------------------

int BookingRules::statusOf(const QJsonObject &booking) const
{
    const int stored = booking.value(QStringLiteral("status")).toInt();
    if (stored != pendingDeposit && stored != confirmed)
        return stored;
    const QDateTime at = now();
    if (at >= instantAt(booking.value(QStringLiteral("ends_at"))))
        return completed;
    if (at >= instantAt(booking.value(QStringLiteral("starts_at"))))
        return inProgress;
    return stored;
}

QJsonObject BookingRules::settled(QJsonObject booking, const DemoRequest &request)
{
    if (booking.value(QStringLiteral("status")).toInt() != hold)
        return booking;
    const QDateTime expiry = instantAt(booking.value(QStringLiteral("hold_expires_at")));
    if (!expiry.isValid() || now() < expiry)
        return booking;
    // The hold lapsed: the server ends it at its expiry and frees its equipment.
    booking.insert(QStringLiteral("status"), int(expired));
    QJsonArray history = booking.value(QStringLiteral("history")).toArray();
    history.append(QJsonObject{{QStringLiteral("type"), 15},
                               {QStringLiteral("at"), wireInstant(expiry)},
                               {QStringLiteral("by"), QJsonValue()},
                               {QStringLiteral("note"), QJsonValue()}});
    booking.insert(QStringLiteral("history"), history);
    bookings(request).replace(booking);
    releaseEquipment(booking.value(idKey).toString(), request);
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals totals = ledger.totalsOf(booking.value(idKey).toString());
    if (totals.charged > totals.paid())
        ledger.record(booking.value(idKey).toString(), DemoLedger::EntryKind::credit, totals.charged - totals.paid(),
                      expiry, QJsonObject{{QStringLiteral("reason"), QStringLiteral("hold expired")}});
    return booking;
}

QList<int> BookingRules::actionsOf(const QJsonObject &booking, const DemoRequest &request)
{
    const bool money = memberHolds(m_backend, request.memberId, PermissionKey::payments);
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    QList<int> actions;
    switch (statusOf(booking)) {
    case hold:
        actions = {edit, commit, cancel, editPlan};
        if (!booking.value(QStringLiteral("hold_extended")).toBool())
            actions.insert(1, extendHold);
        if (money)
            actions.append(recordDeposit);
        break;
    case pendingDeposit:
        actions = {edit, cancel, editPlan};
        if (money)
            actions.append(recordDeposit);
        break;
    case confirmed:
        actions = {edit, cancel, editPlan};
        if (money && totals.balance() > 0)
            actions.append(recordPayment);
        break;
    case inProgress:
    case completed:
        if (money && totals.balance() > 0)
            actions.append(recordPayment);
        if (money && totals.balance() < 0)
            actions.append(refund);
        break;
    case cancelled:
        if (money && totals.balance() < 0)
            actions.append(refund);
        break;
    default: break;
    }
    // The documents and the event file, by the rules their own routes keep, for a member who may
    // use those routes.
    if (memberHolds(m_backend, request.memberId, PermissionKey::payments) &&
        !InvoiceRules::issueRefusal(m_backend, booking, request))
        actions.append(issueInvoice);
    if (memberHolds(m_backend, request.memberId, PermissionKey::contracts) &&
        !ContractRules::draftRefusal(m_backend, booking, request))
        actions.append(createContract);
    if (memberHolds(m_backend, request.memberId, PermissionKey::events) && EventRules::stageOf(*this, booking))
        actions.append(viewEvent);
    std::sort(actions.begin(), actions.end());
    return actions;
}

bool BookingRules::allows(const QJsonObject &booking, Action action, const DemoRequest &request)
{
    return actionsOf(booking, request).contains(action);
}

// The booking of the path, settled, when the member may take `action` on it now; else the reply.
std::variant<QJsonObject, DemoReply> BookingRules::writable(const DemoRequest &request, Action action)
{
    ensureSeeded(request);
    const std::optional<QJsonObject> found = bookings(request).find(request.param(QStringLiteral("id")));
    if (!found)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    const QJsonObject booking = settled(*found, request);
    const bool moneyAction = action == recordDeposit || action == recordPayment || action == refund;
    if (moneyAction && !memberHolds(m_backend, request.memberId, PermissionKey::payments))
        return forbidden(request, PermissionKey::payments);
    if (!allows(booking, action, request)) {
        const QString english = QStringLiteral("A booking that is %1 can’t take this action.")
                                    .arg(QString::fromUtf16(statusNames[statusOf(booking)].english).toLower());
        const QString arabic = QStringLiteral("لا يمكن تنفيذ هذا الإجراء على حجز حالته «%1».")
                                   .arg(QString::fromUtf16(statusNames[statusOf(booking)].arabic));
        return DemoReply::error(409, QStringLiteral("BOOKING_ACTION_NOT_ALLOWED"),
                                request.language() == QStringLiteral("ar") ? arabic : english);
    }
    return booking;
}

void BookingRules::addHistory(QJsonObject &booking, int kind, const QDateTime &at, const DemoRequest &request,
                              const QJsonValue &note)
{
    QJsonArray history = booking.value(QStringLiteral("history")).toArray();
    history.append(
        QJsonObject{{QStringLiteral("type"), kind},
                    {QStringLiteral("at"), wireInstant(at)},
                    {QStringLiteral("by"), request.memberId.isEmpty() ? QJsonValue() : QJsonValue(request.memberId)},
                    {QStringLiteral("note"), note}});
    booking.insert(QStringLiteral("history"), history);
}

// Equipment a blocking booking takes is held for its window on the resources' pages.
void BookingRules::holdEquipment(const QJsonObject &booking, const DemoRequest &request)
{
    const QString id = booking.value(idKey).toString();
    releaseEquipment(id, request);
    DemoRecords links = store().records(collections::resources, request.organizationId);
    DemoRecords holds = store().records(collections::resourceReservations, request.organizationId);
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);
    for (const QJsonValue &entry : booking.value(QStringLiteral("items")).toArray()) {
        const QString itemId = entry.toObject().value(QStringLiteral("item_id")).toString();
        const std::optional<QJsonObject> item = catalog.find(itemId);
        if (!item || item->value(QStringLiteral("kind")).toInt() != equipmentKind)
            continue;
        QString resourceId;
        for (const QJsonObject &link : links.all()) {
            if (link.value(QStringLiteral("catalog_item_id")).toString() == itemId)
                resourceId = link.value(idKey).toString();
        }
        if (resourceId.isEmpty())
            resourceId = links.insert(QJsonObject{{QStringLiteral("catalog_item_id"), itemId}}).value(idKey).toString();
        holds.insert(
            QJsonObject{{QStringLiteral("resource_id"), resourceId},
                        {QStringLiteral("booking_id"), id},
                        {QStringLiteral("booking_reference"), booking.value(QStringLiteral("reference"))},
                        {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
                        {QStringLiteral("hall_id"), booking.value(QStringLiteral("hall_ids")).toArray().first()},
                        {QStringLiteral("quantity"), entry.toObject().value(QStringLiteral("quantity"))},
                        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
                        {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
                        {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))}});
    }
}

void BookingRules::releaseEquipment(const QString &bookingId, const DemoRequest &request)
{
    store().records(collections::resourceReservations, request.organizationId).removeIf([&](const QJsonObject &hold) {
        return hold.value(QStringLiteral("booking_id")).toString() == bookingId;
    });
}

BookingRules::Refund BookingRules::refundFor(const QJsonObject &booking, const DemoRequest &request,
                                             const QDateTime &at)
{
    const Policy policy = policyOf(request);
    Refund result;
    const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
    result.days = int(at.toTimeZone(demoZone()).date().daysTo(day));
    for (const auto &[days, pct] : policy.tiers) {
        if (result.days >= days) {
            result.pct = pct;
            break;
        }
    }
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    result.due = percentOf(totals.paid(), result.pct);
    return result;
}

// The plan: a custom one as saved, else the deposit on the day the booking was made and the rest
// before the event; what was paid fills the installments in order.
QJsonArray BookingRules::planOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const Policy &policy)
{
    const qint64 total = booking.value(QStringLiteral("total_minor")).toInteger();
    const qint64 deposit = booking.value(QStringLiteral("deposit_minor")).toInteger();
    QList<std::pair<QDate, qint64>> rows;
    if (booking.value(QStringLiteral("plan")).isArray()) {
        for (const QJsonValue &row : booking.value(QStringLiteral("plan")).toArray())
            rows.append({QDate::fromString(row.toObject().value(QStringLiteral("due_date")).toString(), Qt::ISODate),
                         row.toObject().value(QStringLiteral("amount_minor")).toInteger()});
    } else {
        const QDate made = instantAt(booking.value(QStringLiteral("created_at"))).toTimeZone(demoZone()).date();
        const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
        // The deposit within a week of booking, the rest the balance-due days before the event.
        const QDate depositDue = std::min(made.addDays(depositDueDays), day);
        rows.append({depositDue, deposit});
        if (total > deposit)
            rows.append({std::max(depositDue, day.addDays(-policy.balanceDueDays)), total - deposit});
    }
    const QDate today = now().toTimeZone(demoZone()).date();
    // A hold owes nothing yet: its deposit falls due when it is booked.
    const bool owes = statusOf(booking) != hold;
    qint64 left = totals.collected;
    QJsonArray plan;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint64 paid = std::min(left, rows.at(i).second);
        left -= paid;
        const bool late = rows.at(i).first < today && owes;
        const int status = paid >= rows.at(i).second ? 2 : (late ? 3 : (paid > 0 ? 1 : 0));
        plan.append(QJsonObject{{idKey, QStringLiteral("%1-i%2").arg(booking.value(idKey).toString()).arg(i + 1)},
                                {QStringLiteral("due_date"), rows.at(i).first.toString(Qt::ISODate)},
                                {QStringLiteral("amount"), majorOf(rows.at(i).second, policy.decimals)},
                                {QStringLiteral("paid"), majorOf(paid, policy.decimals)},
                                {QStringLiteral("status"), lookupOf(status, installmentStatusNames)},
                                {QStringLiteral("is_deposit"), i == 0}});
    }
    return plan;
}

int BookingRules::paymentStatusOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const QJsonArray &plan)
{
    if (totals.refunded > 0)
        return totals.paid() <= 0 ? 5 : 6;
    const int status = statusOf(booking);
    if (status == cancelled || status == expired)
        return totals.paid() > 0 ? 3 : 0;
    if (totals.balance() <= 0 && totals.paid() > 0)
        return 3;
    for (const QJsonValue &installment : plan) {
        if (installment.toObject().value(QStringLiteral("status")).toObject().value(idKey).toInt() == 3)
            return 4;
    }
    if (totals.paid() <= 0)
        return 0;
    return totals.paid() >= booking.value(QStringLiteral("deposit_minor")).toInteger() && plan.size() > 1
            && plan.at(1).toObject().value(QStringLiteral("paid")).toDouble() == 0
        ? 1
        : 2;
}

QJsonObject BookingRules::row(const QJsonObject &booking, const DemoRequest &request)
{
    const Policy policy = policyOf(request);
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    const std::optional<Space> space = spaceOf(booking.value(QStringLiteral("space_type")).toInt(),
                                               booking.value(QStringLiteral("space_id")).toString(), request);
    const QJsonArray plan = planOf(booking, totals, policy);
    const int status = statusOf(booking);
    QJsonObject answer{
        {idKey, booking.value(idKey)},
        {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
        {QStringLiteral("status"), lookupOf(status, statusNames)},
        {QStringLiteral("venue_id"), booking.value(QStringLiteral("venue_id"))},
        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
        {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))},
        {QStringLiteral("space_name"), space ? space->name : QJsonValue(QString())},
        {QStringLiteral("customer_name"), customer ? customer->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("guests"), booking.value(QStringLiteral("guests"))},
        {QStringLiteral("total"), majorOf(booking.value(QStringLiteral("total_minor")).toInteger(), policy.decimals)},
        {QStringLiteral("event_type"), booking.value(QStringLiteral("event_type_lookup"))},
        {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
        {QStringLiteral("groom_name"), booking.value(QStringLiteral("groom_name"))},
        {QStringLiteral("groom_phone"), booking.value(QStringLiteral("groom_phone"))},
        {QStringLiteral("bride_name"), booking.value(QStringLiteral("bride_name"))},
        {QStringLiteral("bride_phone"), booking.value(QStringLiteral("bride_phone"))},
        {QStringLiteral("hold_expires_at"),
         status == hold ? booking.value(QStringLiteral("hold_expires_at")) : QJsonValue()},
        {QStringLiteral("payment_status"), lookupOf(paymentStatusOf(booking, totals, plan), paymentStatusNames)},
    };
    return request.localized(answer);
}

QJsonArray BookingRules::paymentPlanOf(const QJsonObject &booking, const DemoRequest &request)
{
    return planOf(booking, DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString()),
                  policyOf(request));
}

QJsonArray BookingRules::paymentPlanOf(const QJsonObject &booking, const DemoLedger::Totals &totals,
                                       const Policy &policy)
{
    return planOf(booking, totals, policy);
}

QJsonArray BookingRules::paymentsOf(const QString &bookingId, const DemoRequest &request)
{
    const int decimals = policyOf(request).decimals;
    QJsonArray payments;
    for (const DemoLedger::Entry &entry : DemoLedger(store(), request.organizationId).entriesOf(bookingId)) {
        if (entry.voidedAt
            || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
            continue;
        const QJsonObject details = entry.details;
        payments.append(QJsonObject{
            {idKey, entry.id},
            {QStringLiteral("type"), lookupOf(details.value(QStringLiteral("type")).toInt(), paymentTypeNames)},
            {QStringLiteral("amount"), majorOf(entry.amount, decimals)},
            {QStringLiteral("payment_method"), details.value(QStringLiteral("payment_method"))},
            {QStringLiteral("paid_at"), wireInstant(entry.at)},
            {QStringLiteral("reference"), details.value(QStringLiteral("reference"))},
            {QStringLiteral("note"), details.value(QStringLiteral("note"))},
            {QStringLiteral("recorded_by_name"), details.value(QStringLiteral("recorded_by_name"))},
            {QStringLiteral("receipt_number"), details.value(QStringLiteral("receipt_number"))}});
    }
    return payments;
}

QJsonObject BookingRules::moneyHeadOf(const QJsonObject &booking, const DemoRequest &request)
{
    const std::optional<Space> space = spaceOf(booking.value(QStringLiteral("space_type")).toInt(),
                                               booking.value(QStringLiteral("space_id")).toString(), request);
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    QJsonObject head{
        {idKey, booking.value(idKey).toString()},
        {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
        {QStringLiteral("customer_name"), customer ? customer->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("customer_phone"), customer ? customer->value(QStringLiteral("phone")) : QJsonValue(QString())},
        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
        {QStringLiteral("space_name"), space ? space->name : QJsonValue(QString())},
    };
    for (const char *key : {"groom_name", "groom_phone", "bride_name", "bride_phone"})
        head.insert(QLatin1String(key), booking.value(QLatin1String(key)));
    return request.localized(head);
}

QDateTime BookingRules::clockChangeOf(const QJsonObject &booking) const
{
    const QDateTime at = now();
    const int stored = booking.value(QStringLiteral("status")).toInt();
    QList<QDateTime> instants;
    if (stored == hold)
        instants.append(instantAt(booking.value(QStringLiteral("hold_expires_at"))));
    if (stored == pendingDeposit || stored == confirmed)
        instants = {instantAt(booking.value(QStringLiteral("starts_at"))), instantAt(booking.value(QStringLiteral("ends_at")))};
    QDateTime next;
    for (const QDateTime &instant : instants) {
        if (instant.isValid() && instant > at && (!next.isValid() || instant < next))
            next = instant;
    }
    return next;
}

BookingRules::Freshness BookingRules::freshnessOf(const QList<QJsonObject> &settled) const
{
    Freshness freshness;
    freshness.made = true;
    freshness.changeCount = m_backend.store().changeCount();
    freshness.since = now();
    freshness.until = QDateTime(freshness.since.toTimeZone(demoZone()).date().addDays(1), QTime(0, 0), demoZone()).toUTC();
    for (const QJsonObject &booking : settled) {
        const QDateTime change = clockChangeOf(booking);
        if (change.isValid() && change < freshness.until)
            freshness.until = change;
    }
    return freshness;
}

bool BookingRules::holds(const Freshness &freshness) const
{
    const QDateTime at = now();
    return freshness.made && freshness.changeCount == m_backend.store().changeCount() && at >= freshness.since
        && (!freshness.until.isValid() || at < freshness.until);
}

QJsonObject BookingRules::answer(const QJsonObject &booking, const DemoRequest &request)
{
    const Policy policy = policyOf(request);
    const QString id = booking.value(idKey).toString();
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals totals = ledger.totalsOf(id);
    const int status = statusOf(booking);
    const QJsonArray plan = planOf(booking, totals, policy);
    const std::optional<QJsonObject> venue = store()
                                                 .records(collections::venues, request.organizationId)
                                                 .find(booking.value(QStringLiteral("venue_id")).toString());
    const std::optional<Space> space = spaceOf(booking.value(QStringLiteral("space_type")).toInt(),
                                               booking.value(QStringLiteral("space_id")).toString(), request);
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    const bool seesCosts = memberHolds(m_backend, request.memberId, PermissionKey::expenses);
    DemoRecords catalog = store().records(collections::catalogItems, request.organizationId);

    qint64 costs = 0;
    bool anyCost = false;
    QJsonArray items;
    for (const QJsonValue &entry : booking.value(QStringLiteral("items")).toArray()) {
        const QJsonObject stored = entry.toObject();
        const std::optional<QJsonObject> item = catalog.find(stored.value(QStringLiteral("item_id")).toString());
        QJsonObject line{
            {QStringLiteral("name"), item ? item->value(QStringLiteral("name")) : QJsonValue(QString())},
            {QStringLiteral("kind"),
             item ? QJsonValue(lookupOf(item->value(QStringLiteral("kind")).toInt(), catalogKindNames)) : QJsonValue()},
            {QStringLiteral("item_id"), stored.value(QStringLiteral("item_id"))},
            {QStringLiteral("quantity"), stored.value(QStringLiteral("quantity"))},
            {QStringLiteral("hours"),
             stored.contains(QStringLiteral("hours")) ? stored.value(QStringLiteral("hours")) : QJsonValue()},
            {QStringLiteral("extras"), stored.value(QStringLiteral("extras")).toArray()}};
        if (seesCosts) {
            const QJsonValue cost = stored.value(QStringLiteral("cost"));
            const qint64 lineCost = cost.isDouble()
                ? minorOf(cost.toDouble(), policy.decimals) * stored.value(QStringLiteral("priced_quantity")).toInt()
                : 0;
            anyCost = anyCost || cost.isDouble();
            costs += lineCost;
            line.insert(QStringLiteral("unit_cost"), cost);
            line.insert(QStringLiteral("supplier"), stored.value(QStringLiteral("supplier")));
            line.insert(QStringLiteral("cost_total"),
                        cost.isDouble() ? QJsonValue(majorOf(lineCost, policy.decimals)) : QJsonValue());
        }
        items.append(line);
    }
    QJsonArray additions;
    for (const QJsonValue &entry : booking.value(QStringLiteral("custom_additions")).toArray()) {
        const QJsonObject stored = entry.toObject();
        QJsonObject line{{QStringLiteral("title"), stored.value(QStringLiteral("title"))},
                         {QStringLiteral("amount"), stored.value(QStringLiteral("amount"))}};
        if (seesCosts) {
            const QJsonValue cost = stored.value(QStringLiteral("cost"));
            anyCost = anyCost || cost.isDouble();
            costs += cost.isDouble() ? minorOf(cost.toDouble(), policy.decimals) : 0;
            line.insert(QStringLiteral("unit_cost"), cost);
            line.insert(QStringLiteral("supplier"), stored.value(QStringLiteral("supplier")));
            line.insert(QStringLiteral("cost_total"), cost);
        }
        additions.append(line);
    }

    const QJsonArray payments = paymentsOf(id, request);
    QJsonArray history;
    for (const QJsonValue &entry : booking.value(QStringLiteral("history")).toArray()) {
        const QJsonObject event = entry.toObject();
        history.append(QJsonObject{
            {QStringLiteral("type"), lookupOf(event.value(QStringLiteral("type")).toInt(), historyNames)},
            {QStringLiteral("at"), event.value(QStringLiteral("at"))},
            {QStringLiteral("by_name"), memberFullName(m_backend, event.value(QStringLiteral("by")).toString())},
            {QStringLiteral("note"), event.value(QStringLiteral("note"))}});
    }
    QJsonArray allowed;
    for (int action : actionsOf(booking, request))
        allowed.append(lookupOf(action, actionNames));

    const std::optional<QJsonObject> invoice = InvoiceRules::currentOf(m_backend, id, request);
    const std::optional<QJsonObject> contract = ContractRules::inForce(m_backend, id, request);

    const qint64 deposit = booking.value(QStringLiteral("deposit_minor")).toInteger();
    const bool awaitsDeposit = status == hold || status == pendingDeposit;
    QJsonObject answer{
        {QStringLiteral("payment_plan"),
         QJsonObject{{QStringLiteral("installments"), plan},
                     {QStringLiteral("is_custom"), booking.value(QStringLiteral("plan")).isArray()}}},
        {idKey, id},
        {QStringLiteral("reference"), booking.value(QStringLiteral("reference"))},
        {QStringLiteral("status"), lookupOf(status, statusNames)},
        {QStringLiteral("venue_id"), booking.value(QStringLiteral("venue_id"))},
        {QStringLiteral("venue_name"), venue ? venue->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("space_type"), lookupOf(booking.value(QStringLiteral("space_type")).toInt(), spaceTypeNames)},
        {QStringLiteral("space_id"), booking.value(QStringLiteral("space_id"))},
        {QStringLiteral("space_name"), space ? space->name : QJsonValue(QString())},
        {QStringLiteral("hall_ids"), booking.value(QStringLiteral("hall_ids"))},
        {QStringLiteral("event_date"), booking.value(QStringLiteral("event_date"))},
        {QStringLiteral("starts_at"), booking.value(QStringLiteral("starts_at"))},
        {QStringLiteral("ends_at"), booking.value(QStringLiteral("ends_at"))},
        {QStringLiteral("session_id"), booking.value(QStringLiteral("session_id"))},
        {QStringLiteral("session_name"), booking.value(QStringLiteral("session_name"))},
        {QStringLiteral("guests"), booking.value(QStringLiteral("guests"))},
        {QStringLiteral("event_type"), booking.value(QStringLiteral("event_type_lookup"))},
        {QStringLiteral("title"), booking.value(QStringLiteral("title"))},
        {QStringLiteral("groom_name"), booking.value(QStringLiteral("groom_name"))},
        {QStringLiteral("groom_phone"), booking.value(QStringLiteral("groom_phone"))},
        {QStringLiteral("bride_name"), booking.value(QStringLiteral("bride_name"))},
        {QStringLiteral("bride_phone"), booking.value(QStringLiteral("bride_phone"))},
        {QStringLiteral("source"), booking.value(QStringLiteral("source_lookup"))},
        {QStringLiteral("notes"), booking.value(QStringLiteral("notes"))},
        {QStringLiteral("salesperson_staff_id"), booking.value(QStringLiteral("salesperson_staff_id"))},
        {QStringLiteral("salesperson_name"), QJsonValue()},
        {QStringLiteral("customer_id"), booking.value(QStringLiteral("customer_id"))},
        {QStringLiteral("customer_name"), customer ? customer->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("customer_phone"), customer ? customer->value(QStringLiteral("phone")) : QJsonValue(QString())},
        {QStringLiteral("customer_email"), customer ? customer->value(QStringLiteral("email")) : QJsonValue()},
        {QStringLiteral("customer_has_id_photo"), customer && customer->value(QStringLiteral("has_id_photo")).toBool()},
        {QStringLiteral("items"), items},
        {QStringLiteral("outside_vendors"), booking.value(QStringLiteral("outside_vendors"))},
        {QStringLiteral("custom_additions"), additions},
        {QStringLiteral("discount_reason"), booking.value(QStringLiteral("discount_reason"))},
        {QStringLiteral("quote"), booking.value(QStringLiteral("quote"))},
        {QStringLiteral("paid"), majorOf(totals.paid(), policy.decimals)},
        {QStringLiteral("balance"), majorOf(std::max<qint64>(0, totals.balance()), policy.decimals)},
        {QStringLiteral("deposit_outstanding"),
         majorOf(awaitsDeposit ? std::max<qint64>(0, deposit - totals.collected) : 0, policy.decimals)},
        {QStringLiteral("hold_expires_at"),
         status == hold ? booking.value(QStringLiteral("hold_expires_at")) : QJsonValue()},
        {QStringLiteral("allowed_actions"), allowed},
        {QStringLiteral("payments"), payments},
        {QStringLiteral("history"), history},
        {QStringLiteral("cancellation"),
         booking.value(QStringLiteral("cancellation")).isObject() ? QJsonValue(QJsonObject{
             {QStringLiteral("reason"),
              booking.value(QStringLiteral("cancellation")).toObject().value(QStringLiteral("reason"))},
             {QStringLiteral("refund_due"),
              majorOf(booking.value(QStringLiteral("cancellation"))
                          .toObject()
                          .value(QStringLiteral("refund_due_minor"))
                          .toInteger(),
                      policy.decimals)},
             {QStringLiteral("cancelled_at"),
              booking.value(QStringLiteral("cancellation")).toObject().value(QStringLiteral("cancelled_at"))}})
                                                                  : QJsonValue()},
        {QStringLiteral("created_at"), booking.value(QStringLiteral("created_at"))},
        {QStringLiteral("payment_status"), lookupOf(paymentStatusOf(booking, totals, plan), paymentStatusNames)},
        {QStringLiteral("refunded"), majorOf(totals.refunded, policy.decimals)},
        {QStringLiteral("refund_outstanding"), majorOf(std::max<qint64>(0, -totals.balance()), policy.decimals)},
        {QStringLiteral("invoice"), invoice ? QJsonValue(InvoiceRules::referenceOf(*invoice)) : QJsonValue()},
        {QStringLiteral("contract"), contract ? QJsonValue(ContractRules::referenceOf(*contract)) : QJsonValue()},
    };
    if (seesCosts) {
        const qint64 net = booking.value(QStringLiteral("total_minor")).toInteger()
            - booking.value(QStringLiteral("tax_minor")).toInteger();
        answer.insert(QStringLiteral("costs_total"),
                      anyCost ? QJsonValue(majorOf(costs, policy.decimals)) : QJsonValue());
        answer.insert(QStringLiteral("profit"),
                      anyCost ? QJsonValue(majorOf(net - costs, policy.decimals)) : QJsonValue());
        answer.insert(QStringLiteral("margin_pct"),
                      anyCost && net > 0 ? QJsonValue(std::round(double(net - costs) * 1000.0 / double(net)) / 10.0)
                                         : QJsonValue());
    }
    return request.localized(answer);
}

// --- Writes ------------------------------------------------------------------------------------

BookingRules::Outcome BookingRules::createAt(const QJsonObject &draft, const DemoRequest &request, const QDateTime &at,
                                             const QString &id, const QString &reference)
{
    const bool committing = draft.value(QStringLiteral("commit")).toBool();
    if (!isSet(draft.value(QStringLiteral("customer_id")))
        || !store()
                .records(collections::customers, request.organizationId)
                .contains(draft.value(QStringLiteral("customer_id")).toString()))
        return invalid(request, QStringLiteral("customer_id"), u"Choose the contractor.", u"اختر المتعاقد.");
    const QJsonValue eventType = draft.value(QStringLiteral("event_type"));
    if (!isSet(eventType))
        return invalid(request, QStringLiteral("event_type"), u"Choose the type of event.", u"اختر نوع المناسبة.");
    std::variant<Checked, DemoReply> result = check(draft, request, at, id, true, true);
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    const Checked &checked = std::get<Checked>(result);
    if (!checked.conflicts.isEmpty() && id.isEmpty())
        return conflictReply(checked.conflicts, request);
    const Policy policy = policyOf(request);

    QJsonObject booking = draft;
    booking.remove(QStringLiteral("commit"));
    if (!id.isEmpty())
        booking.insert(idKey, id);
    booking.insert(QStringLiteral("reference"), reference.isEmpty() ? nextReference() : reference);
    booking.insert(QStringLiteral("created_at"), wireInstant(at));
    booking.insert(QStringLiteral("status"), committing ? int(pendingDeposit) : int(hold));
    if (!committing) {
        const QDateTime expiry = std::min(at.addSecs(qint64(policy.holdHours) * 3600), checked.start);
        booking.insert(QStringLiteral("hold_expires_at"), wireInstant(expiry));
    }
    booking.insert(QStringLiteral("hold_extended"), false);
    booking.insert(QStringLiteral("plan"), QJsonValue());
    booking.insert(QStringLiteral("cancellation"), QJsonValue());
    booking.insert(QStringLiteral("history"), QJsonArray());
    apply(booking, checked, draft, request);
    addHistory(booking, 0, at, request);
    if (committing)
        addHistory(booking, 3, at, request);
    booking = bookings(request).insert(booking);
    const QString bookingId = booking.value(idKey).toString();
    DemoLedger(store(), request.organizationId)
        .record(bookingId, DemoLedger::EntryKind::charge, checked.total, at,
                QJsonObject{{QStringLiteral("reason"), QStringLiteral("booked")}});
    // Seeded bookings (given their id) keep the equipment holds the demo data gives them.
    if (id.isEmpty())
        holdEquipment(booking, request);
    return booking;
}

// Writes what the checks computed into the stored booking.
void BookingRules::apply(QJsonObject &booking, const Checked &checked, const QJsonObject &draft,
                         const DemoRequest &request)
{
    const Policy policy = policyOf(request);
    const QJsonObject lookups = readDemoData(QStringLiteral("lookups.json")).toObject();
    const auto lookupNamed = [&](const char *list, const QJsonValue &id) -> QJsonValue {
        if (!isSet(id))
            return QJsonValue();
        for (const QJsonValue &entry : lookups.value(QLatin1String(list)).toArray()) {
            if (entry.toObject().value(idKey).toVariant().toString() == id.toVariant().toString())
                return QJsonObject{{idKey, entry.toObject().value(idKey)},
                                   {QStringLiteral("name"),
                                    QJsonObject{{QStringLiteral("en"), entry.toObject().value(QStringLiteral("en"))},
                                                {QStringLiteral("ar"), entry.toObject().value(QStringLiteral("ar"))}}}};
        }
        return QJsonObject{{idKey, id}, {QStringLiteral("name"), id.toVariant().toString()}};
    };
    QJsonArray hallIds;
    for (const QString &hall : checked.space.hallIds)
        hallIds.append(hall);
    booking.insert(QStringLiteral("venue_id"), checked.venue.value(idKey));
    booking.insert(QStringLiteral("guests"), draft.value(QStringLiteral("guests")).toInt());
    booking.insert(QStringLiteral("space_type"), checked.space.kind);
    booking.insert(QStringLiteral("space_id"), checked.space.id);
    booking.insert(QStringLiteral("hall_ids"), hallIds);
    booking.insert(QStringLiteral("event_date"), checked.day.toString(Qt::ISODate));
    booking.insert(QStringLiteral("starts_at"), wireInstant(checked.start));
    booking.insert(QStringLiteral("ends_at"), wireInstant(checked.end));
    booking.insert(QStringLiteral("session_id"), checked.sessionId.isUndefined() ? QJsonValue() : checked.sessionId);
    booking.insert(QStringLiteral("session_name"),
                   checked.sessionName.isUndefined() ? QJsonValue() : checked.sessionName);
    booking.insert(QStringLiteral("items"), checked.items);
    booking.insert(QStringLiteral("custom_additions"), checked.additions);
    booking.insert(QStringLiteral("outside_vendors"), draft.value(QStringLiteral("outside_vendors")).toInt());
    booking.insert(QStringLiteral("discount_pct"), checked.discountPct);
    for (const char *key :
         {"title", "notes", "discount_reason", "groom_name", "groom_phone", "bride_name", "bride_phone"}) {
        const QJsonValue value = draft.value(QLatin1String(key));
        if (value.isString())
            booking.insert(QLatin1String(key), value.toString().trimmed());
        else if (value.isObject()) // a seeded text in both languages
            booking.insert(QLatin1String(key), value);
        else if (!booking.contains(QLatin1String(key)) || booking.value(QLatin1String(key)).isUndefined())
            booking.insert(QLatin1String(key), QJsonValue());
    }
    if (isSet(draft.value(QStringLiteral("event_type"))))
        booking.insert(QStringLiteral("event_type_lookup"),
                       lookupNamed("event_types", draft.value(QStringLiteral("event_type"))));
    if (draft.contains(QStringLiteral("source")))
        booking.insert(QStringLiteral("source_lookup"),
                       lookupNamed("booking_sources", draft.value(QStringLiteral("source"))));
    else if (!booking.contains(QStringLiteral("source_lookup")))
        booking.insert(QStringLiteral("source_lookup"), QJsonValue());
    if (draft.contains(QStringLiteral("salesperson_staff_id")))
        booking.insert(QStringLiteral("salesperson_staff_id"),
                       isSet(draft.value(QStringLiteral("salesperson_staff_id")))
                           ? draft.value(QStringLiteral("salesperson_staff_id"))
                           : QJsonValue());
    else if (!booking.contains(QStringLiteral("salesperson_staff_id")))
        booking.insert(QStringLiteral("salesperson_staff_id"), QJsonValue());
    booking.insert(QStringLiteral("quote"), quoteObject(checked, policy, QJsonArray()));
    booking.insert(QStringLiteral("total_minor"), checked.total);
    booking.insert(QStringLiteral("tax_minor"), checked.tax);
    booking.insert(QStringLiteral("deposit_minor"), checked.deposit);
}

QJsonObject BookingRules::quoteObject(const Checked &checked, const Policy &policy, const QJsonArray &conflicts)
{
    return QJsonObject{{QStringLiteral("lines"), checked.lines},
                       {QStringLiteral("subtotal"), majorOf(checked.subtotal, policy.decimals)},
                       {QStringLiteral("discount_pct"), checked.discountPct},
                       {QStringLiteral("discount_amount"), majorOf(checked.discount, policy.decimals)},
                       {QStringLiteral("tax_pct"), policy.taxPct},
                       {QStringLiteral("tax_amount"), majorOf(checked.tax, policy.decimals)},
                       {QStringLiteral("total"), majorOf(checked.total, policy.decimals)},
                       {QStringLiteral("deposit_pct"), policy.depositPct},
                       {QStringLiteral("deposit_amount"), majorOf(checked.deposit, policy.decimals)},
                       {QStringLiteral("conflicts"), conflicts}};
}

BookingRules::Outcome BookingRules::commitAt(const QString &id, const DemoRequest &request, const QDateTime &at)
{
    std::optional<QJsonObject> booking = bookings(request).find(id);
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    booking->insert(QStringLiteral("status"), int(pendingDeposit));
    booking->insert(QStringLiteral("hold_expires_at"), QJsonValue());
    addHistory(*booking, 3, at, request);
    bookings(request).replace(*booking);
    return *booking;
}

// Money against a booking: a deposit (which confirms it), an instalment or the final payment, or
// a refund, through the ledger's rules.
BookingRules::Outcome BookingRules::money(const QString &id, int paymentType, const QJsonObject &body,
                                          const DemoRequest &request, const QDateTime &at)
{
    const Policy policy = policyOf(request);
    std::optional<QJsonObject> booking = bookings(request).find(id);
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    const QJsonValue amountValue = body.value(QStringLiteral("amount"));
    if (!amountValue.isDouble() || amountValue.toDouble() <= 0)
        return invalid(request, QStringLiteral("amount"), u"Give an amount above zero.", u"أدخل مبلغًا أكبر من صفر.");
    const qint64 amount = minorOf(amountValue.toDouble(), policy.decimals);
    const QDateTime paidAt =
        body.contains(QStringLiteral("paid_at")) ? instantAt(body.value(QStringLiteral("paid_at"))) : at;
    if (!paidAt.isValid() || paidAt > now())
        return invalid(request, QStringLiteral("paid_at"), u"The day paid can’t be in the future.",
                       u"لا يمكن أن يكون يوم الدفع في المستقبل.");
    const QJsonValue method = body.value(QStringLiteral("payment_method"));
    QJsonValue methodLookup;
    for (const QJsonValue &entry :
         readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("payment_methods")).toArray()) {
        if (method.isDouble() && entry.toObject().value(idKey).toInt() == method.toInt())
            methodLookup =
                QJsonObject{{idKey, method.toInt()},
                            {QStringLiteral("name"),
                             QJsonObject{{QStringLiteral("en"), entry.toObject().value(QStringLiteral("en"))},
                                         {QStringLiteral("ar"), entry.toObject().value(QStringLiteral("ar"))}}}};
    }
    if (methodLookup.isUndefined() || methodLookup.isNull())
        return invalid(request, QStringLiteral("payment_method"), u"Choose how it was paid.", u"اختر طريقة الدفع.");
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals totals = ledger.totalsOf(id);
    int type = paymentType;
    if (type == 1 && amount >= totals.balance())
        type = 2;
    if (type == 3 && amount > -totals.balance())
        return invalid(request, QStringLiteral("amount"), u"That’s more than the refund owed.",
                       u"هذا أكثر من المبلغ المستحق استرداده.");
    const QJsonObject details{{QStringLiteral("type"), type},
                              {QStringLiteral("payment_method"), methodLookup},
                              {QStringLiteral("reference"),
                               isSet(body.value(QStringLiteral("reference")))
                                   ? QJsonValue(body.value(QStringLiteral("reference")).toString().trimmed())
                                   : QJsonValue()},
                              {QStringLiteral("note"),
                               isSet(body.value(QStringLiteral("note")))
                                   ? QJsonValue(body.value(QStringLiteral("note")).toString().trimmed())
                                   : QJsonValue()},
                              {QStringLiteral("recorded_by_name"), memberFullName(m_backend, request.memberId)},
                              {QStringLiteral("receipt_number"), QStringLiteral("RC-%1").arg(m_nextReceipt)}};
    const auto entry = ledger.record(id, type == 3 ? DemoLedger::EntryKind::refund : DemoLedger::EntryKind::payment,
                                     amount, paidAt, details);
    if (std::holds_alternative<DemoLedger::Refusal>(entry))
        return invalid(request, QStringLiteral("amount"), u"That’s more than the balance.",
                       u"هذا أكثر من الرصيد المتبقي.");
    ++m_nextReceipt;
    if (type == 0) {
        booking->insert(QStringLiteral("status"), int(confirmed));
        booking->insert(QStringLiteral("hold_expires_at"), QJsonValue());
    }
    addHistory(*booking, type == 0 ? 4 : (type == 3 ? 6 : 5), at, request);
    bookings(request).replace(*booking);
    return *booking;
}

BookingRules::Outcome BookingRules::payAt(const QString &id, int paymentType, qint64 amount, int method,
                                          const DemoRequest &request, const QDateTime &at)
{
    const Policy policy = policyOf(request);
    return money(id, paymentType,
                 QJsonObject{{QStringLiteral("amount"), majorOf(amount, policy.decimals)},
                             {QStringLiteral("payment_method"), method},
                             {QStringLiteral("paid_at"), wireInstant(at)}},
                 request, at);
}

BookingRules::Outcome BookingRules::cancelAt(const QString &id, const QString &reason, const DemoRequest &request,
                                             const QDateTime &at)
{
    std::optional<QJsonObject> booking = bookings(request).find(id);
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    const Refund refund = refundFor(*booking, request, at);
    DemoLedger ledger(store(), request.organizationId);
    const DemoLedger::Totals totals = ledger.totalsOf(id);
    // What the business keeps is what was paid less the refund owed; the rest of the price is
    // written off.
    const qint64 kept = totals.paid() - refund.due;
    if (totals.charged > kept)
        ledger.record(id, DemoLedger::EntryKind::credit, totals.charged - kept, at,
                      QJsonObject{{QStringLiteral("reason"), QStringLiteral("cancelled")}});
    booking->insert(QStringLiteral("status"), int(cancelled));
    booking->insert(QStringLiteral("hold_expires_at"), QJsonValue());
    booking->insert(QStringLiteral("cancellation"),
                    QJsonObject{{QStringLiteral("reason"), reason},
                                {QStringLiteral("refund_pct"), refund.pct},
                                {QStringLiteral("refund_due_minor"), refund.due},
                                {QStringLiteral("cancelled_at"), wireInstant(at)}});
    addHistory(*booking, 14, at, request, reason);
    bookings(request).replace(*booking);
    releaseEquipment(id, request);
    return *booking;
}

// --- Endpoints ---------------------------------------------------------------------------------

namespace {

DemoReply bookingReply(const QJsonObject &answer, int status = 200)
{
    DemoReply reply = DemoReply::ok(QJsonObject{{QStringLiteral("booking"), answer}});
    reply.status = status;
    return reply;
}

} // namespace

DemoReply BookingRules::quote(const DemoRequest &request)
{
    ensureSeeded(request);
    const QJsonObject body = request.body();
    const QString bookingId = body.value(QStringLiteral("booking_id")).toString();
    bool windowChanged = true;
    if (!bookingId.isEmpty()) {
        const std::optional<QJsonObject> booking = bookings(request).find(bookingId);
        if (!booking)
            return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
        windowChanged = booking->value(QStringLiteral("event_date")) != body.value(QStringLiteral("event_date"))
            || booking->value(QStringLiteral("space_id")) != body.value(QStringLiteral("space_id"));
    }
    std::variant<Checked, DemoReply> result = check(body, request, now(), bookingId, false, windowChanged);
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    const Checked &checked = std::get<Checked>(result);
    return DemoReply::ok(QJsonObject{
        {QStringLiteral("quote"), request.localized(quoteObject(checked, policyOf(request), checked.conflicts))}});
}

DemoReply BookingRules::create(const DemoRequest &request)
{
    ensureSeeded(request);
    Outcome made = createAt(request.body(), request, now());
    if (auto *refused = std::get_if<DemoReply>(&made))
        return *refused;
    return bookingReply(answer(std::get<QJsonObject>(made), request), 201);
}

DemoReply BookingRules::update(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, edit);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject booking = std::get<QJsonObject>(found);
    // What the body leaves out stays as booked; a session replaces hours and hours a session.
    const QJsonObject body = request.body();
    QJsonObject draft = booking;
    for (auto it = body.begin(); it != body.end(); ++it)
        draft.insert(it.key(), it.value());
    if (isSet(body.value(QStringLiteral("session_id")))) {
        draft.remove(QStringLiteral("starts_at"));
        draft.remove(QStringLiteral("ends_at"));
    } else if (body.contains(QStringLiteral("starts_at"))) {
        draft.insert(QStringLiteral("session_id"), QJsonValue());
    }
    if (draft.contains(QStringLiteral("customer_id"))
        && !store()
                .records(collections::customers, request.organizationId)
                .contains(draft.value(QStringLiteral("customer_id")).toString()))
        return invalid(request, QStringLiteral("customer_id"), u"Choose the contractor.", u"اختر المتعاقد.");
    const bool windowChanged = booking.value(QStringLiteral("event_date")) != draft.value(QStringLiteral("event_date"))
        || booking.value(QStringLiteral("space_id")) != draft.value(QStringLiteral("space_id"))
        || booking.value(QStringLiteral("session_id")) != draft.value(QStringLiteral("session_id"))
        || booking.value(QStringLiteral("starts_at")) != draft.value(QStringLiteral("starts_at"));
    std::variant<Checked, DemoReply> result =
        check(draft, request, now(), booking.value(idKey).toString(), true, windowChanged);
    if (auto *refused = std::get_if<DemoReply>(&result))
        return *refused;
    const Checked &checked = std::get<Checked>(result);
    if (!checked.conflicts.isEmpty())
        return conflictReply(checked.conflicts, request);
    const qint64 before = booking.value(QStringLiteral("total_minor")).toInteger();
    if (draft.contains(QStringLiteral("customer_id")))
        booking.insert(QStringLiteral("customer_id"), draft.value(QStringLiteral("customer_id")));
    apply(booking, checked, draft, request);
    // A custom plan that no longer adds up to the price gives way to the default one.
    qint64 planned = 0;
    for (const QJsonValue &row : booking.value(QStringLiteral("plan")).toArray())
        planned += row.toObject().value(QStringLiteral("amount_minor")).toInteger();
    if (booking.value(QStringLiteral("plan")).isArray() && planned != checked.total)
        booking.insert(QStringLiteral("plan"), QJsonValue());
    addHistory(booking, 1, now(), request);
    bookings(request).replace(booking);
    DemoLedger ledger(store(), request.organizationId);
    if (checked.total > before)
        ledger.record(booking.value(idKey).toString(), DemoLedger::EntryKind::charge, checked.total - before, now(),
                      QJsonObject{{QStringLiteral("reason"), QStringLiteral("updated")}});
    else if (checked.total < before)
        ledger.record(booking.value(idKey).toString(), DemoLedger::EntryKind::credit, before - checked.total, now(),
                      QJsonObject{{QStringLiteral("reason"), QStringLiteral("updated")}});
    holdEquipment(booking, request);
    return bookingReply(answer(booking, request));
}

DemoReply BookingRules::one(const DemoRequest &request)
{
    ensureSeeded(request);
    const std::optional<QJsonObject> booking = bookings(request).find(request.param(QStringLiteral("id")));
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    return bookingReply(answer(settled(*booking, request), request));
}

const BookingRules::ByStart &BookingRules::byStart(const DemoRequest &request)
{
    ensureSeeded(request);
    ByStart &kept = m_byStart[request.organizationId];
    // Kept bookings were settled when made, and no hold lapses while they hold.
    if (holds(kept.freshness))
        return kept;
    // The clock settles lapsed holds (a write) before anything is kept.
    QList<QJsonObject> settledBookings = bookings(request).all();
    for (QJsonObject &booking : settledBookings)
        booking = settled(booking, request);
    QList<std::pair<QDateTime, qsizetype>> starts;
    starts.reserve(settledBookings.size());
    for (qsizetype i = 0; i < settledBookings.size(); ++i)
        starts.append({instantAt(settledBookings.at(i).value(QStringLiteral("starts_at"))), i});
    std::stable_sort(starts.begin(), starts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    ByStart made;
    made.freshness = freshnessOf(settledBookings);
    for (const auto &[start, i] : starts) {
        made.bookings.append(settledBookings.at(i));
        made.starts.append(start);
        made.statuses.append(statusOf(settledBookings.at(i)));
        made.positions.append(i);
    }
    kept = std::move(made);
    return kept;
}

DemoReply BookingRules::list(const DemoRequest &request)
{
    ensureSeeded(request);
    std::set<int> statuses;
    if (const std::optional<QString> wanted = request.queryValue(QStringLiteral("status"))) {
        for (const QString &part : wanted->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int status = part.trimmed().toInt(&ok);
            if (!ok || status < 0 || status > expired)
                return invalid(request, QStringLiteral("status"), u"Unknown status.", u"حالة غير معروفة.");
            statuses.insert(status);
        }
    }
    const QString search = request.queryValue(QStringLiteral("search")).value_or(QString()).trimmed();
    const auto exact = [&](const char *key, const QJsonObject &booking) {
        const std::optional<QString> wanted = request.queryValue(QLatin1String(key));
        return !wanted || wanted->isEmpty() || booking.value(QLatin1String(key)).toString() == *wanted;
    };
    const QDate from =
        QDate::fromString(request.queryValue(QStringLiteral("date_from")).value_or(QString()), Qt::ISODate);
    const QDate to = QDate::fromString(request.queryValue(QStringLiteral("date_to")).value_or(QString()), Qt::ISODate);
    DemoRecords customers = store().records(collections::customers, request.organizationId);
    // By start: the kept run is sorted, and what the filters keep of it stays in that order.
    const ByStart &sorted = byStart(request);
    QList<qsizetype> found;
    for (qsizetype i = 0; i < sorted.bookings.size(); ++i) {
        const QJsonObject &booking = sorted.bookings.at(i);
        if (!statuses.empty() && !statuses.count(sorted.statuses.at(i)))
            continue;
        if (!exact("customer_id", booking) || !exact("venue_id", booking))
            continue;
        if (const std::optional<QString> space = request.queryValue(QStringLiteral("space_id")); space
            && !space->isEmpty() && booking.value(QStringLiteral("space_id")).toString() != *space
            && !booking.value(QStringLiteral("hall_ids")).toArray().contains(*space))
            continue;
        if (from.isValid() || to.isValid()) {
            const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
            if ((from.isValid() && day < from) || (to.isValid() && day > to))
                continue;
        }
        if (!search.isEmpty()) {
            QStringList texts{booking.value(QStringLiteral("reference")).toString()};
            for (const char *key : {"title", "groom_name", "bride_name", "groom_phone", "bride_phone"})
                texts += venues::textsOf(booking.value(QLatin1String(key)));
            if (const std::optional<QJsonObject> customer =
                    customers.find(booking.value(QStringLiteral("customer_id")).toString())) {
                texts += venues::textsOf(customer->value(QStringLiteral("name")));
                texts.append(customer->value(QStringLiteral("phone")).toString());
            }
            if (!std::any_of(texts.cbegin(), texts.cend(),
                             [&](const QString &text) { return text.contains(search, Qt::CaseInsensitive); }))
                continue;
        }
        found.append(i);
    }
    // A row reads the booking's money and space: only the page's rows are made.
    return DemoReply::page(
        QStringLiteral("bookings"), found.size(), [&](qsizetype i) { return row(sorted.bookings.at(found.at(i)), request); },
        request);
}

DemoReply BookingRules::bookableSpaces(const DemoRequest &request)
{
    ensureSeeded(request);
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    if (!store().records(collections::venues, request.organizationId).contains(venueId))
        return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
    // The space of the booking being edited stays offered even when it no longer takes bookings.
    QString kept;
    if (const std::optional<QString> bookingId = request.queryValue(QStringLiteral("booking_id"))) {
        if (const std::optional<QJsonObject> booking = bookings(request).find(*bookingId))
            kept = booking->value(QStringLiteral("space_id")).toString();
    }
    QJsonArray spaces;
    for (const Space &space : spacesOf(venueId, request)) {
        if (!space.active && space.id != kept)
            continue;
        QJsonArray hallIds;
        for (const QString &hall : space.hallIds)
            hallIds.append(hall);
        QJsonObject entry{{QStringLiteral("hourly_enabled"), space.hourly},
                          {QStringLiteral("space_type"), lookupOf(space.kind, spaceTypeNames)},
                          {QStringLiteral("space_id"), space.id},
                          {QStringLiteral("name"), space.name},
                          {QStringLiteral("hall_ids"), hallIds},
                          {QStringLiteral("min_guests"), space.minGuests},
                          {QStringLiteral("max_guests"), space.maxGuests},
                          {QStringLiteral("turnover_buffer_minutes"), space.bufferMinutes},
                          {QStringLiteral("sessions"), space.sessions}};
        if (space.hourly) {
            entry.insert(QStringLiteral("hourly_rate"), space.hourlyRate);
            entry.insert(QStringLiteral("hourly_min_hours"), space.minHours);
            entry.insert(QStringLiteral("hourly_max_hours"), space.maxHours);
        }
        spaces.append(entry);
    }
    return DemoReply::ok(QJsonObject{{QStringLiteral("spaces"), request.localized(spaces)}});
}

DemoReply BookingRules::extendHoldOf(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, extendHold);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject booking = std::get<QJsonObject>(found);
    const Policy policy = policyOf(request);
    const QDateTime start = instantAt(booking.value(QStringLiteral("starts_at")));
    const QDateTime expiry = instantAt(booking.value(QStringLiteral("hold_expires_at")));
    booking.insert(QStringLiteral("hold_expires_at"),
                   wireInstant(std::min(expiry.addSecs(qint64(policy.holdHours) * 3600), start)));
    booking.insert(QStringLiteral("hold_extended"), true);
    addHistory(booking, 2, now(), request);
    bookings(request).replace(booking);
    return bookingReply(answer(booking, request));
}

// Re-checks the slot of a hold before it becomes a booking: what changed while it was held (a
// repair, blocked time) stands in its way.
DemoReply BookingRules::commitHold(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, commit);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QJsonObject booking = std::get<QJsonObject>(found);
    if (std::optional<DemoReply> clash = clashOf(booking, request))
        return *clash;
    Outcome done = commitAt(booking.value(idKey).toString(), request, now());
    return bookingReply(answer(std::get<QJsonObject>(done), request));
}

std::optional<DemoReply> BookingRules::clashOf(const QJsonObject &booking, const DemoRequest &request)
{
    std::variant<Checked, DemoReply> result =
        check(booking, request, now(), booking.value(idKey).toString(), false, false);
    if (const Checked *checked = std::get_if<Checked>(&result); checked && !checked->conflicts.isEmpty())
        return conflictReply(checked->conflicts, request);
    return std::nullopt;
}

// Money against a booking the member may take `action` on: a deposit re-checks the slot of a hold
// it confirms.
DemoReply BookingRules::moneyReply(const DemoRequest &request, Action action, int paymentType)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, action);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QJsonObject booking = std::get<QJsonObject>(found);
    if (action == recordDeposit && statusOf(booking) == hold) {
        if (std::optional<DemoReply> clash = clashOf(booking, request))
            return *clash;
    }
    Outcome done = money(booking.value(idKey).toString(), paymentType, request.body(), request, now());
    if (auto *refused = std::get_if<DemoReply>(&done))
        return *refused;
    return bookingReply(answer(std::get<QJsonObject>(done), request));
}

DemoReply BookingRules::deposit(const DemoRequest &request)
{
    return moneyReply(request, recordDeposit, 0);
}

DemoReply BookingRules::payment(const DemoRequest &request)
{
    return moneyReply(request, recordPayment, 1);
}

DemoReply BookingRules::refundOf(const DemoRequest &request)
{
    return moneyReply(request, refund, 3);
}

DemoReply BookingRules::cancelBooking(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, cancel);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QString reason = request.body().value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty() || reason.size() > reasonMaxLength)
        return invalid(request, QStringLiteral("reason"), u"Say why, in up to 500 characters.",
                       u"اذكر السبب في حدود ٥٠٠ حرف.");
    Outcome done = cancelAt(std::get<QJsonObject>(found).value(idKey).toString(), reason, request, now());
    return bookingReply(answer(std::get<QJsonObject>(done), request));
}

DemoReply BookingRules::cancellationPreview(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, cancel);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QJsonObject booking = std::get<QJsonObject>(found);
    const Policy policy = policyOf(request);
    const Refund refund = refundFor(booking, request, now());
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    return DemoReply::ok(QJsonObject{{QStringLiteral("preview"),
                                      QJsonObject{{QStringLiteral("paid"), majorOf(totals.paid(), policy.decimals)},
                                                  {QStringLiteral("refund_pct"), refund.pct},
                                                  {QStringLiteral("refund_due"), majorOf(refund.due, policy.decimals)},
                                                  {QStringLiteral("days_before_event"), refund.days}}}});
}

// A custom plan: every row a day up to the event and an amount above zero, adding up to the price.
DemoReply BookingRules::replacePlan(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, editPlan);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject booking = std::get<QJsonObject>(found);
    const Policy policy = policyOf(request);
    const QJsonValue rowsValue = request.body().value(QStringLiteral("installments"));
    const QJsonArray rows = rowsValue.toArray();
    if (!rowsValue.isArray() || rows.isEmpty())
        return invalid(request, QStringLiteral("installments"), u"Add at least one installment.",
                       u"أضف قسطًا واحدًا على الأقل.");
    const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
    QJsonArray plan;
    qint64 sum = 0;
    QDate previous;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const QString prefix = QStringLiteral("installments.%1.").arg(i);
        const QDate due =
            QDate::fromString(row.value(QStringLiteral("due_date")).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!due.isValid() || due > day || (previous.isValid() && due < previous))
            return invalid(request, prefix + QStringLiteral("due_date"), u"Due days run in order and end by the event.",
                           u"تأتي أيام الاستحقاق بالترتيب وتنتهي بيوم المناسبة.");
        const QJsonValue amount = row.value(QStringLiteral("amount"));
        if (!amount.isDouble() || amount.toDouble() <= 0)
            return invalid(request, prefix + QStringLiteral("amount"), u"Give an amount above zero.",
                           u"أدخل مبلغًا أكبر من صفر.");
        const qint64 minor = minorOf(amount.toDouble(), policy.decimals);
        sum += minor;
        previous = due;
        plan.append(QJsonObject{{QStringLiteral("due_date"), due.toString(Qt::ISODate)},
                                {QStringLiteral("amount_minor"), minor}});
    }
    const qint64 total = booking.value(QStringLiteral("total_minor")).toInteger();
    if (sum != total) {
        const QString english = QStringLiteral("The installments add up to %1, not the total of %2.")
                                    .arg(majorOf(sum, policy.decimals), 0, 'f', policy.decimals)
                                    .arg(majorOf(total, policy.decimals), 0, 'f', policy.decimals);
        const QString arabic = QStringLiteral("مجموع الأقساط %1 وليس الإجمالي %2.")
                                   .arg(majorOf(sum, policy.decimals), 0, 'f', policy.decimals)
                                   .arg(majorOf(total, policy.decimals), 0, 'f', policy.decimals);
        return DemoReply::invalid(QStringLiteral("installments"),
                                  request.language() == QStringLiteral("ar") ? arabic : english);
    }
    booking.insert(QStringLiteral("plan"), plan);
    addHistory(booking, 7, now(), request);
    bookings(request).replace(booking);
    return bookingReply(answer(booking, request));
}

} // namespace velmora::demo

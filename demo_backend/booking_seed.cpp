// The demo organization's bookings: about three hundred, from six months before the demo's today
// to six months after it, made on first use by the server's own rules (priced, checked for
// clashes, paid through the ledger) from a fixed seed, so every run of one day shows the same
// business. The bookings the other demo data names (the equipment holds of data/
// resource_reservations.json) come first with their ids and references; the rest are drawn.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QTimeZone>

#include <algorithm>
#include <random>

namespace velmora::demo {

namespace {

constexpr int seededBookings = 300;
constexpr int daysAround = 182;
constexpr unsigned drawSeed = 20260615;

QJsonObject seedText(const QString &english, const QString &arabic)
{
    return QJsonObject{{QStringLiteral("en"), english}, {QStringLiteral("ar"), arabic}};
}

// A booking the other demo data already names.
struct Anchor {
    const char *id;
    const char *reference;
    const char *customer;
    const char *hall;
    const char *session; // null: by the hour
    int day;             // days from today
    int fromHour;        // hourly bookings
    int hours;
    int guests;
    int eventType;
    const char16_t *titleEnglish;
    const char16_t *titleArabic;
    QList<std::pair<const char *, int>> items;
    enum Fate { paidInFull, deposited, committed, held } fate;
};

const QList<Anchor> &anchors()
{
    static const QList<Anchor> list{
        {"bkg-otaibi-engagement",
         "BK-1052",
         "cus-noura-otaibi",
         "hall-jasmine",
         "ses-jasmine-evening",
         -9,
         0,
         0,
         120,
         1,
         u"Noura Al-Otaibi engagement",
         u"خطوبة نورة العتيبي",
         {{"cat-gardens-grill-dinner", 1}, {"cat-gardens-chairs", 120}, {"cat-gardens-fairy-lights", 2}},
         Anchor::paidInFull},
        {"bkg-rajhi-dinner",
         "BK-1047",
         "cus-rajhi-trading",
         "hall-coral",
         "ses-coral-evening",
         -7,
         0,
         0,
         220,
         4,
         u"Al Rajhi Trading annual dinner",
         u"العشاء السنوي للراجحي للتجارة",
         {{"cat-seaside-seafood", 1}, {"cat-seaside-conference-chairs", 220}, {"cat-seaside-microphones", 4}},
         Anchor::paidInFull},
        {"bkg-palace-gala",
         "BK-1063",
         "cus-palace-gala",
         "hall-pearl",
         "ses-pearl-evening",
         -5,
         0,
         0,
         200,
         4,
         u"Palace Gala Evening",
         u"أمسية القصر الاحتفالية",
         {{"cat-palace-royal-dinner", 1},
          {"cat-palace-chiavari", 200},
          {"cat-palace-round-tables", 20},
          {"cat-palace-sound", 1},
          {"cat-palace-led-screen", 1}},
         Anchor::paidInFull},
        {"bkg-marina-summit",
         "BK-1070",
         "cus-red-sea-tech",
         "hall-marina",
         nullptr,
         1,
         10,
         4,
         100,
         3,
         u"Red Sea Tech Summit",
         u"قمة تقنية البحر الأحمر",
         {{"cat-seaside-business-lunch", 1},
          {"cat-seaside-microphones", 6},
          {"cat-seaside-projector", 2},
          {"cat-seaside-conference-chairs", 100},
          {"cat-seaside-podium", 2}},
         Anchor::paidInFull},
        {"bkg-shammari-engagement",
         "BK-1076",
         "cus-turki-shammari",
         "hall-jasmine",
         "ses-jasmine-evening",
         2,
         0,
         0,
         140,
         1,
         u"Al-Shammari engagement",
         u"خطوبة الشمري",
         {{"cat-gardens-afternoon-tea", 1},
          {"cat-gardens-chairs", 140},
          {"cat-gardens-fairy-lights", 2},
          {"cat-gardens-heaters", 6}},
         Anchor::deposited},
        {"bkg-forum-dinner",
         "BK-1072",
         "cus-business-forum",
         "hall-pearl",
         "ses-pearl-evening",
         3,
         0,
         0,
         150,
         4,
         u"Saudi Business Forum dinner",
         u"عشاء منتدى الأعمال السعودي",
         {{"cat-palace-royal-dinner", 1},
          {"cat-palace-chiavari", 150},
          {"cat-palace-round-tables", 15},
          {"cat-palace-sound", 1},
          {"cat-palace-led-screen", 1}},
         Anchor::committed},
        {"bkg-chamber-dinner",
         "BK-1074",
         "cus-jeddah-chamber",
         "hall-coral",
         "ses-coral-evening",
         4,
         0,
         0,
         250,
         4,
         u"Jeddah Chamber dinner",
         u"عشاء الغرفة التجارية بجدة",
         {{"cat-seaside-seafood", 1},
          {"cat-seaside-conference-chairs", 250},
          {"cat-seaside-microphones", 4},
          {"cat-seaside-podium", 1},
          {"cat-seaside-projector", 1}},
         Anchor::paidInFull},
        {"bkg-dossari-wedding",
         "BK-1071",
         "cus-abdullah-dossari",
         "hall-crystal",
         "ses-crystal-evening",
         6,
         0,
         0,
         450,
         0,
         u"Al-Dossari wedding",
         u"زفاف الدوسري",
         {{"cat-palace-royal-dinner", 1},
          {"cat-palace-chiavari", 450},
          {"cat-palace-round-tables", 45},
          {"cat-palace-led-screen", 2},
          {"cat-palace-sound", 1},
          {"cat-palace-kosha-stage", 1}},
         Anchor::deposited},
        {"bkg-ghamdi-wedding",
         "BK-1073",
         "cus-reem-ghamdi",
         "hall-rose",
         "ses-rose-evening",
         10,
         0,
         0,
         380,
         0,
         u"Al-Ghamdi wedding",
         u"زفاف الغامدي",
         {{"cat-gardens-grill-dinner", 1},
          {"cat-gardens-chairs", 380},
          {"cat-gardens-fairy-lights", 4},
          {"cat-gardens-heaters", 10}},
         Anchor::deposited},
        {"bkg-mutairi-engagement",
         "BK-1079",
         "cus-hessa-mutairi",
         "hall-pearl",
         "ses-pearl-afternoon",
         20,
         0,
         0,
         120,
         1,
         u"Al-Mutairi engagement lunch",
         u"غداء خطوبة المطيري",
         {{"cat-palace-arabic-lunch", 1}, {"cat-palace-chiavari", 120}, {"cat-palace-round-tables", 12}},
         Anchor::held},
    };
    return list;
}

const QList<std::pair<const char16_t *, const char16_t *>> &grooms()
{
    static const QList<std::pair<const char16_t *, const char16_t *>> names{{u"Abdulrahman", u"عبدالرحمن"},
                                                                            {u"Saad", u"سعد"},
                                                                            {u"Faris", u"فارس"},
                                                                            {u"Mansour", u"منصور"},
                                                                            {u"Rayan", u"ريان"},
                                                                            {u"Hamza", u"حمزة"},
                                                                            {u"Badr", u"بدر"},
                                                                            {u"Anas", u"أنس"}};
    return names;
}

const QList<std::pair<const char16_t *, const char16_t *>> &brides()
{
    static const QList<std::pair<const char16_t *, const char16_t *>> names{
        {u"Lujain", u"لجين"}, {u"Haya", u"هيا"},   {u"Shoug", u"شوق"},  {u"Ghala", u"غلا"},
        {u"Reema", u"ريما"},  {u"Deema", u"ديمة"}, {u"Layan", u"ليان"}, {u"Najd", u"نجد"}};
    return names;
}

// The family part of a person's name ("Faisal Al-Qahtani" → "Al-Qahtani", "فيصل القحطاني" →
// "القحطاني").
QString familyOf(const QString &name)
{
    return name.section(QLatin1Char(' '), 1);
}

// What the seed does with a drawn booking.
enum class Fate { paidInFull, partlyPaid, deposited, committed, held, expiredHold, cancelledAfterDeposit };

} // namespace

void seedDemoBookings(BookingRules &rules, DemoBackend &backend)
{
    DemoRequest request;
    request.organizationId = DemoStore::seedOrganization();
    request.memberId = QStringLiteral("usr-demo-owner");
    DemoRequest sales = request;
    sales.memberId = QStringLiteral("usr-demo-sales");
    DemoStore &store = backend.store();
    const QDate today = store.today();
    const QTimeZone zone = demoZone();
    const QDateTime now = backend.now();
    const BookingRules::Policy policy = rules.policyOf(request);
    const auto at = [&](int days, int hour) { return QDateTime(today.addDays(days), QTime(hour, 0), zone); };
    const auto earlier = [&](const QDateTime &a, const QDateTime &b) { return std::min(a, b); };

    // Money as a member records it: the deposit some days after booking, the balance before the
    // event (never after the server's now).
    const auto settleMoney = [&](const QJsonObject &booking, Fate fate, const QDateTime &made, std::mt19937 &draw) {
        const QString id = booking.value(QStringLiteral("id")).toString();
        const QDateTime start =
            QDateTime::fromString(booking.value(QStringLiteral("starts_at")).toString(), Qt::ISODate);
        const qint64 total = booking.value(QStringLiteral("total_minor")).toInteger();
        const qint64 deposit = booking.value(QStringLiteral("deposit_minor")).toInteger();
        const int method = int(draw() % 5);
        if (fate == Fate::held || fate == Fate::expiredHold)
            return;
        const QDateTime committedAt = earlier(made.addSecs(3600 * 20), now.addSecs(-60));
        rules.commitAt(id, request, committedAt);
        if (fate == Fate::committed)
            return;
        const QDateTime depositAt = earlier(made.addDays(2), now.addSecs(-60));
        rules.payAt(id, 0, deposit, method, request, depositAt);
        if (fate == Fate::cancelledAfterDeposit) {
            const QDateTime cancelAt =
                earlier(depositAt.addDays(int(draw() % 40) + 1), earlier(start.addDays(-3), now.addSecs(-30)));
            const QDateTime cancelledAt = std::max(cancelAt, depositAt);
            const BookingRules::Outcome cancelled = rules.cancelAt(
                id, QStringLiteral("The family moved the celebration to another city."), request, cancelledAt);
            // Most refunds are paid back within the week; some are still owed.
            const qint64 due = std::get<QJsonObject>(cancelled)
                                   .value(QStringLiteral("cancellation"))
                                   .toObject()
                                   .value(QStringLiteral("refund_due_minor"))
                                   .toInteger();
            const QDateTime refundAt = cancelledAt.addDays(5);
            if (due > 0 && refundAt < now && draw() % 4 != 0)
                rules.payAt(id, 3, due, method, request, refundAt);
            return;
        }
        if (fate == Fate::deposited)
            return;
        const QDateTime balanceAt = earlier(start.addDays(-policy.balanceDueDays - 1), now.addSecs(-60));
        if (balanceAt <= depositAt)
            return;
        const qint64 rest = total - deposit;
        rules.payAt(id, 1, fate == Fate::partlyPaid ? rest / 2 : rest, method, request, balanceAt);
    };

    // The bookings the rest of the demo data names.
    for (const Anchor &anchor : anchors()) {
        const std::optional<QJsonObject> hall =
            store.records(collections::halls, request.organizationId).find(QLatin1String(anchor.hall));
        QJsonArray items;
        for (const auto &[itemId, quantity] : anchor.items)
            items.append(QJsonObject{{QStringLiteral("item_id"), QLatin1String(itemId)},
                                     {QStringLiteral("quantity"), quantity}});
        QJsonObject draft{{QStringLiteral("venue_id"), hall->value(QStringLiteral("venue_id"))},
                          {QStringLiteral("space_type"), 0},
                          {QStringLiteral("space_id"), QLatin1String(anchor.hall)},
                          {QStringLiteral("event_date"), today.addDays(anchor.day).toString(Qt::ISODate)},
                          {QStringLiteral("guests"), anchor.guests},
                          {QStringLiteral("items"), items},
                          {QStringLiteral("outside_vendors"), 0},
                          {QStringLiteral("custom_additions"), QJsonArray()},
                          {QStringLiteral("discount_pct"), 0},
                          {QStringLiteral("customer_id"), QLatin1String(anchor.customer)},
                          {QStringLiteral("event_type"), anchor.eventType},
                          {QStringLiteral("source"), 1},
                          {QStringLiteral("title"),
                           seedText(QString::fromUtf16(anchor.titleEnglish), QString::fromUtf16(anchor.titleArabic))}};
        if (anchor.session) {
            draft.insert(QStringLiteral("session_id"), QLatin1String(anchor.session));
        } else {
            draft.insert(QStringLiteral("starts_at"), wireInstant(at(anchor.day, anchor.fromHour)));
            draft.insert(QStringLiteral("ends_at"), wireInstant(at(anchor.day, anchor.fromHour + anchor.hours)));
        }
        const bool held = anchor.fate == Anchor::held;
        const QDateTime made = held ? now.addSecs(-3600 * 10) : at(anchor.day - 45, 11);
        const BookingRules::Outcome outcome =
            rules.createAt(draft, request, made, QLatin1String(anchor.id), QLatin1String(anchor.reference));
        if (const auto *booking = std::get_if<QJsonObject>(&outcome)) {
            std::mt19937 draw(qHash(QLatin1String(anchor.id)));
            const Fate fate = anchor.fate == Anchor::paidInFull ? Fate::paidInFull
                : anchor.fate == Anchor::deposited              ? Fate::deposited
                : anchor.fate == Anchor::committed              ? Fate::committed
                                                                : Fate::held;
            settleMoney(*booking, fate, made, draw);
        }
    }

    // One event going on now: a few hours on the Garden Terrace around the demo clock's hour.
    {
        const QDateTime local = now.toTimeZone(zone);
        const QDateTime from = QDateTime(local.date(), QTime(local.time().hour(), 0), zone).addSecs(-3600);
        const QJsonObject draft{
            {QStringLiteral("venue_id"), QStringLiteral("ven-palace")},
            {QStringLiteral("space_type"), 0},
            {QStringLiteral("space_id"), QStringLiteral("hall-terrace")},
            {QStringLiteral("event_date"), from.date().toString(Qt::ISODate)},
            {QStringLiteral("starts_at"), wireInstant(from)},
            {QStringLiteral("ends_at"), wireInstant(from.addSecs(4 * 3600))},
            {QStringLiteral("guests"), 80},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("item_id"), QStringLiteral("cat-palace-coffee")},
                                    {QStringLiteral("quantity"), 1}}}},
            {QStringLiteral("customer_id"), QStringLiteral("cus-najd-medical")},
            {QStringLiteral("event_type"), 4},
            {QStringLiteral("source"), 3},
            {QStringLiteral("title"),
             seedText(QStringLiteral("Najd Medical Group team afternoon"),
                      QStringLiteral("لقاء فريق مجموعة نجد الطبية"))}};
        const QDateTime madeAt = from.addDays(-30);
        const BookingRules::Outcome outcome = rules.createAt(draft, request, madeAt);
        std::mt19937 ownDraw(drawSeed);
        if (const auto *booking = std::get_if<QJsonObject>(&outcome))
            settleMoney(*booking, Fate::paidInFull, madeAt, ownDraw);
    }

    // The rest, drawn.
    std::mt19937 draw(drawSeed);
    const auto pick = [&](int count) { return int(draw() % unsigned(std::max(1, count))); };
    const auto chance = [&](int percent) { return pick(100) < percent; };
    const QList<QJsonObject> customers = store.records(collections::customers, request.organizationId).all();
    QList<QJsonObject> people;
    QList<QJsonObject> companies;
    for (const QJsonObject &customer : customers)
        (customer.value(QStringLiteral("is_company")).toBool() ? companies : people).append(customer);
    const QList<QJsonObject> catalog = store.records(collections::catalogItems, request.organizationId).all();
    QList<BookingRules::Space> spaces;
    for (const QJsonObject &venue : store.records(collections::venues, request.organizationId).all())
        spaces += rules.spacesOf(venue.value(QStringLiteral("id")).toString(), request);

    int made = int(store.records(collections::bookings, request.organizationId).all().size());
    for (int attempt = 0; made < seededBookings && attempt < seededBookings * 6; ++attempt) {
        const BookingRules::Space &space = spaces.at(pick(int(spaces.size())));
        if (space.kind == 1 && !chance(30))
            continue;
        const int day = pick(2 * daysAround + 1) - daysAround;
        QJsonObject draft{{QStringLiteral("venue_id"), space.venueId},
                          {QStringLiteral("space_type"), space.kind},
                          {QStringLiteral("space_id"), space.id},
                          {QStringLiteral("event_date"), today.addDays(day).toString(Qt::ISODate)},
                          {QStringLiteral("outside_vendors"), chance(8) ? 1 + pick(2) : 0},
                          {QStringLiteral("source"), pick(7)}};
        if (!space.sessions.isEmpty() && (!space.hourly || chance(50))) {
            draft.insert(QStringLiteral("session_id"),
                         space.sessions.at(pick(int(space.sessions.size()))).toObject().value(QStringLiteral("id")));
        } else if (space.hourly) {
            const int hours = space.minHours + pick(space.maxHours - space.minHours + 1);
            const int from = 10 + 2 * pick((22 - hours - 10) / 2 + 1);
            draft.insert(QStringLiteral("starts_at"), wireInstant(at(day, from)));
            draft.insert(QStringLiteral("ends_at"), wireInstant(at(day, from + hours)));
        } else {
            continue;
        }
        const int guests = std::clamp(((space.minGuests + pick(space.maxGuests - space.minGuests + 1)) / 10) * 10,
                                      space.minGuests, space.maxGuests);
        draft.insert(QStringLiteral("guests"), guests);

        // What kind of event: weddings in the big halls, engagements and family days in the small
        // ones, business by the sea.
        const bool seaside = space.venueId == QStringLiteral("ven-seaside");
        const int eventType = seaside ? QList<int>{4, 3, 4, 5, 2, 0}.at(pick(6))
            : space.maxGuests >= 400  ? QList<int>{0, 0, 0, 1, 5}.at(pick(5))
                                      : QList<int>{1, 1, 2, 5, 0, 6}.at(pick(6));
        draft.insert(QStringLiteral("event_type"), eventType);
        const bool business = eventType == 3 || eventType == 4;
        const QJsonObject customer =
            (business ? companies : people).at(pick(int((business ? companies : people).size())));
        draft.insert(QStringLiteral("customer_id"), customer.value(QStringLiteral("id")));
        const QString nameEnglish =
            customer.value(QStringLiteral("name")).toObject().value(QStringLiteral("en")).toString();
        const QString nameArabic =
            customer.value(QStringLiteral("name")).toObject().value(QStringLiteral("ar")).toString();
        static const QList<std::pair<QString, QString>> kinds{
            {QStringLiteral("%1 wedding"), QStringLiteral("زفاف %1")},
            {QStringLiteral("%1 engagement"), QStringLiteral("خطوبة %1")},
            {QStringLiteral("%1 birthday"), QStringLiteral("عيد ميلاد %1")},
            {QStringLiteral("%1 conference"), QStringLiteral("مؤتمر %1")},
            {QStringLiteral("%1 annual dinner"), QStringLiteral("العشاء السنوي لـ%1")},
            {QStringLiteral("%1 graduation"), QStringLiteral("حفل تخرج %1")},
            {QStringLiteral("%1 family gathering"), QStringLiteral("تجمع عائلة %1")}};
        const QString whoEnglish = business ? nameEnglish : familyOf(nameEnglish);
        const QString whoArabic = business ? nameArabic : familyOf(nameArabic);
        draft.insert(QStringLiteral("title"),
                     seedText(kinds.at(eventType).first.arg(whoEnglish), kinds.at(eventType).second.arg(whoArabic)));
        if (eventType <= 1) {
            const auto &groom = grooms().at(pick(int(grooms().size())));
            const auto &bride = brides().at(pick(int(brides().size())));
            const QJsonObject brideFamily =
                people.at(pick(int(people.size()))).value(QStringLiteral("name")).toObject();
            draft.insert(QStringLiteral("groom_name"),
                         seedText(QString::fromUtf16(groom.first) + QLatin1Char(' ') + whoEnglish,
                                  QString::fromUtf16(groom.second) + QLatin1Char(' ') + whoArabic));
            draft.insert(QStringLiteral("bride_name"),
                         seedText(QString::fromUtf16(bride.first) + QLatin1Char(' ')
                                      + familyOf(brideFamily.value(QStringLiteral("en")).toString()),
                                  QString::fromUtf16(bride.second) + QLatin1Char(' ')
                                      + familyOf(brideFamily.value(QStringLiteral("ar")).toString())));
            draft.insert(QStringLiteral("groom_phone"),
                         QStringLiteral("+96655%1").arg(1000000 + int(draw() % 8999999)));
            draft.insert(QStringLiteral("bride_phone"),
                         QStringLiteral("+96656%1").arg(1000000 + int(draw() % 8999999)));
        }

        // The menu: a food of the space (or its package), perhaps drinks and a service.
        QJsonArray items;
        const auto offered = [&](int kind) {
            QList<QJsonObject> found;
            for (const QJsonObject &item : catalog) {
                if (item.value(QStringLiteral("venue_id")).toString() != space.venueId
                    || item.value(QStringLiteral("kind")).toInt() != kind
                    || !item.value(QStringLiteral("is_active")).toBool(true))
                    continue;
                const QJsonArray prices = item.value(QStringLiteral("hall_prices")).toArray();
                const bool here = std::any_of(prices.cbegin(), prices.cend(), [&](const QJsonValue &price) {
                    return space.hallIds.contains(price.toObject().value(QStringLiteral("hall_id")).toString());
                });
                const int minimum = item.value(QStringLiteral("min_guests")).toInt(0);
                const int maximum = item.value(QStringLiteral("max_guests")).toInt(100000);
                if (here && guests >= minimum && guests <= maximum)
                    found.append(item);
            }
            return found;
        };
        const auto add = [&](int kind, int percent) {
            const QList<QJsonObject> found = offered(kind);
            if (found.isEmpty() || !chance(percent))
                return;
            const QJsonObject item = found.at(pick(int(found.size())));
            QJsonObject selection{{QStringLiteral("item_id"), item.value(QStringLiteral("id"))},
                                  {QStringLiteral("quantity"), 1}};
            if (item.value(QStringLiteral("price_unit")).toInt() == 2)
                selection.insert(QStringLiteral("hours"), 1 + pick(3));
            const QJsonArray extras = item.value(QStringLiteral("extras")).toArray();
            if (!extras.isEmpty() && chance(30))
                selection.insert(QStringLiteral("extras"),
                                 QJsonArray{extras.at(pick(int(extras.size())))
                                                .toObject()
                                                .value(QStringLiteral("name"))
                                                .toObject()
                                                .value(QStringLiteral("en"))});
            items.append(selection);
        };
        if (chance(20))
            add(3, 100);
        else
            add(0, 90);
        add(1, 50);
        add(2, 40);
        draft.insert(QStringLiteral("items"), items);
        QJsonArray additions;
        if (chance(10))
            additions.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Welcome signage")},
                                         {QStringLiteral("amount"), 750}});
        draft.insert(QStringLiteral("custom_additions"), additions);
        if (chance(15)) {
            draft.insert(QStringLiteral("discount_pct"), chance(50) ? 5 : 10);
            draft.insert(QStringLiteral("discount_reason"),
                         seedText(QStringLiteral("Returning customer"), QStringLiteral("عميل دائم")));
        } else {
            draft.insert(QStringLiteral("discount_pct"), 0);
        }

        // Its fate, by when it happens.
        const QDateTime start = at(day, 12);
        Fate fate = Fate::paidInFull;
        QDateTime madeAt = at(day - 20 - pick(130), 10 + pick(8));
        if (start < now) {
            const int roll = pick(100);
            fate = roll < 8 ? Fate::cancelledAfterDeposit
                : roll < 13 ? Fate::expiredHold
                : roll < 18 ? Fate::partlyPaid
                            : Fate::paidInFull;
        } else {
            const int roll = pick(100);
            if (roll < 12) {
                fate = Fate::held;
                madeAt = now.addSecs(-3600 * (1 + pick(60)));
            } else if (roll < 28) {
                fate = Fate::committed;
            } else if (roll < 33) {
                fate = Fate::cancelledAfterDeposit;
            } else {
                fate =
                    day <= policy.balanceDueDays ? (chance(70) ? Fate::paidInFull : Fate::partlyPaid) : Fate::deposited;
            }
            madeAt = earlier(madeAt, now.addSecs(-3600 * (61 + pick(24 * 20))));
            if (fate == Fate::held)
                madeAt = now.addSecs(-3600 * (1 + pick(60)));
        }
        const BookingRules::Outcome outcome = rules.createAt(draft, (made % 3 == 0 ? sales : request), madeAt);
        const auto *booking = std::get_if<QJsonObject>(&outcome);
        if (!booking)
            continue; // the slot was taken (or too soon when it was asked): draw another
        settleMoney(*booking, fate, madeAt, draw);
        ++made;
    }
}

} // namespace velmora::demo

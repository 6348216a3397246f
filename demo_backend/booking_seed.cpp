// The demo organization's bookings: about three hundred, from six months before the demo's today
// to six months after it, made on first use by the server's own rules (priced, checked for
// clashes, paid through the ledger) from a fixed seed, so every run of one day shows the same
// business. The bookings the other demo data names (the equipment holds of data/
// resource_reservations.json) are data (data/named_bookings.json) and come first with their ids
// and references; the rest are drawn.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QTimeZone>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace velmora::demo {

namespace {

// Counts the bookings in the store, so the named ones and the one going on now are part of the
// three hundred.
constexpr int seededBookings = 300;
// Reaches this many days to either side of today, both ends included: 365 possible days.
constexpr int daysAround = 182;
constexpr unsigned drawSeed = 20260615;

QJsonObject seedText(const QString &english, const QString &arabic)
{
    return QJsonObject{{QStringLiteral("en"), english}, {QStringLiteral("ar"), arabic}};
}

const QList<std::pair<const char16_t *, const char16_t *>> &grooms()
{
    // First names only; drawEvent puts a family name after them.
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
    // Takes everything after the first space, so a family name of several words stays whole, and a
    // name of one word has no family part.
    return name.section(QLatin1Char(' '), 1);
}

// What the seed does with a booking once it is made.
enum class Fate { paidInFull, partlyPaid, deposited, committed, held, expiredHold, cancelledAfterDeposit };

// Knows four of the fates; the others come from drawFate alone. An unknown word throws and stops
// the seeding, so a misspelt entry in the data is noticed rather than given some default.
Fate namedFate(const QString &name)
{
    static const QHash<QString, Fate> fates{{QStringLiteral("paidInFull"), Fate::paidInFull},
                                            {QStringLiteral("deposited"), Fate::deposited},
                                            {QStringLiteral("committed"), Fate::committed},
                                            {QStringLiteral("held"), Fate::held}};
    const auto found = fates.constFind(name);
    if (found == fates.cend())
        throw std::runtime_error(("Demo data named_bookings.json has an unknown fate: " + name).toStdString());
    return *found;
}

} // namespace

// The seed's ground: who books, the day and clock it counts from, the policy and the draws.
class BookingSeed {
public:
    // m_today is read through m_store, which works because m_store is declared before it. The
    // sales request is a copy taken once the organization is set, and the policy is read last
    // because it needs the finished request.
    BookingSeed(BookingRules &rules, DemoBackend &backend)
        : m_rules(rules), m_store(backend.store()), m_today(m_store.today()), m_now(backend.now())
    {
        m_request.organizationId = DemoStore::seedOrganization();
        m_request.memberId = QStringLiteral("usr-demo-owner");
        m_sales = m_request;
        m_sales.memberId = QStringLiteral("usr-demo-sales");
        m_policy = rules.policyOf(m_request);
    }

    // The bookings the rest of the demo data names, as data/named_bookings.json gives them.
    void makeNamed();
    // One event going on now: a few hours on the Garden Terrace around the demo clock's hour.
    void makeOneGoingOn();
    // The rest, drawn until there are `seededBookings`.
    void makeDrawn();

private:
    // Counts days from the demo's today and reads the hour on the demo zone's clock. The hour has
    // to be 0 to 23, or QTime is invalid.
    QDateTime at(int days, int hour) const { return QDateTime(m_today.addDays(days), QTime(hour, 0), demoZone()); }
    static QDateTime earlier(const QDateTime &a, const QDateTime &b) { return std::min(a, b); }
    // Gives 0 to count - 1, and 0 for a count below one, which also keeps the modulo from dividing
    // by zero. Plain modulo on mt19937 gives the same number with every standard library, which
    // the standard distributions do not promise. Each call uses up one draw, so adding, removing
    // or reordering calls changes the bookings drawn afterwards.
    int pick(int count) { return int(m_draw() % unsigned(std::max(1, count))); }
    // chance(30) holds for the draws 0 to 29, chance(100) for all of them; even a certain chance
    // uses a draw.
    bool chance(int percent) { return pick(100) < percent; }

    // Money as a member records it: the deposit some days after booking, the balance before the
    // event (never after the server's now).
    void settleMoney(const QJsonObject &booking, Fate fate, const QDateTime &made, std::mt19937 &draw);
    // A drawn booking's slot in `space` on `day`, its vendors and source; none when the space
    // takes no booking of the kind drawn.
    std::optional<QJsonObject> drawSlot(const BookingRules::Space &space, int day);
    // Who books and what: the event type, the customer, the title and a couple for a wedding or
    // an engagement.
    void drawEvent(QJsonObject &draft, const BookingRules::Space &space);
    // The menu: a food of the space (or its package), perhaps drinks and a service; a custom
    // addition and a discount now and then.
    void drawMenu(QJsonObject &draft, const BookingRules::Space &space, int guests);
    // What becomes of it, by when it happens, and when it was made.
    Fate drawFate(int day, QDateTime &madeAt);

    BookingRules &m_rules;
    DemoStore &m_store;
    // Today and now are taken once, so the whole seeding counts from one moment however long it
    // runs.
    const QDate m_today;
    const QDateTime m_now;
    // The owner's request, used for reads, payments and most bookings; m_sales differs from it in
    // the member alone and makes some of the drawn bookings.
    DemoRequest m_request;
    DemoRequest m_sales;
    BookingRules::Policy m_policy;
    // Shared by the drawn bookings only. The named one and the one going on now have engines of
    // their own, so their draws do not shift this sequence.
    std::mt19937 m_draw{drawSeed};
    // makeDrawn fills these three lists before its loop; drawEvent and drawMenu read them and must
    // not run earlier.
    QList<QJsonObject> m_people;
    QList<QJsonObject> m_companies;
    QList<QJsonObject> m_catalog;
};

// Walks a booking through its life in order of time and stops where its fate ends: commit,
// deposit, then either a cancellation with its refund or the balance. No step is dated later than
// now. The caller passes the engine, so that a booking with draws of its own does not disturb the
// shared ones.
void BookingSeed::settleMoney(const QJsonObject &booking, Fate fate, const QDateTime &made, std::mt19937 &draw)
{
    const QString id = booking.value(QStringLiteral("id")).toString();
    const QDateTime start = QDateTime::fromString(booking.value(QStringLiteral("starts_at")).toString(), Qt::ISODate);
    const qint64 total = booking.value(QStringLiteral("total_minor")).toInteger();
    const qint64 deposit = booking.value(QStringLiteral("deposit_minor")).toInteger();
    // Drawn before the first return, so a hold uses up a draw as well. The same method serves the
    // deposit, the balance and any refund.
    const int method = int(draw() % 5);
    // A hold stays as createAt made it. An expired one gets no extra step here either; what sets
    // it apart is how long ago it was made.
    if (fate == Fate::held || fate == Fate::expiredHold)
        return;
    // Twenty hours after the booking was made, or a minute ago if that is still to come. The
    // deposit below has the same cap and a longer delay, so it cannot come before the commitment.
    const QDateTime committedAt = earlier(made.addSecs(3600 * 20), m_now.addSecs(-60));
    m_rules.commitAt(id, m_request, committedAt);
    if (fate == Fate::committed)
        return;
    const QDateTime depositAt = earlier(made.addDays(2), m_now.addSecs(-60));
    m_rules.payAt(id, 0, deposit, method, m_request, depositAt);
    if (fate == Fate::cancelledAfterDeposit) {
        // Between 1 and 40 days after the deposit, but no later than three days before the start
        // and half a minute before now.
        const QDateTime cancelAt =
            earlier(depositAt.addDays(int(draw() % 40) + 1), earlier(start.addDays(-3), m_now.addSecs(-30)));
        // For a deposit paid close to the event, three days before the start can be earlier than
        // the deposit itself. With the event two days off and the deposit paid twelve hours ago,
        // the limit is yesterday, so the cancellation moves up to the deposit's time.
        const QDateTime cancelledAt = std::max(cancelAt, depositAt);
        // The amount owed is read from the answer with std::get, which throws if the rules refused
        // the cancellation, so a refusal here ends the seeding.
        const BookingRules::Outcome cancelled = m_rules.cancelAt(
            id, QStringLiteral("The family moved the celebration to another city."), m_request, cancelledAt);
        // Most refunds are paid back within the week; some are still owed.
        const qint64 due = std::get<QJsonObject>(cancelled)
                               .value(QStringLiteral("cancellation"))
                               .toObject()
                               .value(QStringLiteral("refund_due_minor"))
                               .toInteger();
        const QDateTime refundAt = cancelledAt.addDays(5);
        // Paid only when something is owed and the fifth day has already passed; then three draws
        // in four pay it. The draw stands last, so it is used up only when the other two
        // conditions hold.
        if (due > 0 && refundAt < m_now && draw() % 4 != 0)
            m_rules.payAt(id, 3, due, method, m_request, refundAt);
        return;
    }
    if (fate == Fate::deposited)
        return;
    // One day before the balance falls due, or a minute ago if that day is still ahead.
    const QDateTime balanceAt = earlier(start.addDays(-m_policy.balanceDueDays - 1), m_now.addSecs(-60));
    // The balance has to follow the deposit. When both are capped at a minute ago they are equal,
    // and the booking keeps just its deposit, even with the fate paidInFull.
    if (balanceAt <= depositAt)
        return;
    // With a total of 10000 and a deposit of 3000 the rest is 7000: partlyPaid pays 3500 of it,
    // paidInFull all. Halving drops an odd minor unit.
    const qint64 rest = total - deposit;
    m_rules.payAt(id, 1, fate == Fate::partlyPaid ? rest / 2 : rest, method, m_request, balanceAt);
}

// Turns each entry of the data into the same kind of draft the rules take from a request, so named
// bookings are priced and checked like the rest. Days in the data are offsets from today, which
// keeps them in place relative to the demo's date.
void BookingSeed::makeNamed()
{
    const QJsonArray named = readDemoData(QStringLiteral("named_bookings.json")).toArray();
    DemoRecords halls = m_store.records(collections::halls, m_request.organizationId);
    for (const QJsonValue &entry : named) {
        const QJsonObject booking = entry.toObject();
        const QString id = booking.value(QStringLiteral("id")).toString();
        const QString hallId = booking.value(QStringLiteral("space_id")).toString();
        // The entry names only its hall; the venue comes from the hall's record. An unknown hall
        // throws, because no draft can be made without it.
        const std::optional<QJsonObject> hall = halls.find(hallId);
        if (!hall)
            throw std::runtime_error(("Demo data named_bookings.json names an unknown hall: " + hallId).toStdString());
        const int day = booking.value(QStringLiteral("day")).toInt();
        QJsonObject draft{{QStringLiteral("venue_id"), hall->value(QStringLiteral("venue_id"))},
                          {QStringLiteral("space_type"), 0},
                          {QStringLiteral("space_id"), hallId},
                          {QStringLiteral("event_date"), m_today.addDays(day).toString(Qt::ISODate)},
                          {QStringLiteral("guests"), booking.value(QStringLiteral("guests"))},
                          {QStringLiteral("items"), booking.value(QStringLiteral("items"))},
                          {QStringLiteral("outside_vendors"), 0},
                          {QStringLiteral("custom_additions"), QJsonArray()},
                          {QStringLiteral("discount_pct"), 0},
                          {QStringLiteral("customer_id"), booking.value(QStringLiteral("customer_id"))},
                          {QStringLiteral("event_type"), booking.value(QStringLiteral("event_type"))},
                          {QStringLiteral("source"), 1},
                          {QStringLiteral("title"), booking.value(QStringLiteral("title"))}};
        // A draft carries either a session or its own start and end, never both.
        if (booking.contains(QStringLiteral("session_id"))) {
            draft.insert(QStringLiteral("session_id"), booking.value(QStringLiteral("session_id")));
        } else {
            const int from = booking.value(QStringLiteral("from_hour")).toInt();
            draft.insert(QStringLiteral("starts_at"), wireInstant(at(day, from)));
            draft.insert(QStringLiteral("ends_at"), wireInstant(at(day, from + booking.value(QStringLiteral("hours")).toInt())));
        }
        const Fate fate = namedFate(booking.value(QStringLiteral("fate")).toString());
        // A hold is made ten hours ago so that it is recent, whatever the day of its event. The
        // others are made at 11 o'clock, 45 days before theirs.
        const QDateTime made = fate == Fate::held ? m_now.addSecs(-3600 * 10) : at(day - 45, 11);
        const BookingRules::Outcome outcome = m_rules.createAt(draft, m_request, made, id,
                                                               booking.value(QStringLiteral("reference")).toString());
        // If the rules refuse a named booking it is left out without an error, and the ones after
        // it still go ahead.
        if (const auto *made_ = std::get_if<QJsonObject>(&outcome)) {
            const QByteArray idText = id.toLatin1();
            // Seeded from the id, so the draws of a booking do not depend on its place in the list
            // or on the entries around it. QLatin1String only points into idText, so idText has to
            // outlive it.
            std::mt19937 draw(qHash(QLatin1String(idText)));
            settleMoney(*made_, fate, made, draw);
        }
    }
}

void BookingSeed::makeOneGoingOn()
{
    const QDateTime local = m_now.toTimeZone(demoZone());
    // The full hour before the current one: at 15:40 the event runs from 14:00 to 18:00, so it has
    // been going for one to two hours. Just after midnight it starts the day before, which is why
    // event_date is taken from this start and not from today.
    const QDateTime from = QDateTime(local.date(), QTime(local.time().hour(), 0), demoZone()).addSecs(-3600);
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
         seedText(QStringLiteral("Najd Medical Group team afternoon"), QStringLiteral("لقاء فريق مجموعة نجد الطبية"))}};
    const QDateTime madeAt = from.addDays(-30);
    const BookingRules::Outcome outcome = m_rules.createAt(draft, m_request, madeAt);
    // Begins from the same seed as m_draw but is a separate engine, so settling this booking
    // leaves the drawn ones as they are.
    std::mt19937 ownDraw(drawSeed);
    if (const auto *booking = std::get_if<QJsonObject>(&outcome))
        settleMoney(*booking, Fate::paidInFull, madeAt, ownDraw);
}

std::optional<QJsonObject> BookingSeed::drawSlot(const BookingRules::Space &space, int day)
{
    // The entries of a braced list are evaluated left to right, so the draws for vendors and
    // source come in a fixed order. About 8 in 100 bookings bring one or two outside vendors.
    QJsonObject draft{{QStringLiteral("venue_id"), space.venueId},
                      {QStringLiteral("space_type"), space.kind},
                      {QStringLiteral("space_id"), space.id},
                      {QStringLiteral("event_date"), m_today.addDays(day).toString(Qt::ISODate)},
                      {QStringLiteral("outside_vendors"), chance(8) ? 1 + pick(2) : 0},
                      {QStringLiteral("source"), pick(7)}};
    // A space with sessions that also lets by the hour takes either way half the time; one without
    // hourly booking has to use a session. With neither, there is no slot to draw and the caller
    // tries again.
    if (!space.sessions.isEmpty() && (!space.hourly || chance(50))) {
        draft.insert(QStringLiteral("session_id"),
                     space.sessions.at(pick(int(space.sessions.size()))).toObject().value(QStringLiteral("id")));
    } else if (space.hourly) {
        // The length runs from minHours to maxHours, both included.
        const int hours = space.minHours + pick(space.maxHours - space.minHours + 1);
        // Starts on an even hour from 10 on, so that the event ends by 22. For 4 hours there are
        // (22 - 4 - 10) / 2 + 1 = 5 choices, 10 to 18; for 5 hours there are 4, and the latest
        // ends at 21.
        const int from = 10 + 2 * pick((22 - hours - 10) / 2 + 1);
        draft.insert(QStringLiteral("starts_at"), wireInstant(at(day, from)));
        draft.insert(QStringLiteral("ends_at"), wireInstant(at(day, from + hours)));
    } else {
        return std::nullopt;
    }
    return draft;
}

void BookingSeed::drawEvent(QJsonObject &draft, const BookingRules::Space &space)
{
    // Weddings in the big halls, engagements and family days in the small ones, business by the
    // sea.
    const bool seaside = space.venueId == QStringLiteral("ven-seaside");
    // A type listed more than once is drawn more often: weddings (0) are three in five where a
    // space takes 400 guests or more. The numbers are positions in the kinds list below, and 3 and
    // 4 are the business ones.
    const int eventType = seaside ? QList<int>{4, 3, 4, 5, 2, 0}.at(pick(6))
        : space.maxGuests >= 400  ? QList<int>{0, 0, 0, 1, 5}.at(pick(5))
                                  : QList<int>{1, 1, 2, 5, 0, 6}.at(pick(6));
    draft.insert(QStringLiteral("event_type"), eventType);
    const bool business = eventType == 3 || eventType == 4;
    const QJsonObject customer =
        (business ? m_companies : m_people).at(pick(int((business ? m_companies : m_people).size())));
    draft.insert(QStringLiteral("customer_id"), customer.value(QStringLiteral("id")));
    const QString nameEnglish = customer.value(QStringLiteral("name")).toObject().value(QStringLiteral("en")).toString();
    const QString nameArabic = customer.value(QStringLiteral("name")).toObject().value(QStringLiteral("ar")).toString();
    static const QList<std::pair<QString, QString>> kinds{
        {QStringLiteral("%1 wedding"), QStringLiteral("زفاف %1")},
        {QStringLiteral("%1 engagement"), QStringLiteral("خطوبة %1")},
        {QStringLiteral("%1 birthday"), QStringLiteral("عيد ميلاد %1")},
        {QStringLiteral("%1 conference"), QStringLiteral("مؤتمر %1")},
        {QStringLiteral("%1 annual dinner"), QStringLiteral("العشاء السنوي لـ%1")},
        {QStringLiteral("%1 graduation"), QStringLiteral("حفل تخرج %1")},
        {QStringLiteral("%1 family gathering"), QStringLiteral("تجمع عائلة %1")}};
    // A company is named in full; for a person the title carries the family part alone.
    const QString whoEnglish = business ? nameEnglish : familyOf(nameEnglish);
    const QString whoArabic = business ? nameArabic : familyOf(nameArabic);
    draft.insert(QStringLiteral("title"),
                 seedText(kinds.at(eventType).first.arg(whoEnglish), kinds.at(eventType).second.arg(whoArabic)));
    // Only weddings and engagements go on to name a couple. Neither is a business type, so the
    // name in the title is a family's and serves as the groom's below.
    if (eventType > 1)
        return;
    const auto &groom = grooms().at(pick(int(grooms().size())));
    const auto &bride = brides().at(pick(int(brides().size())));
    // The bride's family is another draw from the same customers, so it can happen to be the
    // groom's.
    const QJsonObject brideFamily = m_people.at(pick(int(m_people.size()))).value(QStringLiteral("name")).toObject();
    draft.insert(QStringLiteral("groom_name"),
                 seedText(QString::fromUtf16(groom.first) + QLatin1Char(' ') + whoEnglish,
                          QString::fromUtf16(groom.second) + QLatin1Char(' ') + whoArabic));
    draft.insert(QStringLiteral("bride_name"),
                 seedText(QString::fromUtf16(bride.first) + QLatin1Char(' ')
                              + familyOf(brideFamily.value(QStringLiteral("en")).toString()),
                          QString::fromUtf16(bride.second) + QLatin1Char(' ')
                              + familyOf(brideFamily.value(QStringLiteral("ar")).toString())));
    // The sum lies between 1000000 and 9999998, so the drawn part has seven digits every time,
    // with no padding needed.
    draft.insert(QStringLiteral("groom_phone"), QStringLiteral("+96655%1").arg(1000000 + int(m_draw() % 8999999)));
    draft.insert(QStringLiteral("bride_phone"), QStringLiteral("+96656%1").arg(1000000 + int(m_draw() % 8999999)));
}

void BookingSeed::drawMenu(QJsonObject &draft, const BookingRules::Space &space, int guests)
{
    QJsonArray items;
    // Finds what could really be ordered here: active items of the venue and kind, priced for at
    // least one hall of the space and fit for this number of guests. An item without is_active
    // counts as active, and missing guest limits mean 0 and 100000.
    const auto offered = [&](int kind) {
        QList<QJsonObject> found;
        for (const QJsonObject &item : m_catalog) {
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
    // Adds at most one item of a kind. When nothing is on offer no draw is made, so a change in
    // the catalog also shifts the draws that follow.
    const auto add = [&](int kind, int percent) {
        const QList<QJsonObject> found = offered(kind);
        if (found.isEmpty() || !chance(percent))
            return;
        const QJsonObject item = found.at(pick(int(found.size())));
        QJsonObject selection{{QStringLiteral("item_id"), item.value(QStringLiteral("id"))},
                              {QStringLiteral("quantity"), 1}};
        if (item.value(QStringLiteral("price_unit")).toInt() == 2)
            selection.insert(QStringLiteral("hours"), 1 + pick(3));
        // An extra is picked by its English name, as the selection holds no other key for it.
        const QJsonArray extras = item.value(QStringLiteral("extras")).toArray();
        if (!extras.isEmpty() && chance(30))
            selection.insert(QStringLiteral("extras"), QJsonArray{extras.at(pick(int(extras.size())))
                                                                      .toObject()
                                                                      .value(QStringLiteral("name"))
                                                                      .toObject()
                                                                      .value(QStringLiteral("en"))});
        items.append(selection);
    };
    // One booking in five looks for a package in place of a food, which it gets if one is offered;
    // the others take a food nine times in ten. Drinks and a service are drawn either way.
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
    // Fifteen in a hundred get 5 or 10 percent off, and the reason goes in together with the
    // discount.
    if (chance(15)) {
        draft.insert(QStringLiteral("discount_pct"), chance(50) ? 5 : 10);
        draft.insert(QStringLiteral("discount_reason"),
                     seedText(QStringLiteral("Returning customer"), QStringLiteral("عميل دائم")));
    } else {
        draft.insert(QStringLiteral("discount_pct"), 0);
    }
}

// Uses noon of the event's day to tell past events from those to come. The time it was made comes
// back through madeAt, since the fate decides how recent it must be.
Fate BookingSeed::drawFate(int day, QDateTime &madeAt)
{
    const QDateTime start = at(day, 12);
    Fate fate = Fate::paidInFull;
    // Between 20 and 149 days before the event, at an hour from 10 to 17.
    madeAt = at(day - 20 - pick(130), 10 + pick(8));
    if (start < m_now) {
        // For past events, out of a hundred: 8 cancelled, 5 expired holds, 5 partly paid and 82
        // paid in full. None stays held or merely committed.
        const int roll = pick(100);
        return roll < 8 ? Fate::cancelledAfterDeposit
            : roll < 13 ? Fate::expiredHold
            : roll < 18 ? Fate::partlyPaid
                        : Fate::paidInFull;
    }
    // For events to come: 12 holds, 16 committed, 5 cancelled, and the other 67 with at least a
    // deposit.
    const int roll = pick(100);
    if (roll < 12) {
        fate = Fate::held;
        madeAt = m_now.addSecs(-3600 * (1 + pick(60)));
    } else if (roll < 28) {
        fate = Fate::committed;
    } else if (roll < 33) {
        fate = Fate::cancelledAfterDeposit;
    } else {
        // Paying beyond the deposit is left to events within balanceDueDays, because settleMoney
        // dates the balance a day before it is due, which for these has already passed. Later
        // events stop at the deposit.
        fate = day <= m_policy.balanceDueDays ? (chance(70) ? Fate::paidInFull : Fate::partlyPaid) : Fate::deposited;
    }
    // An event far ahead could otherwise be booked in the future. The cap is 61 to 540 hours ago,
    // and 61 hours leave room for the deposit, which settleMoney dates two days later.
    madeAt = earlier(madeAt, m_now.addSecs(-3600 * (61 + pick(24 * 20))));
    // The cap has just moved holds back with the rest, so a hold gets a recent time again, 1 to 60
    // hours ago.
    if (fate == Fate::held)
        madeAt = m_now.addSecs(-3600 * (1 + pick(60)));
    return fate;
}

void BookingSeed::makeDrawn()
{
    // Sorted apart because business events draw from the companies and the others from the people.
    for (const QJsonObject &customer : m_store.records(collections::customers, m_request.organizationId).all())
        (customer.value(QStringLiteral("is_company")).toBool() ? m_companies : m_people).append(customer);
    m_catalog = m_store.records(collections::catalogItems, m_request.organizationId).all();
    QList<BookingRules::Space> spaces;
    for (const QJsonObject &venue : m_store.records(collections::venues, m_request.organizationId).all())
        spaces += m_rules.spacesOf(venue.value(QStringLiteral("id")).toString(), m_request);

    // Starts from what the store already holds, so this step has to run after the other two to
    // fill up to the total.
    int made = int(m_store.records(collections::bookings, m_request.organizationId).all().size());
    // Refused slots and skipped spaces use up attempts. After 1800 the loop ends even with fewer
    // bookings, so a full calendar cannot keep it running forever.
    for (int attempt = 0; made < seededBookings && attempt < seededBookings * 6; ++attempt) {
        const BookingRules::Space &space = spaces.at(pick(int(spaces.size())));
        // A combined space is kept three times in ten, which leaves more of the bookings to the
        // single halls.
        if (space.kind == 1 && !chance(30))
            continue;
        const int day = pick(2 * daysAround + 1) - daysAround;
        std::optional<QJsonObject> draft = drawSlot(space, day);
        if (!draft)
            continue;
        // Rounded down to a ten, then brought back into the space's range. With 25 to 120 guests,
        // a draw of 117 gives 110, while 28 gives 20 and is raised to 25.
        const int guests = std::clamp(((space.minGuests + pick(space.maxGuests - space.minGuests + 1)) / 10) * 10,
                                      space.minGuests, space.maxGuests);
        draft->insert(QStringLiteral("guests"), guests);
        drawEvent(*draft, space);
        drawMenu(*draft, space, guests);
        QDateTime madeAt;
        const Fate fate = drawFate(day, madeAt);
        // The sales member makes every third booking. The count moves on success alone, so after a
        // refusal the next try is made by the same member.
        const BookingRules::Outcome outcome = m_rules.createAt(*draft, (made % 3 == 0 ? m_sales : m_request), madeAt);
        const auto *booking = std::get_if<QJsonObject>(&outcome);
        if (!booking)
            continue; // the slot was taken (or too soon when it was asked): draw another
        settleMoney(*booking, fate, madeAt, m_draw);
        ++made;
    }
}

// The order matters: the named bookings take their slots first, then the one going on now, and the
// drawn ones fit around both because the rules refuse a clash. An exception from the data goes on
// to the caller.
void seedDemoBookings(BookingRules &rules, DemoBackend &backend)
{
    BookingSeed seed(rules, backend);
    seed.makeNamed();
    seed.makeOneGoingOn();
    seed.makeDrawn();
}

} // namespace velmora::demo

// The demo organization's expenses: about two hundred over the twelve months up to the demo's
// today, made on first use from a fixed seed so every run of one day shows the same books. Each
// venue pays its rent, its electricity and its staff's meals every month, decorates a hall every
// other month and services each hall now and then; the organization pays its advertising and its
// van's fuel; and some of the bookings' costs (photographers, bands, flowers, screens) are expenses
// of their booking, paid once the event is over and still to pay before it. This month's rent of
// the Seaside, the electricity bills of the last thirty days and the last two weeks' repairs are
// still to pay too.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/expense_rules.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <random>

namespace velmora::demo {

namespace {

constexpr unsigned expenseDrawSeed = 20260101;
constexpr int seededMonths = 12;
// How many of the bookings' costs become expenses, at most.
constexpr int seededBookingCosts = 36;
// The bookings whose costs are listed: from this many days back to this many ahead.
constexpr int bookingCostDaysBack = 182;
constexpr int bookingCostDaysAhead = 60;

QJsonObject expenseSeedText(const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

// Reasons and payment methods as lookups.json numbers them.
enum SeedReason { rent = 0, utilities = 1, maintenance = 3, supplies = 4, marketing = 5, transport = 6, other = 7 };
enum SeedMethod { cash = 0, bankTransfer = 1, card = 2 };

struct SeedVenue {
    const char *id;
    const char *code;
    double rent;
    double electricity;
    QList<const char *> halls;
    const char16_t *florist;
    const char16_t *floristArabic;
};

const QList<SeedVenue> &seedVenues()
{
    static const QList<SeedVenue> venues{
        {"ven-palace", "PAL", 85000, 14500, {"hall-crystal", "hall-pearl", "hall-terrace"}, u"Bloom Riyadh", u"بلوم الرياض"},
        {"ven-gardens", "GAR", 60000, 9800, {"hall-rose", "hall-jasmine"}, u"Bloom Riyadh", u"بلوم الرياض"},
        {"ven-seaside", "SEA", 70000, 12200, {"hall-coral", "hall-marina"}, u"Jeddah Flowers", u"زهور جدة"},
    };
    return venues;
}

struct SeedRepair {
    const char16_t *english;
    const char16_t *arabic;
};

const QList<SeedRepair> &seedRepairs()
{
    static const QList<SeedRepair> repairs{
        {u"Air conditioning service", u"صيانة أجهزة التكييف"},
        {u"Chandelier cleaning and bulbs", u"تنظيف الثريات وتغيير المصابيح"},
        {u"Sound system repair", u"إصلاح نظام الصوت"},
        {u"Carpet deep cleaning", u"تنظيف عميق للسجاد"},
        {u"Stage lighting repair", u"إصلاح إضاءة المسرح"},
        {u"Door and lock repairs", u"إصلاح الأبواب والأقفال"},
    };
    return repairs;
}

} // namespace

// The seed's ground: the day and zone it counts from, its draws and the records it adds.
class ExpenseSeed {
public:
    ExpenseSeed(ExpenseRules &rules, const DemoRequest &request)
        : m_rules(rules), m_request(request), m_today(rules.m_backend.store().today()), m_draw(expenseDrawSeed),
          m_records(rules.m_backend.store().records(collections::expenses, request.organizationId))
    {
    }

    void makeMonthly();
    void makeBookingCosts();

private:
    struct Made {
        QDate day;
        SeedReason reason;
        QJsonObject description;
        double amount;
        std::optional<SeedMethod> method; // none: still to pay
        const char *venueId = nullptr;
        const char *spaceId = nullptr;
        QJsonValue vendor;
        QString reference;
    };
    void add(const Made &made);
    // A whole number of riyals between `low` and `high`, now and then with halalas.
    double amountBetween(double low, double high)
    {
        const double whole = std::round(low + double(m_draw() % 1000) / 999.0 * (high - low));
        return m_draw() % 3 == 0 ? whole + double(m_draw() % 100) / 100.0 : whole;
    }
    // The day `dayOfMonth` of the month `monthsBack` before today's; none when it is after today.
    std::optional<QDate> dayIn(int monthsBack, int dayOfMonth) const
    {
        const QDate first = QDate(m_today.year(), m_today.month(), 1).addMonths(-monthsBack);
        const QDate day = first.addDays(std::min(dayOfMonth, first.daysInMonth()) - 1);
        return day <= m_today ? std::optional<QDate>(day) : std::nullopt;
    }

    ExpenseRules &m_rules;
    const DemoRequest &m_request;
    const QDate m_today;
    std::mt19937 m_draw;
    DemoRecords m_records;
};

void ExpenseSeed::add(const Made &made)
{
    const int decimals = m_rules.decimalsOf(m_request);
    QJsonObject expense{
        {QStringLiteral("reason"), QString::number(int(made.reason))},
        {QStringLiteral("description"), made.description},
        {QStringLiteral("amount_minor"), double(std::llround(made.amount * std::pow(10.0, decimals)))},
        {QStringLiteral("spent_at"), wireInstant(QDateTime(made.day, QTime(0, 0), demoZone()))},
        {QStringLiteral("payment_method"), made.method ? QJsonValue(QString::number(int(*made.method))) : QJsonValue()},
        {QStringLiteral("venue_id"), made.venueId ? QJsonValue(QLatin1String(made.venueId)) : QJsonValue()},
        {QStringLiteral("space_id"), made.spaceId ? QJsonValue(QLatin1String(made.spaceId)) : QJsonValue()},
        {QStringLiteral("vendor"), made.vendor},
        {QStringLiteral("reference"), made.reference.isEmpty() ? QJsonValue() : QJsonValue(made.reference)},
        {QStringLiteral("media_ids"), QJsonArray()},
        {QStringLiteral("status"), made.method ? int(ExpenseRules::paid) : int(ExpenseRules::planned)},
        {QStringLiteral("created_by"), QStringLiteral("usr-demo-owner")},
    };
    m_records.insert(expense);
}

void ExpenseSeed::makeMonthly()
{
    const QList<SeedVenue> &venues = seedVenues();
    int repair = 0;
    for (int back = seededMonths - 1; back >= 0; --back) {
        const QDate month = QDate(m_today.year(), m_today.month(), 1).addMonths(-back);
        const QString stamp = month.toString(QStringLiteral("yyyyMM"));
        // The summer months burn more electricity.
        const double season = month.month() >= 6 && month.month() <= 9 ? 1.45 : 1.0;
        if (const std::optional<QDate> day = dayIn(back, 3))
            add({*day, marketing, expenseSeedText(u"Social media advertising", u"إعلانات وسائل التواصل الاجتماعي"),
                 amountBetween(3500, 7500), card, nullptr, nullptr,
                 expenseSeedText(u"Snap Ads Arabia", u"سناب للإعلانات العربية"), QStringLiteral("ADS-") + stamp});
        if (const std::optional<QDate> day = dayIn(back, 24); day && back % 3 == 1)
            add({*day, transport, expenseSeedText(u"Delivery van fuel and service", u"وقود الشاحنة وصيانتها"),
                 amountBetween(900, 1600), cash, nullptr, nullptr, QJsonValue(), QString()});
        for (int v = 0; v < venues.size(); ++v) {
            const SeedVenue &venue = venues.at(v);
            const QString code = QLatin1String(venue.code);
            if (const std::optional<QDate> day = dayIn(back, 1)) {
                const bool due = back == 0 && v == 2; // the Seaside's rent of this month is still to pay
                add({*day, rent, expenseSeedText(u"Monthly rent", u"الإيجار الشهري"), venue.rent,
                     due ? std::nullopt : std::optional<SeedMethod>(bankTransfer), venue.id, nullptr,
                     expenseSeedText(u"Al Noor Properties", u"النور العقارية"),
                     QStringLiteral("RENT-%1-%2").arg(code, stamp)});
            }
            if (const std::optional<QDate> day = dayIn(back, 12))
                add({*day, utilities, expenseSeedText(u"Electricity bill", u"فاتورة الكهرباء"),
                     std::round(venue.electricity * season) + double(m_draw() % 100) / 100.0,
                     // A bill of the last thirty days is still to pay.
                     day->daysTo(m_today) < 30 ? std::nullopt : std::optional<SeedMethod>(v == 1 ? card : bankTransfer),
                     venue.id,
                     nullptr, expenseSeedText(u"Saudi Electricity Company", u"الشركة السعودية للكهرباء"),
                     QStringLiteral("SEC-%1-%2").arg(code, stamp)});
            if (const std::optional<QDate> day = dayIn(back, 20))
                add({*day, other, expenseSeedText(u"Staff meals on event nights", u"وجبات الموظفين في ليالي المناسبات"),
                     amountBetween(1800, 3600), cash, venue.id, nullptr,
                     expenseSeedText(u"Al Tazaj Catering", u"الطازج للتموين"), QString()});
            if (const std::optional<QDate> day = dayIn(back, 7); day && (back + v) % 2 == 0) {
                const char *hall = venue.halls.at((back / 2) % venue.halls.size());
                add({*day, supplies, expenseSeedText(u"Fresh flowers and table decoration", u"زهور طبيعية وتزيين الطاولات"),
                     amountBetween(2500, 6000), card, venue.id, hall,
                     expenseSeedText(venue.florist, venue.floristArabic), QString()});
            }
            // Each hall is serviced about three times a year, one after the other.
            for (int h = 0; h < venue.halls.size(); ++h) {
                if ((back + 2 * v + 5 * h) % 4 != 0)
                    continue;
                const std::optional<QDate> day = dayIn(back, 15 + h);
                if (!day)
                    continue;
                const SeedRepair &work = seedRepairs().at(repair++ % seedRepairs().size());
                const bool due = day->daysTo(m_today) < 14; // the last two weeks' work is still to pay
                add({*day, maintenance, expenseSeedText(work.english, work.arabic), amountBetween(800, 5200),
                     due ? std::nullopt : std::optional<SeedMethod>(h % 2 == 0 ? cash : bankTransfer), venue.id,
                     venue.halls.at(h), expenseSeedText(u"Bright Maintenance Co.", u"شركة برايت للصيانة"), QString()});
            }
        }
    }
}

void ExpenseSeed::makeBookingCosts()
{
    BookingRules *bookings = m_rules.m_backend.bookingRules();
    if (!bookings)
        return;
    DemoRecords catalog = m_rules.m_backend.store().records(collections::catalogItems, m_request.organizationId);
    // A copy: the expenses added below are writes, after which the bookings' kept order is made again.
    const BookingRules::ByStart kept = bookings->byStart(m_request);
    const QList<QJsonObject> &ordered = kept.bookings;
    const QList<int> &statuses = kept.statuses;
    const int decimals = m_rules.decimalsOf(m_request);
    // Upcoming events' costs first (a third of them), then those of events already over.
    QList<qsizetype> visits;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        if (BookingRules::dayOf(ordered.at(i)) > m_today)
            visits.append(i);
    }
    for (qsizetype i = ordered.size() - 1; i >= 0; --i) {
        if (BookingRules::dayOf(ordered.at(i)) <= m_today)
            visits.append(i);
    }
    int made = 0;
    int upcoming = 0;
    int eligible = 0;
    for (qsizetype i : std::as_const(visits)) {
        if (made >= seededBookingCosts)
            break;
        const QJsonObject &booking = ordered.at(i);
        const int status = statuses.at(i);
        if (status != BookingRules::confirmed && status != BookingRules::inProgress && status != BookingRules::completed)
            continue;
        const QDate eventDay = BookingRules::dayOf(booking);
        if (eventDay < m_today.addDays(-bookingCostDaysBack) || eventDay > m_today.addDays(bookingCostDaysAhead))
            continue;
        // What the business buys from others for the event: drinks, services and equipment.
        QList<QJsonObject> lines;
        for (const QJsonValue &entry : booking.value(QStringLiteral("items")).toArray()) {
            const QJsonObject line = entry.toObject();
            const std::optional<QJsonObject> item = catalog.find(line.value(QStringLiteral("item_id")).toString());
            const int kind = item ? item->value(QStringLiteral("kind")).toInt() : -1;
            if (item && line.value(QStringLiteral("cost")).isDouble() && (kind == 1 || kind == 2 || kind == 4))
                lines.append(line);
        }
        if (lines.isEmpty() || eligible++ % 2 != 0)
            continue;
        const bool over = eventDay <= m_today;
        if (!over && upcoming >= seededBookingCosts / 3)
            continue;
        const QString reference = booking.value(QStringLiteral("reference")).toString();
        for (const QJsonObject &line : lines) {
            const std::optional<QJsonObject> item = catalog.find(line.value(QStringLiteral("item_id")).toString());
            // A partner's service is booked as "Other"; drinks and hired equipment as supplies.
            const SeedReason reason = item->value(QStringLiteral("kind")).toInt() == 2 ? other : supplies;
            const QJsonObject name = item->value(QStringLiteral("name")).toObject();
            const qint64 minor = std::llround(line.value(QStringLiteral("cost")).toDouble() * std::pow(10.0, decimals))
                * line.value(QStringLiteral("priced_quantity")).toInt(1);
            QJsonObject description{
                {QStringLiteral("en"), name.value(QStringLiteral("en")).toString() + QStringLiteral(" — ") + reference},
                {QStringLiteral("ar"), name.value(QStringLiteral("ar")).toString() + QStringLiteral(" — ") + reference}};
            QJsonObject expense{
                {QStringLiteral("reason"), QString::number(int(reason))},
                {QStringLiteral("description"), description},
                {QStringLiteral("amount_minor"), double(minor)},
                // Paid on the event's day once it is over; recorded today while still to pay.
                {QStringLiteral("spent_at"), wireInstant(QDateTime(over ? eventDay : m_today, QTime(0, 0), demoZone()))},
                {QStringLiteral("payment_method"), over ? QJsonValue(QString::number(int(bankTransfer))) : QJsonValue()},
                {QStringLiteral("venue_id"), booking.value(QStringLiteral("venue_id"))},
                {QStringLiteral("space_id"), booking.value(QStringLiteral("space_id"))},
                {QStringLiteral("vendor"), item->value(QStringLiteral("supplier"))},
                {QStringLiteral("reference"), QJsonValue()},
                {QStringLiteral("media_ids"), QJsonArray()},
                {QStringLiteral("status"), over ? int(ExpenseRules::paid) : int(ExpenseRules::planned)},
                {QStringLiteral("created_by"), QStringLiteral("usr-demo-owner")},
                {QStringLiteral("booking_id"), booking.value(QStringLiteral("id"))},
                {QStringLiteral("booking_reference"), reference},
            };
            m_records.insert(expense);
            ++made;
            upcoming += over ? 0 : 1;
        }
    }
}

void ExpenseRules::ensureSeeded(const DemoRequest &request)
{
    if (request.organizationId != DemoStore::seedOrganization() || !m_backend.store().markMade(QStringLiteral("expenses")))
        return;
    ExpenseSeed seed(*this, request);
    seed.makeMonthly();
    seed.makeBookingCosts();
}

} // namespace velmora::demo

// The finance report: GET /reports/finance, worked out from what the other pages show, so its
// figures and theirs always agree; what it reads of every booking and expense is kept while the
// collections it comes from and the clock leave it true, and each request sums it for its days,
// venue and space. Money collected and refunded is read from the ledger as the payments page
// reads it (the day of each movement in the demo zone, a hall's figures including the combined
// spaces over it); booked and the confirmed bookings are the bookings the bookings page lists for
// the same days (confirmed, under way or completed, by event day); what is still owed, late or due
// soon comes from the same payment plans as the dues; expenses are the paid expenses the expenses
// page sums for the same days, venue and space (salary expenses of pay slips included). The profit block (revenue after the discount and before tax, less what the bookings'
// own expenses cost) goes only to members who see expenses, as the bookings' profit does.
//
// GET /reports/item-profit ranks the catalog items the same booked bookings sold: revenue from each
// item's priced line, cost from the item's own cost as the booking keeps it (per priced unit),
// profit and margin; best profit first. What the business pays for an item is for members who see
// expenses only.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_ledger.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/expense_rules.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace velmora::demo {

namespace {

// How far ahead "due soon" looks, in days.
constexpr int financeDueSoonDays = 7;
// How many best sellers the report lists.
constexpr int financeTopItems = 5;

// A stored id, whether the record keeps it as a text or a number.
QString financeIdOf(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

qint64 financeMinorOf(double major, int decimals)
{
    return qRound64(major * std::pow(10.0, decimals));
}

// A percentage of `part` in `whole`, to one decimal; 0 when there is no whole.
double financePercent(qint64 part, qint64 whole)
{
    if (whole == 0)
        return 0;
    return std::round(double(part) * 1000.0 / double(whole)) / 10.0;
}

QDateTime financeInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

// The catalog's kinds by wire position, as the catalog names them.
QJsonObject financeKindName(int kind)
{
    static const char16_t *const english[] = {u"Food", u"Drinks", u"Services", u"Packages", u"Equipment"};
    static const char16_t *const arabic[] = {u"طعام", u"مشروبات", u"خدمات", u"باقات", u"معدات"};
    if (kind < 0 || kind > 4)
        return QJsonObject{{QStringLiteral("en"), QString::number(kind)}, {QStringLiteral("ar"), QString::number(kind)}};
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english[kind])},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic[kind])}};
}

QString financeMonthKey(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

// A space of the report: a hall, or a combined space over some halls.
struct FinanceSpace {
    int kind = 0; // 0 hall, 1 combined
    QString id;
    QString venueId;
    QJsonValue name;
    QStringList hallIds;
};

// The figures of one space or of one month.
struct FinanceFigures {
    qint64 booked = 0;
    qint64 collected = 0;
    qint64 refunded = 0;
    qint64 expenses = 0;
    qint64 revenue = 0;
    qint64 costs = 0;
};

// One catalog item that a booking sold: its priced line's money and units, and what the business
// pays for it (the booking's own unit cost times the units priced; nothing when it has none).
struct FinanceSale {
    QString itemId;
    int item = -1; // `itemId` as the book numbers it (`FinanceBook::itemIds`)
    QJsonValue name;
    int kind = -1;
    qint64 revenue = 0;
    qint64 quantity = 0;
    qint64 cost = 0;
};

QList<FinanceSale> financeSalesOf(const QJsonObject &booking, DemoRecords &catalog, int decimals)
{
    QList<FinanceSale> sales;
    const QJsonArray lines = booking.value(QStringLiteral("quote")).toObject().value(QStringLiteral("lines")).toArray();
    for (const QJsonValue &entry : booking.value(QStringLiteral("items")).toArray()) {
        const QJsonObject selection = entry.toObject();
        FinanceSale sale;
        sale.itemId = financeIdOf(selection.value(QStringLiteral("item_id")));
        const std::optional<QJsonObject> item = catalog.find(sale.itemId);
        if (!item)
            continue;
        sale.name = item->value(QStringLiteral("name"));
        sale.kind = item->value(QStringLiteral("kind")).toInt(-1);
        for (const QJsonValue &line : lines) {
            if (line.toObject().value(QStringLiteral("description")) == sale.name) {
                sale.revenue = financeMinorOf(line.toObject().value(QStringLiteral("amount")).toDouble(), decimals);
                sale.quantity = line.toObject().value(QStringLiteral("quantity")).toInteger();
                break;
            }
        }
        const qint64 priced = selection.value(QStringLiteral("priced_quantity")).toInteger(sale.quantity);
        const QJsonValue cost = selection.value(QStringLiteral("cost"));
        sale.cost = cost.isDouble() ? financeMinorOf(cost.toDouble(), decimals) * priced : 0;
        sales.append(sale);
    }
    return sales;
}

// What the reports read of one settled booking, made once while the bookings' derived figures
// hold: where it is, its status and event day, the money it moved (payments and refunds not
// voided, by their day in the demo zone), what is still owed on its plan, what it charged and
// earned, and what it sold when it counts as booked.
struct FinanceBooking {
    struct Movement {
        QDate day;
        qint64 amount = 0;
        bool refund = false;
    };
    struct Owed {
        qint64 left = 0;
        QDate due;
        bool overdue = false;
    };
    QString id;
    QString venueId;
    QString spaceId;
    QJsonArray hallIds;
    QStringList hallKeys; // the halls' ids as the occupancy names them
    int space = -1;       // `spaceId` as the book numbers it
    QList<int> takes;     // the halls it takes for its day (and its space), as the book numbers them
    int status = 0;
    QDate eventDay;
    QList<Movement> movements;
    QList<Owed> owed;
    qint64 charged = 0;
    qint64 revenue = 0;
    QList<FinanceSale> sales;
};

// What is still owed on the bookings of one view (a venue or every venue, a space or every space),
// as the dues list it.
struct FinanceOwed {
    qint64 outstanding = 0;
    qint64 overdue = 0;
    qint64 dueSoon = 0;
};

// A payment or refund of a booking of the book, by the day it moved.
struct FinanceMovement {
    QDate day;
    qint64 amount = 0;
    bool refund = false;
    qsizetype booking = 0; // its place in the book
    int month = 0;         // its day's month, counted from year 0
    int space = -1;        // its booking's space, as the book numbers them (`FinanceBook::spaceIds`)
    int venue = -1;        // its booking's venue, as the book numbers them (`FinanceBook::venueIds`)
};

// The key of a report's view: its venue and its space, each empty for every one.
QString financeViewKey(const QString &venueId, const QString &spaceId)
{
    return venueId + QLatin1Char('\n') + spaceId;
}

// What the report reads of one stored expense.
struct FinanceExpense {
    QString bookingId;
    QString venueId;
    QString spaceId;
    qint64 amount = 0;
    bool paid = false;
    QDate day; // spent, in the organization's zone
};

// How many changes each of `read` has taken: what is made from those collections alone holds while
// these stay, whatever else is written (a task saved, a list seeded on first use).
QList<quint64> financeChangesOf(const DemoStore &store, std::initializer_list<DemoCollection> read)
{
    QList<quint64> changes;
    for (const DemoCollection &collection : read)
        changes.append(store.changesOf(QString::fromLatin1(collection.name)));
    return changes;
}

// What the organization's bookings, with their ledger entries, plans and items, are read from.
QList<quint64> financeBookInputs(const DemoStore &store)
{
    return financeChangesOf(store, {collections::bookings, collections::ledgerEntries, collections::catalogItems,
                                    collections::organizationSettings});
}

// Every booking of an organization as the reports read it, with what it was read from and the
// instants it holds for (from when the bookings were settled to a booking's next change by the
// clock or the next day, when late instalments turn): a report then sums the ones its period,
// venue and space take, without reading the ledger, the payment plans or the catalog again.
struct FinanceBook {
    bool made = false;
    QList<quint64> inputs;
    int decimals = 2;
    QDateTime since;
    QDateTime until; // invalid: nothing left for the clock to change
    QList<FinanceBooking> bookings;
    QHash<QString, qsizetype> bookingAt; // by booking id
    // Indexes for a request's days, so that it reads only what falls in them: every payment and
    // refund sorted by its day, and the bookings that count as booked by their event day.
    QList<FinanceMovement> movements;
    QList<qsizetype> booked;
    // What is still owed, summed per view a booking is in (`financeViewKey`): the same every day
    // the book holds, which ends by the next day.
    QHash<QString, FinanceOwed> owed;
    // The bookings' spaces and venues numbered, so that a request places a movement or a booking
    // by a number rather than by reading its booking's ids again.
    QStringList spaceIds;
    QHash<QString, int> spaceNumbers;
    QStringList itemIds; // the catalog items sold
    QStringList venueIds;

    // The first of `booked` whose event is on or after `day`.
    QList<qsizetype>::const_iterator bookedFrom(QDate day) const
    {
        return std::lower_bound(booked.cbegin(), booked.cend(), day,
                                [this](qsizetype at, QDate than) { return bookings.at(at).eventDay < than; });
    }

    bool holds(const QList<quint64> &now, int nowDecimals, const QDateTime &at) const
    {
        return made && inputs == now && decimals == nowDecimals && at >= since && (!until.isValid() || at < until);
    }
};

// The organization's expenses as the report reads them, with what they were read from.
struct FinanceExpenses {
    bool made = false;
    QList<quint64> inputs;
    QList<FinanceExpense> expenses;
    // The paid ones by the day they were spent, and each booking's (paid or not), as places in
    // `expenses`.
    QList<qsizetype> paidByDay;
    QHash<QString, QList<qsizetype>> byBooking;
};

// The report's days, checked like a server's: refused when missing or reversed.
std::optional<DemoReply> financeDaysRefusal(const DemoRequest &request, const DemoQuery &query)
{
    if (query.refusal())
        return *query.refusal();
    if (!query.from().isValid())
        return invalid(request, QStringLiteral("date_from"), u"Choose the first day.", u"اختر اليوم الأول.");
    if (!query.to().isValid() || query.to() < query.from())
        return invalid(request, QStringLiteral("date_to"), u"Choose a last day on or after the first.",
                       u"اختر يومًا أخيرًا في اليوم الأول أو بعده.");
    return std::nullopt;
}

// The book's indexes by day and its owed sums by view, from its bookings read. `today` is the day
// the book was made, in the demo zone: it holds no later than that day's end.
void financeIndexBook(FinanceBook &book, QDate today)
{
    const QDate dueSoonLast = today.addDays(financeDueSoonDays);
    QHash<QString, int> spaces;
    QHash<QString, int> venues;
    QHash<QString, int> items;
    const auto numberOf = [](QHash<QString, int> &numbers, QStringList &ids, const QString &id) {
        const auto found = numbers.constFind(id);
        if (found != numbers.constEnd())
            return *found;
        numbers.insert(id, int(ids.size()));
        ids.append(id);
        return int(ids.size() - 1);
    };
    for (qsizetype at = 0; at < book.bookings.size(); ++at) {
        FinanceBooking &booking = book.bookings[at];
        booking.space = numberOf(spaces, book.spaceIds, booking.spaceId);
        for (const QString &hall : std::as_const(booking.hallKeys))
            booking.takes.append(numberOf(spaces, book.spaceIds, hall));
        booking.takes.append(booking.space);
        const int venue = numberOf(venues, book.venueIds, booking.venueId);
        for (FinanceSale &sale : booking.sales)
            sale.item = numberOf(items, book.itemIds, sale.itemId);
        for (const FinanceBooking::Movement &movement : booking.movements)
            book.movements.append({movement.day, movement.amount, movement.refund, at,
                                   movement.day.year() * 12 + movement.day.month() - 1, booking.space, venue});
        if (booking.status == BookingRules::confirmed || booking.status == BookingRules::inProgress
            || booking.status == BookingRules::completed)
            book.booked.append(at);
        if (booking.owed.isEmpty())
            continue;
        FinanceOwed owed;
        for (const FinanceBooking::Owed &one : booking.owed) {
            owed.outstanding += one.left;
            if (one.overdue)
                owed.overdue += one.left;
            else if (one.due.isValid() && one.due <= dueSoonLast)
                owed.dueSoon += one.left;
        }
        // The views that take the booking: every venue or its own, with every space, its own
        // space or a hall it takes (as a report's view matches it).
        QStringList spaces{QString()};
        if (!booking.spaceId.isEmpty())
            spaces.append(booking.spaceId);
        for (const QJsonValue &hall : booking.hallIds) {
            if (hall.isString() && !hall.toString().isEmpty() && !spaces.contains(hall.toString()))
                spaces.append(hall.toString());
        }
        QStringList venues{QString()};
        if (!booking.venueId.isEmpty())
            venues.append(booking.venueId);
        for (const QString &venue : std::as_const(venues)) {
            for (const QString &space : std::as_const(spaces)) {
                FinanceOwed &sum = book.owed[financeViewKey(venue, space)];
                sum.outstanding += owed.outstanding;
                sum.overdue += owed.overdue;
                sum.dueSoon += owed.dueSoon;
            }
        }
    }
    book.spaceNumbers = std::move(spaces);
    std::stable_sort(book.movements.begin(), book.movements.end(),
                     [](const FinanceMovement &a, const FinanceMovement &b) { return a.day < b.day; });
    std::stable_sort(book.booked.begin(), book.booked.end(), [&book](qsizetype a, qsizetype b) {
        return book.bookings.at(a).eventDay < book.bookings.at(b).eventDay;
    });
}

class FinanceReports {
public:
    explicit FinanceReports(DemoBackend &backend) : m_backend(backend) {}

    DemoReply finance(const DemoRequest &request);
    DemoReply itemProfit(const DemoRequest &request);

private:
    QList<FinanceSpace> spacesOf(const DemoRequest &request, const QString &venueId);
    DemoReply financeNow(const DemoRequest &request);
    // The organization's book, made again once what it read has changed (a write to the bookings,
    // the ledger, the catalog or the settings, the clock reaching a booking's next change or the
    // next day).
    const FinanceBook &bookOf(const DemoRequest &request, BookingRules &rules);
    // The organization's expenses as the report reads them, kept while the expenses and the
    // settings stay (they do not change with the clock).
    const FinanceExpenses &expensesOf(const DemoRequest &request, ExpenseRules &expenseRules);

    DemoBackend &m_backend;
    QHash<QString, FinanceBook> m_books;         // by organization
    QHash<QString, FinanceExpenses> m_expenses; // by organization
    // Every active hall and combined space, halls first, while neither collection changes.
    struct FinanceSpaces {
        bool made = false;
        QList<quint64> inputs;
        QList<FinanceSpace> spaces;
    };
    QHash<QString, FinanceSpaces> m_spaces; // by organization
    // The finance reports answered, by organization, language and query, with when they were
    // made: one holds while the bookings' derived figures do (no write since, the clock short of
    // a booking's next change and of the next day), so the dashboard's report is made once.
    struct KeptReport {
        BookingRules::Freshness freshness;
        DemoReply reply;
    };
    QHash<QString, KeptReport> m_kept;
};

// A report of the same request, kept while nothing it reads has changed.
DemoReply FinanceReports::finance(const DemoRequest &request)
{
    BookingRules *rules = m_backend.bookingRules();
    if (!rules)
        return financeNow(request);
    QString key = request.organizationId + QLatin1Char('\n') + request.language();
    for (const auto &[name, value] : request.query)
        key += QLatin1Char('\n') + name + QLatin1Char('=') + value;
    if (const auto kept = m_kept.constFind(key); kept != m_kept.constEnd() && rules->holds(kept->freshness))
        return kept->reply;
    DemoReply reply = financeNow(request);
    if (reply.status != 200)
        return reply;
    // Taken after the report, so that what it wrote (the bookings settled by the clock, the
    // expenses seeded) is within it; the clock's part is the book's (a write made since is
    // enough to make the answer again, from the book when what it read stayed).
    const FinanceBook &book = m_books[request.organizationId];
    BookingRules::Freshness freshness;
    freshness.made = book.made;
    freshness.changeCount = m_backend.store().changeCount();
    freshness.since = book.since;
    freshness.until = book.until;
    if (m_kept.size() >= 64)
        m_kept.clear();
    m_kept.insert(key, KeptReport{freshness, reply});
    return reply;
}

QList<FinanceSpace> FinanceReports::spacesOf(const DemoRequest &request, const QString &venueId)
{
    DemoStore &store = m_backend.store();
    const QList<quint64> inputs = financeChangesOf(store, {collections::halls, collections::combinedSpaces});
    FinanceSpaces &kept = m_spaces[request.organizationId];
    if (!kept.made || kept.inputs != inputs) {
        kept.spaces.clear();
        const auto active = [](const QJsonObject &record) { return record.value(QStringLiteral("is_active")).toBool(true); };
        for (const QJsonObject &hall : store.records(collections::halls, request.organizationId).all()) {
            if (active(hall)) {
                const QString id = financeIdOf(hall.value(QStringLiteral("id")));
                kept.spaces.append({0, id, financeIdOf(hall.value(QStringLiteral("venue_id"))),
                                    hall.value(QStringLiteral("name")), {id}});
            }
        }
        for (const QJsonObject &combined : store.records(collections::combinedSpaces, request.organizationId).all()) {
            if (!active(combined))
                continue;
            QStringList halls;
            for (const QJsonValue &hall : combined.value(QStringLiteral("hall_ids")).toArray())
                halls.append(financeIdOf(hall));
            kept.spaces.append({1, financeIdOf(combined.value(QStringLiteral("id"))),
                                financeIdOf(combined.value(QStringLiteral("venue_id"))),
                                combined.value(QStringLiteral("name")), halls});
        }
        kept.inputs = inputs;
        kept.made = true;
    }
    if (venueId.isEmpty())
        return kept.spaces;
    QList<FinanceSpace> spaces;
    for (const FinanceSpace &space : std::as_const(kept.spaces)) {
        if (space.venueId == venueId)
            spaces.append(space);
    }
    return spaces;
}

const FinanceBook &FinanceReports::bookOf(const DemoRequest &request, BookingRules &rules)
{
    DemoStore &store = m_backend.store();
    const BookingRules::Policy policy = rules.policyOf(request);
    const int decimals = policy.decimals;
    FinanceBook &kept = m_books[request.organizationId];
    if (kept.holds(financeBookInputs(store), decimals, m_backend.now()))
        return kept;
    FinanceBook made;
    const QTimeZone zone = demoZone();
    DemoRecords catalog = m_backend.store().records(collections::catalogItems, request.organizationId);
    const DemoLedger ledger(m_backend.store(), request.organizationId);
    const BookingRules::ByStart &sorted = rules.byStart(request);
    made.bookings.reserve(sorted.bookings.size());
    for (qsizetype i = 0; i < sorted.bookings.size(); ++i) {
        const QJsonObject &booking = sorted.bookings.at(i);
        FinanceBooking read;
        read.id = financeIdOf(booking.value(QStringLiteral("id")));
        read.venueId = financeIdOf(booking.value(QStringLiteral("venue_id")));
        read.spaceId = financeIdOf(booking.value(QStringLiteral("space_id")));
        read.hallIds = booking.value(QStringLiteral("hall_ids")).toArray();
        for (const QJsonValue &hall : std::as_const(read.hallIds))
            read.hallKeys.append(financeIdOf(hall));
        read.status = sorted.statuses.at(i);
        read.eventDay = BookingRules::dayOf(booking);
        const QList<DemoLedger::Entry> entries = ledger.entriesOf(read.id);
        const DemoLedger::Totals totals = DemoLedger::sum(entries);
        read.charged = totals.charged;
        for (const DemoLedger::Entry &entry : entries) {
            if (entry.voidedAt
                || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
                continue;
            read.movements.append(
                {entry.at.toTimeZone(zone).date(), entry.amount, entry.kind == DemoLedger::EntryKind::refund});
        }
        // What is still owed on the plan, late or falling due later: the dues' own rows.
        const bool owing = read.status != BookingRules::hold && read.status != BookingRules::cancelled
            && read.status != BookingRules::expired
            && totals.collected < booking.value(QStringLiteral("total_minor")).toInteger();
        if (owing) {
            for (const QJsonValue &row : rules.paymentPlanOf(booking, totals, policy)) {
                const QJsonObject instalment = row.toObject();
                const qint64 left = financeMinorOf(instalment.value(QStringLiteral("amount")).toDouble(), decimals)
                    - financeMinorOf(instalment.value(QStringLiteral("paid")).toDouble(), decimals);
                if (left <= 0)
                    continue;
                read.owed.append(
                    {left, QDate::fromString(instalment.value(QStringLiteral("due_date")).toString(), Qt::ISODate),
                     instalment.value(QStringLiteral("status")).toObject().value(QStringLiteral("id")).toInt() == 3});
            }
        }
        // Booked in some period: what it earned and sold.
        if (read.status == BookingRules::confirmed || read.status == BookingRules::inProgress
            || read.status == BookingRules::completed) {
            const QJsonObject quote = booking.value(QStringLiteral("quote")).toObject();
            read.revenue = financeMinorOf(quote.value(QStringLiteral("subtotal")).toDouble(), decimals)
                - financeMinorOf(quote.value(QStringLiteral("discount_amount")).toDouble(), decimals);
            read.sales = financeSalesOf(booking, catalog, decimals);
        }
        made.bookingAt.insert(read.id, made.bookings.size());
        made.bookings.append(std::move(read));
    }
    // Taken after the reading, so that what it wrote (the bookings settled by the clock) is
    // within it.
    const BookingRules::Freshness clock = rules.byStart(request).freshness;
    financeIndexBook(made, clock.since.toTimeZone(zone).date());
    made.made = true;
    made.inputs = financeBookInputs(store);
    made.decimals = decimals;
    made.since = clock.since;
    made.until = clock.until;
    kept = std::move(made);
    return kept;
}

const FinanceExpenses &FinanceReports::expensesOf(const DemoRequest &request, ExpenseRules &expenseRules)
{
    const auto inputs = [this] {
        return financeChangesOf(m_backend.store(), {collections::expenses, collections::organizationSettings});
    };
    FinanceExpenses &kept = m_expenses[request.organizationId];
    if (kept.made && kept.inputs == inputs())
        return kept;
    // Seeded on first use (a write), which what is kept takes in.
    const QList<QJsonObject> expenses = expenseRules.expensesOf(request);
    const QTimeZone zone = expenseRules.zoneOf(request);
    FinanceExpenses made;
    made.expenses.reserve(expenses.size());
    for (const QJsonObject &expense : expenses) {
        made.expenses.append({financeIdOf(expense.value(QStringLiteral("booking_id"))),
                              financeIdOf(expense.value(QStringLiteral("venue_id"))),
                              financeIdOf(expense.value(QStringLiteral("space_id"))),
                              expense.value(QStringLiteral("amount_minor")).toInteger(),
                              ExpenseRules::statusOf(expense) == ExpenseRules::paid,
                              financeInstant(expense.value(QStringLiteral("spent_at"))).toTimeZone(zone).date()});
    }
    for (qsizetype i = 0; i < made.expenses.size(); ++i) {
        const FinanceExpense &expense = made.expenses.at(i);
        if (!expense.bookingId.isEmpty())
            made.byBooking[expense.bookingId].append(i);
        if (expense.paid)
            made.paidByDay.append(i);
    }
    std::stable_sort(made.paidByDay.begin(), made.paidByDay.end(), [&made](qsizetype a, qsizetype b) {
        return made.expenses.at(a).day < made.expenses.at(b).day;
    });
    made.made = true;
    made.inputs = inputs();
    kept = std::move(made);
    return kept;
}

DemoReply FinanceReports::financeNow(const DemoRequest &request)
{
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (const std::optional<DemoReply> refusal = financeDaysRefusal(request, query))
        return *refusal;
    const QDate from = query.from();
    const QDate to = query.to();
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    const QString spaceId = request.queryValue(QStringLiteral("space_id")).value_or(QString());
    BookingRules *rules = m_backend.bookingRules();
    ExpenseRules *expenseRules = m_backend.expenseRules();
    if (!rules || !expenseRules)
        return DemoReply::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("Reports are not available."));

    const FinanceBook &book = bookOf(request, *rules);
    const int decimals = rules->policyOf(request).decimals;

    // The spaces in view: the venue's (or every venue's), or the one chosen.
    const QList<FinanceSpace> allSpaces = spacesOf(request, venueId);
    QList<FinanceSpace> spaces;
    for (const FinanceSpace &space : allSpaces) {
        if (spaceId.isEmpty() || space.id == spaceId)
            spaces.append(space);
    }
    QStringList hallsInView;
    QSet<QString> hallsSeen;
    for (const FinanceSpace &space : spaces) {
        for (const QString &hall : space.hallIds) {
            if (!hallsSeen.contains(hall)) {
                hallsSeen.insert(hall);
                hallsInView.append(hall);
            }
        }
    }
    QHash<QString, QJsonValue> hallNames;
    for (const FinanceSpace &space : allSpaces) {
        if (space.kind == 0)
            hallNames.insert(space.id, space.name);
    }
    QHash<QString, QJsonValue> venueNames;
    for (const QJsonObject &venue : m_backend.store().records(collections::venues, request.organizationId).all())
        venueNames.insert(financeIdOf(venue.value(QStringLiteral("id"))), venue.value(QStringLiteral("name")));
    QHash<QString, qsizetype> spaceIndex;
    for (qsizetype i = 0; i < spaces.size(); ++i)
        spaceIndex.insert(spaces.at(i).id, i);
    // Each of the book's spaces' place in the view (-1: not in it), and the venue's number.
    QList<qsizetype> spaceAt(book.spaceIds.size(), -1);
    for (qsizetype number = 0; number < book.spaceIds.size(); ++number)
        spaceAt[number] = spaceIndex.value(book.spaceIds.at(number), -1);
    const int venueNumber = venueId.isEmpty() ? -1 : int(book.venueIds.indexOf(venueId));

    // A booking is in view as the payments page places it: its venue, and its own space or a
    // combined space over the chosen hall.
    const QJsonValue chosenSpace(spaceId);
    const auto inView = [&](const FinanceBooking &booking) {
        if (!venueId.isEmpty() && booking.venueId != venueId)
            return false;
        if (spaceId.isEmpty())
            return true;
        return booking.spaceId == spaceId || booking.hallIds.contains(chosenSpace);
    };

    FinanceFigures total;
    // The period's months, from the first day's: a day of the period falls in one of them.
    const QDate firstMonth(from.year(), from.month(), 1);
    QList<FinanceFigures> months;
    for (QDate month = firstMonth; month <= to; month = month.addMonths(1))
        months.append(FinanceFigures{});
    const auto monthOf = [&months, &firstMonth](QDate day) -> FinanceFigures & {
        return months[(day.year() - firstMonth.year()) * 12 + day.month() - firstMonth.month()];
    };
    const int firstMonthNumber = firstMonth.year() * 12 + firstMonth.month() - 1;
    QList<FinanceFigures> bySpace(spaces.size());
    qint64 confirmed = 0;
    const qint64 days = from.daysTo(to) + 1;
    // Each hall's booked days, as (the hall's number in the book) × days + the day in the period.
    QList<qint64> bookedDays;
    struct Seller {
        QJsonValue name;
        int kind = -1;
        qint64 bookings = 0;
        qint64 revenue = 0;
    };
    QList<Seller> sellers(book.itemIds.size()); // by the book's number of the item
    QList<qsizetype> bookedInView;  // places in the book

    // Money received and given back in the period, by the day it moved.
    const auto firstMovement = std::lower_bound(book.movements.cbegin(), book.movements.cend(), from,
                                                [](const FinanceMovement &movement, QDate day) { return movement.day < day; });
    for (auto movement = firstMovement; movement != book.movements.cend() && movement->day <= to; ++movement) {
        if (!venueId.isEmpty() && movement->venue != venueNumber)
            continue;
        if (!spaceId.isEmpty() && !inView(book.bookings.at(movement->booking)))
            continue;
        FinanceFigures &month = months[movement->month - firstMonthNumber];
        (movement->refund ? total.refunded : total.collected) += movement->amount;
        (movement->refund ? month.refunded : month.collected) += movement->amount;
        if (const qsizetype space = spaceAt.at(movement->space); space >= 0)
            (movement->refund ? bySpace[space].refunded : bySpace[space].collected) += movement->amount;
    }

    // What is still owed on the plans, late or falling due soon, whatever the period.
    const FinanceOwed owed = book.owed.value(financeViewKey(venueId, spaceId));

    // Booked: the confirmed bookings whose event falls in the period.
    const auto firstBooked = book.bookedFrom(from);
    for (auto at = firstBooked; at != book.booked.cend() && book.bookings.at(*at).eventDay <= to; ++at) {
        const FinanceBooking &booking = book.bookings.at(*at);
        if (!inView(booking))
            continue;
        const QDate eventDay = booking.eventDay;
        bookedInView.append(*at);
        ++confirmed;
        FinanceFigures &month = monthOf(eventDay);
        total.booked += booking.charged;
        month.booked += booking.charged;
        total.revenue += booking.revenue;
        month.revenue += booking.revenue;
        if (const qsizetype space = spaceAt.at(booking.space); space >= 0) {
            bySpace[space].booked += booking.charged;
            bySpace[space].revenue += booking.revenue;
        }
        // A combined space takes each of its halls for the day.
        for (const int hall : booking.takes)
            bookedDays.append(hall * days + from.daysTo(eventDay));

        // Best sellers: each catalog item the booking sold, with its line's amount.
        for (const FinanceSale &sale : booking.sales) {
            Seller &seller = sellers[sale.item];
            if (seller.bookings == 0) {
                seller.name = sale.name;
                seller.kind = sale.kind;
            }
            ++seller.bookings;
            seller.revenue += sale.revenue;
        }
    }

    // Expenses: a booking's own expenses are its costs, following the booking into its month and
    // space whatever their own day; and the paid ones of the period, as the expenses page sums them.
    const FinanceExpenses &expenses = expensesOf(request, *expenseRules);
    for (const qsizetype at : std::as_const(bookedInView)) {
        const FinanceBooking &booking = book.bookings.at(at);
        const auto own = expenses.byBooking.constFind(booking.id);
        if (own == expenses.byBooking.constEnd())
            continue;
        const qsizetype space = spaceAt.at(booking.space);
        for (const qsizetype i : *own) {
            const qint64 amount = expenses.expenses.at(i).amount;
            total.costs += amount;
            monthOf(booking.eventDay).costs += amount;
            if (space >= 0)
                bySpace[space].costs += amount;
        }
    }
    qint64 unassigned = 0;
    const auto firstPaid = std::lower_bound(expenses.paidByDay.cbegin(), expenses.paidByDay.cend(), from,
                                            [&expenses](qsizetype at, QDate day) { return expenses.expenses.at(at).day < day; });
    for (auto at = firstPaid; at != expenses.paidByDay.cend() && expenses.expenses.at(*at).day <= to; ++at) {
        const FinanceExpense &expense = expenses.expenses.at(*at);
        if ((!venueId.isEmpty() && expense.venueId != venueId) || (!spaceId.isEmpty() && expense.spaceId != spaceId))
            continue;
        total.expenses += expense.amount;
        monthOf(expense.day).expenses += expense.amount;
        const auto space = spaceIndex.constFind(expense.spaceId);
        if (space != spaceIndex.constEnd())
            bySpace[*space].expenses += expense.amount;
        else
            unassigned += expense.amount;
    }

    const auto major = [decimals](qint64 minor) { return DemoLedger::majorUnits(minor, decimals); };
    const auto spaceTypeOf = [&request](int kind) {
        return request.localized(QJsonObject{
            {QStringLiteral("id"), kind},
            {QStringLiteral("name"), kind == 0 ? QJsonObject{{QStringLiteral("en"), QStringLiteral("Hall")},
                                                             {QStringLiteral("ar"), QStringLiteral("قاعة")}}
                                               : QJsonObject{{QStringLiteral("en"), QStringLiteral("Combined space")},
                                                             {QStringLiteral("ar"), QStringLiteral("مساحة مدمجة")}}}});
    };
    const QJsonValue spaceTypes[] = {spaceTypeOf(0), spaceTypeOf(1)};
    const auto spaceType = [&spaceTypes](int kind) { return spaceTypes[kind == 0 ? 0 : 1]; };
    // The days each hall was booked, each counted once.
    std::sort(bookedDays.begin(), bookedDays.end());
    bookedDays.erase(std::unique(bookedDays.begin(), bookedDays.end()), bookedDays.end());
    QList<qint64> takenByNumber(book.spaceIds.size(), 0);
    for (const qint64 slot : std::as_const(bookedDays))
        ++takenByNumber[slot / days];
    QJsonArray occupancy;
    qint64 daysBooked = 0;
    for (const QString &hall : hallsInView) {
        const int number = book.spaceNumbers.value(hall, -1);
        const qint64 taken = number < 0 ? 0 : takenByNumber.at(number);
        daysBooked += taken;
        occupancy.append(QJsonObject{{QStringLiteral("hall_id"), hall},
                                     {QStringLiteral("hall_name"), request.localized(hallNames.value(hall))},
                                     {QStringLiteral("days_booked"), taken},
                                     {QStringLiteral("days"), days}});
    }

    QJsonArray monthRows;
    QJsonArray profitMonths;
    for (qsizetype i = 0; i < months.size(); ++i) {
        const FinanceFigures *month = &months.at(i);
        const QString key = financeMonthKey(firstMonth.addMonths(int(i)));
        monthRows.append(QJsonObject{{QStringLiteral("month"), key},
                                     {QStringLiteral("booked"), major(month->booked)},
                                     {QStringLiteral("collected"), major(month->collected)},
                                     {QStringLiteral("expenses"), major(month->expenses)}});
        profitMonths.append(QJsonObject{{QStringLiteral("month"), key},
                                        {QStringLiteral("revenue"), major(month->revenue)},
                                        {QStringLiteral("costs"), major(month->costs)},
                                        {QStringLiteral("profit"), major(month->revenue - month->costs)}});
    }

    QList<QPair<QString, Seller>> ranked;
    for (qsizetype item = 0; item < sellers.size(); ++item) {
        if (sellers.at(item).bookings > 0)
            ranked.append({book.itemIds.at(item), sellers.at(item)});
    }
    // The best revenue first; ties by the most bookings, then by the item's id. Only the first
    // few are listed, so only they are put in order.
    const auto top = ranked.begin() + std::min<qsizetype>(ranked.size(), financeTopItems);
    std::partial_sort(ranked.begin(), top, ranked.end(), [](const auto &a, const auto &b) {
        if (a.second.revenue != b.second.revenue)
            return a.second.revenue > b.second.revenue;
        if (a.second.bookings != b.second.bookings)
            return a.second.bookings > b.second.bookings;
        return a.first < b.first;
    });
    QJsonArray topItems;
    for (qsizetype i = 0; i < ranked.size() && i < financeTopItems; ++i) {
        const Seller &seller = ranked.at(i).second;
        const QJsonValue kind = seller.kind < 0 ? QJsonValue()
                                                : QJsonValue(request.localized(QJsonObject{
                                                      {QStringLiteral("id"), seller.kind},
                                                      {QStringLiteral("name"), financeKindName(seller.kind)}}));
        topItems.append(QJsonObject{{QStringLiteral("name"), request.localized(seller.name)},
                                    {QStringLiteral("kind"), kind},
                                    {QStringLiteral("bookings"), seller.bookings},
                                    {QStringLiteral("revenue"), major(seller.revenue)}});
    }

    QJsonArray spaceRows;
    QJsonArray profitSpaces;
    for (qsizetype i = 0; i < spaces.size(); ++i) {
        const FinanceSpace &space = spaces.at(i);
        const FinanceFigures &figures = bySpace.at(i);
        const QJsonValue name = request.localized(space.name);
        const QJsonValue venueName = request.localized(venueNames.value(space.venueId));
        spaceRows.append(QJsonObject{
            {QStringLiteral("space_type"), spaceType(space.kind)},
            {QStringLiteral("space_id"), space.id},
            {QStringLiteral("space_name"), name},
            {QStringLiteral("venue_id"), space.venueId},
            {QStringLiteral("venue_name"), venueName},
            {QStringLiteral("booked"), major(figures.booked)},
            {QStringLiteral("collected"), major(figures.collected)},
            {QStringLiteral("refunded"), major(figures.refunded)},
            {QStringLiteral("expenses"), major(figures.expenses)},
            {QStringLiteral("net"), major(figures.collected - figures.refunded - figures.expenses)},
        });
        profitSpaces.append(QJsonObject{
            {QStringLiteral("space_type"), spaceType(space.kind)},
            {QStringLiteral("space_id"), space.id},
            {QStringLiteral("space_name"), name},
            {QStringLiteral("venue_name"), venueName},
            {QStringLiteral("revenue"), major(figures.revenue)},
            {QStringLiteral("costs"), major(figures.costs)},
            {QStringLiteral("profit"), major(figures.revenue - figures.costs)},
        });
    }

    QJsonValue profit;
    if (memberHolds(m_backend, request.memberId, PermissionKey::expenses)) {
        const qint64 earned = total.revenue - total.costs;
        profit = QJsonObject{
            {QStringLiteral("revenue"), major(total.revenue)},
            {QStringLiteral("costs"), major(total.costs)},
            {QStringLiteral("profit"), major(earned)},
            {QStringLiteral("margin_pct"), total.revenue > 0 ? QJsonValue(financePercent(earned, total.revenue)) : QJsonValue()},
            {QStringLiteral("months"), profitMonths},
            {QStringLiteral("spaces"), profitSpaces},
        };
    }

    const QJsonObject summary{
        {QStringLiteral("booked"), major(total.booked)},
        {QStringLiteral("collected"), major(total.collected)},
        {QStringLiteral("refunded"), major(total.refunded)},
        {QStringLiteral("expenses"), major(total.expenses)},
        {QStringLiteral("net"), major(total.collected - total.refunded - total.expenses)},
        {QStringLiteral("outstanding"), major(owed.outstanding)},
        {QStringLiteral("overdue"), major(owed.overdue)},
        {QStringLiteral("due_soon"), major(owed.dueSoon)},
        {QStringLiteral("due_soon_days"), financeDueSoonDays},
        {QStringLiteral("confirmed_bookings"), confirmed},
        {QStringLiteral("occupancy_pct"), financePercent(daysBooked, days * hallsInView.size())},
    };
    const QJsonObject report{
        {QStringLiteral("date_from"), from.toString(Qt::ISODate)},
        {QStringLiteral("date_to"), to.toString(Qt::ISODate)},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("months"), monthRows},
        {QStringLiteral("occupancy"), occupancy},
        {QStringLiteral("top_items"), topItems},
        {QStringLiteral("spaces"), spaceRows},
        {QStringLiteral("unassigned_expenses"), spaceId.isEmpty() ? QJsonValue(major(unassigned)) : QJsonValue()},
        {QStringLiteral("profit"), profit},
    };
    return DemoReply::ok(QJsonObject{{QStringLiteral("report"), report}});
}

DemoReply FinanceReports::itemProfit(const DemoRequest &request)
{
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (const std::optional<DemoReply> refusal = financeDaysRefusal(request, query))
        return *refusal;
    const QDate from = query.from();
    const QDate to = query.to();
    // The kinds asked for, as wire positions joined by commas; none: every kind.
    QSet<int> kinds;
    for (const QString &part : request.queryValue(QStringLiteral("kind")).value_or(QString()).split(
             QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool read = false;
        const int kind = part.trimmed().toInt(&read);
        if (!read || kind < 0 || kind > 4)
            return invalid(request, QStringLiteral("kind"), u"Choose kinds from 0 to 4.", u"اختر أنواعًا من ٠ إلى ٤.");
        kinds.insert(kind);
    }
    if (!memberHolds(m_backend, request.memberId, PermissionKey::expenses))
        return forbidden(request, PermissionKey::expenses);
    BookingRules *rules = m_backend.bookingRules();
    if (!rules)
        return DemoReply::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("Reports are not available."));
    const FinanceBook &book = bookOf(request, *rules);
    const int decimals = rules->policyOf(request).decimals;
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());

    struct Sold {
        FinanceSale sale;
        qint64 bookings = 0;
    };
    QHash<QString, Sold> sold; // by catalog item id
    const auto firstBooked = book.bookedFrom(from);
    for (auto at = firstBooked; at != book.booked.cend() && book.bookings.at(*at).eventDay <= to; ++at) {
        const FinanceBooking &booking = book.bookings.at(*at);
        if (!venueId.isEmpty() && booking.venueId != venueId)
            continue;
        QSet<QString> counted;
        for (const FinanceSale &sale : booking.sales) {
            if (!kinds.isEmpty() && !kinds.contains(sale.kind))
                continue;
            Sold &item = sold[sale.itemId];
            if (item.sale.itemId.isEmpty()) {
                item.sale.itemId = sale.itemId;
                item.sale.name = sale.name;
                item.sale.kind = sale.kind;
            }
            item.sale.revenue += sale.revenue;
            item.sale.quantity += sale.quantity;
            item.sale.cost += sale.cost;
            if (!counted.contains(sale.itemId)) {
                counted.insert(sale.itemId);
                ++item.bookings;
            }
        }
    }

    QList<Sold> ranked = sold.values();
    // The best profit first; ties by revenue, then by the item's id.
    std::sort(ranked.begin(), ranked.end(), [](const Sold &a, const Sold &b) {
        const qint64 profitA = a.sale.revenue - a.sale.cost;
        const qint64 profitB = b.sale.revenue - b.sale.cost;
        if (profitA != profitB)
            return profitA > profitB;
        if (a.sale.revenue != b.sale.revenue)
            return a.sale.revenue > b.sale.revenue;
        return a.sale.itemId < b.sale.itemId;
    });
    const auto major = [decimals](qint64 minor) { return DemoLedger::majorUnits(minor, decimals); };
    QJsonArray items;
    for (const Sold &item : std::as_const(ranked)) {
        const qint64 profit = item.sale.revenue - item.sale.cost;
        const QJsonValue kind = item.sale.kind < 0
            ? QJsonValue()
            : QJsonValue(request.localized(QJsonObject{{QStringLiteral("id"), item.sale.kind},
                                                       {QStringLiteral("name"), financeKindName(item.sale.kind)}}));
        items.append(QJsonObject{
            {QStringLiteral("item_id"), item.sale.itemId},
            {QStringLiteral("name"), request.localized(item.sale.name)},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("bookings"), item.bookings},
            {QStringLiteral("quantity"), item.sale.quantity},
            {QStringLiteral("revenue"), major(item.sale.revenue)},
            {QStringLiteral("cost"), major(item.sale.cost)},
            {QStringLiteral("profit"), major(profit)},
            {QStringLiteral("margin_pct"),
             item.sale.revenue > 0 ? QJsonValue(financePercent(profit, item.sale.revenue)) : QJsonValue()},
        });
    }
    return DemoReply::ok(QJsonObject{{QStringLiteral("report"),
                                      QJsonObject{{QStringLiteral("date_from"), from.toString(Qt::ISODate)},
                                                  {QStringLiteral("date_to"), to.toString(Qt::ISODate)},
                                                  {QStringLiteral("items"), items}}}});
}

} // namespace

void registerReportRoutes(DemoBackend &backend)
{
    auto reports = std::make_shared<FinanceReports>(backend);
    backend.route("GET", QStringLiteral("/reports/finance"), PermissionKey::reports,
                  handledBy(reports, &FinanceReports::finance));
    backend.route("GET", QStringLiteral("/reports/item-profit"), PermissionKey::reports,
                  handledBy(reports, &FinanceReports::itemProfit));
}

} // namespace velmora::demo
